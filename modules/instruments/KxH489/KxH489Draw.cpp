// The five-port manifold's 3-D drawing, all of it in the display lists: the ports under their pick
// names, the fittings, the block and the plate.
#include "KxH489.h"
#include "KxH489Parts.h"

#include "framework/fittings/KxP8297.h"
#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

void KxH489::DrawStaticParts(int mode) {
    for (size_t i = 0; i < m_ports.size(); ++i) {
        glPushName(static_cast<GLuint>(i + 1));
        m_ports[i]->Draw(mode);
        glPopName();
    }
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    m_body->Draw(mode);
    m_plate->Draw(mode);
}
