// The four-port manifold's 3-D drawing, all of it in the display lists: the coupling and the side
// ports under their pick names, the stem, the block and the fittings.
#include "KxH492.h"
#include "KxH492Parts.h"

#include "framework/fittings/KxP8297.h"
#include "framework/parts/KxTerminalHydF.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBodyParts.h"

#include <GL/gl.h>

void KxH492::DrawStaticParts(int mode) {
    glPushName(static_cast<GLuint>(couplingTerminal));
    m_coupling->Draw(mode);
    glPopName();
    m_stem->Draw(mode);
    m_body->Draw(mode);
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    for (size_t i = 0; i < m_sidePorts.size(); ++i) {
        glPushName(static_cast<GLuint>(i + 1));
        m_sidePorts[i]->Draw(mode);
        glPopName();
    }
}
