/*
 * Draws the power switch as a lever and a lamp and makes both follow the switch's state.
 * BuildGeometry lays them out as switched off, whatever the state is, and UpdateAppearance then
 * sets the lever's direction and the lamp's colour from the state.
 */
#include "KxSwitch0.h"

namespace {

// The sine and cosine of 45 degrees, so (0, ±kTilt, kTilt) has a length of almost 1 and leans 45
// degrees from the switch's z axis.
constexpr double kTilt = 0.7071;
constexpr int kLeverColor = 10;
constexpr double kLeverSize = 12.0;
constexpr int kLampOff = 52;
constexpr int kLampOn = 61;
constexpr double kLampX = -20.0;
constexpr double kLampSize = 10.0;

} // namespace

KxSwitch0::KxSwitch0(KxGraphicObject* owner, int drawFlags)
    : KxSwitch(owner), m_lever(this, drawFlags), m_lamp(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxSwitch0::BuildGeometry();
}

void KxSwitch0::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_lever.SetColor(kLeverColor);
    m_lever.SetPositionXYZ(0.0, 0.0, 0.0);
    m_lever.SetSizeXYZ(kLeverSize, kLeverSize, kLeverSize);
    m_lever.SetDirectionXYZ(0.0, -kTilt, kTilt);
    m_lever.SetAngle(0.0);
    m_lever.AddFlags(KxCyl::noBottomCap);
    m_lamp.SetColor(kLampOff);
    m_lamp.SetPositionXYZ(kLampX, 0.0, 0.0);
    m_lamp.SetLedSizeXYZ(kLampSize, kLampSize, 0.0);
    m_lamp.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_lamp.SetAngle(0.0);
}

void KxSwitch0::DrawGeometry(int mode) {
    m_lever.Draw(mode);
    m_lamp.Draw(mode);
}

void KxSwitch0::UpdateAppearance() {
    // Only state 1 counts as on; any other value shows the lever down and the lamp off.
    const bool on = GetState() == 1;
    m_lever.SetDirectionXYZ(0.0, on ? kTilt : -kTilt, kTilt);
    m_lamp.SetColor(on ? kLampOn : kLampOff);
}
