// What the motor draws: the ports (named for picking), their fittings and bosses, the plate, the
// bracket and the body in the display lists; the turning flywheel on every frame. The sensor zone is
// not drawn.
#include "KxFlyWheel.h"
#include "KxH450.h"
#include "KxH450Parts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBodyParts.h"

namespace {

// The pass in which the modules prepare their textures again.

} // namespace

void KxH450::LoadFlywheelTexture() {
    m_flywheel->LoadTexture();
    m_textureLoaded = true;
}

void KxH450::DrawStaticParts(int mode) {
    if (mode == kTextureMode) LoadFlywheelTexture();
    m_ports[portA]->DrawNamed(portA + 1, mode);
    m_ports[portB]->DrawNamed(portB + 1, mode);
    for (auto& fitting : m_fittings)
        fitting->Draw(mode);
    for (auto& boss : m_bosses)
        boss->Draw(mode);
    m_plate->Draw(mode);
    m_bracket->Draw(mode);
    m_body->Draw(mode);
}

void KxH450::DrawDynamicParts(int mode) {
    if (!m_textureLoaded) LoadFlywheelTexture();
    m_flywheel->DrawNamed(flywheel + 1, mode);
}
