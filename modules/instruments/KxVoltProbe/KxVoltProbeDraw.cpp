// The probe's 3-D assembly: the jacks, the selector and the LED on the sloping front of the body,
// and the drawing with the pick names of the jacks and the selector.
#include "KxSelector.h"
#include "KxVoltProbe.h"
#include "KxVoltProbeParts.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/graphics/KxLed.h"
#include "framework/graphics/KxPlace.h"
#include "framework/parts/KxJackMiniF.h"

namespace {

constexpr int kJackColor = 54;
constexpr int kLedOff = 52;
constexpr int kLedOn = 61;
// The front slopes up towards the back; the body stands turned the other way.
constexpr double kSlope = 0.7;
constexpr KxPose kJacks[2] = {{{-10.0, -40.0, 21.0}, {0.0, -kSlope, kSlope}},
                              {{10.0, -40.0, 21.0}, {0.0, -kSlope, kSlope}}};
constexpr KxPose kSelector{{0.0, -20.0, 41.0}, {0.0, -kSlope, kSlope}};
constexpr KxPose kBody{{-25.0, -50.0, 11.0}, {0.0, kSlope, kSlope}};
constexpr KxPose kLed{{0.0, 10.0, 71.0}, {0.0, -kSlope, kSlope}};
constexpr unsigned kSelectorName = 3;
constexpr unsigned kLedName = 4;
// The pass in which the modules load their textures again; every picture is loaded afresh.
constexpr int kReloadTextures = 1;

} // namespace

void KxVoltProbe::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    for (size_t i = 0; i < 2; ++i) {
        m_jacks[i]->SetColor(kJackColor);
        KxPutPose(*m_jacks[i], kJacks[i]);
    }
    KxPutPose(*m_selector, kSelector);
    KxPutPose(*m_body, kBody);
    KxPutPose(*m_led, kLed);
    GetLed().SetColor(kLedOff);
}

void KxVoltProbe::PrepareTextures() {
    m_selector->LoadFaceTexture();
    m_body->PrepareTextures(kReloadTextures);
    m_texturesPrepared = true;
}

// Before the display lists are built, so that they bind textures that hold the pictures.
void KxVoltProbe::Draw(int mode) {
    if (!m_texturesPrepared) PrepareTextures();
    KxModelElec::Draw(mode);
}

void KxVoltProbe::DrawStaticParts(int mode) {
    if (mode == kTextureMode) PrepareTextures();
    m_jacks[0]->DrawNamed(1, mode);
    m_jacks[1]->DrawNamed(2, mode);
    m_body->Draw(mode);
    const bool on = IsLedOn();
    GetLed().SetState(on ? 1 : 0);
    GetLed().SetColor(on ? kLedOn : kLedOff);
    m_led->DrawNamed(kLedName, mode);
}

void KxVoltProbe::DrawDynamicParts(int mode) {
    m_selector->DrawNamed(kSelectorName, mode);
}
