// The pressure gauge's 3-D drawing: the block, its fittings, ports and plate in the display lists,
// the dial and its needle on every frame.
#include "KxH453.h"
#include "KxH453Parts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/parts/KxTerminalHydM.h"

#include <GL/gl.h>

namespace {

// The pass in which the modules prepare their textures again.

} // namespace

void KxH453::DrawStaticParts(int mode) {
    if (mode == kTextureMode) {
        m_dial->LoadDialTexture();
        m_dialTextureLoaded = true;
    }
    m_body->Draw(mode);
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    for (size_t i = 0; i < m_ports.size(); ++i) {
        glPushName(static_cast<GLuint>(i + 1));
        m_ports[i]->Draw(mode);
        glPopName();
    }
    m_plate->Draw(mode);
}

// Outside the display lists, so the first draw can upload the dial's picture.
void KxH453::DrawDynamicParts(int mode) {
    if (!m_dialTextureLoaded) {
        m_dial->LoadDialTexture();
        m_dialTextureLoaded = true;
    }
    m_dial->Draw(mode);
}
