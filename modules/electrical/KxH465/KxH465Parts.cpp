/*
 * Builds the assembly's solid parts from constant tables of primitives and poses the roller lever
 * by its switch state. KxSwitch4 sizes its four primitives once in BuildGeometry, then
 * UpdateAppearance places the moving three again whenever it is called, from the constructor and
 * before each draw of the assembly. The other parts hand their table to the base class and are
 * placed as a whole by the assembly's layout.
 */
#include "KxH465Parts.h"
#include "framework/graphics/KxPlace.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

constexpr int kLeverColor = 2;
constexpr int kSwitchBaseColor = 5;
// The lever leans out at rest and stands straight in, 4 units nearer the base, while pressed.
constexpr double kRestAngle = 345.0;
constexpr double kPressedShift = 4.0;
constexpr double kArmX = -24.91;
constexpr double kForkX = -33.12;
constexpr double kRollerX = -29.45;

// clang-format off
constexpr KxPrimitiveSpec kArm[] = {
    {kCyl, 5, {0, 0, 4.94}, {10.5, 10.5, 4}, {0, 0, 1}, 0, 0},
    {kCyl, 5, {0, 0, 0}, {9.5, 9.5, 5}, {0, 0, 1}, 0, 0},
    {kCyl, 5, {0, 0, -8}, {4.5, 4.5, 8}, {0, 0, 1}, 0, 0},
};
constexpr KxPrimitiveSpec kPlateFace{kBox, 11, {-24, -50, 0}, {48, 87, 2.5}, {0, 0, 1}, 0, 0};
constexpr KxPrimitiveSpec kBlock[] = {
    {kBox, 6, {-24, -7.99, 0}, {32, 16, 25.5}, {0, 0, 1}, 0, 0},
};
// LayOut starts the rail at x 59.5 pointing towards -x, so 119.5 units take it to -60, beyond the
// arms' reach of 52 on both sides.
constexpr KxPrimitiveSpec kRail[] = {
    {kCyl, 4, {0, 0, 0}, {6.5, 6.5, 119.5}, {0, 0, 1}, 0, 0},
};
// Boxes are given by their low corner: the floor runs from -23.5 to 101.5, where the wall at 99
// also ends. The depth, -13 + 60 = 47, enters kBaseBack in KxH465Draw.cpp, so change them
// together.
constexpr KxPrimitiveSpec kBase[] = {
    {kBox, 11, {-23.5, -13, 2.5}, {2.5, 60, 36}, {0, 0, 1}, 0, 0},
    {kBox, 11, {99, -13, 2.5}, {2.5, 60, 36}, {0, 0, 1}, 0, 0},
    {kBox, 11, {-23.5, -13, 0}, {125, 60, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxSwitch4::KxSwitch4(KxGraphicObject* owner, int drawFlags)
    : KxMomentarySwitch(owner), m_arm(this, drawFlags), m_fork(this, drawFlags), m_base(this, drawFlags),
      m_roller(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxSwitch4::BuildGeometry();
}

// The base is placed here once because it never swings; the arm, fork and roller get their places
// from UpdateAppearance.
void KxSwitch4::BuildGeometry() {
    m_arm.SetSizeXYZ(1.0, 19.0, 7.0);
    m_fork.SetSizeXYZ(9.5, 6.0, 7.0);
    m_base.SetSizeXYZ(25.5, 49.0, 17.0);
    m_roller.SetSizeXYZ(9.5, 9.5, 5.0);
    m_base.SetColor(kSwitchBaseColor);
    KxPut(m_base, {-20.0, -11.49, 0.0, 0.0});
    UpdateAppearance();
}

// Positions are computed from the constants, not from the current pose, so repeated calls do not
// add up. Pressed, the roller goes from x -29.45 to -25.45 and its angle from 345 to 0; a state
// other than 1 counts as released.
void KxSwitch4::UpdateAppearance() {
    const bool pressed = GetState() == 1;
    const double shift = pressed ? kPressedShift : 0.0;
    const double angle = pressed ? 0.0 : kRestAngle;
    m_arm.SetColor(kLeverColor);
    KxPut(m_arm, {kArmX + shift, -3.35, 5.0, angle});
    m_fork.SetColor(kLeverColor);
    KxPut(m_fork, {kForkX + shift, -1.15, 5.0, angle});
    m_roller.SetColor(kLeverColor);
    KxPut(m_roller, {kRollerX + shift, 0.96, 6.0, angle});
}

void KxSwitch4::DrawGeometry(int mode) {
    m_arm.Draw(mode);
    m_fork.Draw(mode);
    m_base.Draw(mode);
    m_roller.Draw(mode);
}

KxP8129::KxP8129(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kArm) {}

// Both units share the same face; the bitmap alone tells them apart.
std::unique_ptr<KxFrontPanel> KxMakeUnitPlate(KxGraphicObject* owner, int drawFlags, int bitmap) {
    return std::make_unique<KxFrontPanel>(owner, drawFlags, KxPanelSpec{{}, kPlateFace, 1.0f, 0, bitmap});
}

KxP8430::KxP8430(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}

KxP8423::KxP8423(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kRail) {}

KxP8416::KxP8416(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBase) {}
