// The flowmeter's 3-D drawing: ports, fittings, valve bodies, brackets and the plate in the display
// lists; the tube with its scale and the marker, at the place the last solve gave it, on every frame.
#include "KxH456.h"
#include "KxH456Ids.h"
#include "KxH456Parts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/fittings/KxP8297.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8444.h"

#include <GL/gl.h>

namespace {

// The pass in which the modules prepare their textures again.

} // namespace

void KxH456::DrawStaticParts(int mode) {
    if (mode == kTextureMode) {
        m_display->LoadScaleTexture();
        m_scaleTextureLoaded = true;
    }
    for (size_t i = 0; i < m_ports.size(); ++i) {
        glPushName(static_cast<GLuint>(i + 1));
        m_ports[i]->Draw(mode);
        glPopName();
    }
    for (const auto& fitting : m_fittings)
        fitting->Draw(mode);
    for (const auto& body : m_valveBodies)
        body->Draw(mode);
    for (const auto& bracket : m_brackets)
        bracket->Draw(mode);
    m_plate->Draw(mode);
}

// Outside the display lists, so that the scale's picture is uploaded where a context is current and
// not compiled into a list. The marker is moved here, on the drawing thread, from the place the fluid
// worker published; a flow over the range swaps the scale for the one that says so.
void KxH456::DrawDynamicParts(int mode) {
    const bool overRange = m_overRange.load();
    if (!m_scaleTextureLoaded || overRange != m_scaleShowsOverRange) {
        m_display->SetBitmapId(overRange ? IDB_SCALE_OVER : IDB_SCALE);
        m_display->LoadScaleTexture();
        m_scaleTextureLoaded = true;
        m_scaleShowsOverRange = overRange;
    }
    m_display->Draw(mode);
    const KxPoint3D at = m_marker->GetPosition();
    m_marker->SetPositionXYZ(m_markerX.load(), at.y, at.z);
    m_marker->Draw(mode);
}
