// The tachometer's 3-D assembly: the readout and the coupling in front of it, both without pick
// names, and the reading taken at every draw.
#include "KxP8101.h"
#include "KxTachometer.h"
#include "KxTerminalTachF.h"
#include "framework/graphics/KxDrawModes.h"

namespace {

// The pass in which the modules load their textures again; every picture is loaded afresh.
constexpr int kReloadTextures = 1;

} // namespace

void KxTachometer::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_readout->SetPositionXYZ(-30.0, -185.0, -17.5);
    m_readout->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_readout->SetAngle(0.0);
    m_coupling->SetPositionXYZ(0.0, -50.0, 0.0);
    m_coupling->SetDirectionXYZ(0.0, 1.0, 0.0);
    m_coupling->SetAngle(0.0);
}

void KxTachometer::PrepareTextures() {
    m_readout->PrepareTextures(kReloadTextures);
    m_texturesPrepared = true;
}

void KxTachometer::Draw(int mode) {
    if (!m_texturesPrepared) PrepareTextures();
    KxEquipment::Draw(mode);
}

void KxTachometer::DrawStaticParts(int mode) {
    if (mode == kTextureMode) PrepareTextures();
    m_coupling->Draw(mode);
}

void KxTachometer::DrawDynamicParts(int mode) {
    m_readout->SetValue(Reading());
    m_readout->Draw(mode);
}
