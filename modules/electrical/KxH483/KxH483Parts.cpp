/*
 * The housing and the plate only hand constant box tables to their framework bases, while the
 * sensor head and the LED each own two primitives and draw them themselves. Constructors fix sizes
 * and places in the part's own frame; KxH483::LayOut then places each part as a whole. Later only
 * colours change, through SetState and SetColor.
 */
#include "KxH483Parts.h"
#include "framework/graphics/KxPlace.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

// The walls in kHousingBoxes repeat this 11 as a literal, so a new colour must go into both.
constexpr int kHousingColor = 11;
constexpr int kBarrelColor = 48;
// Lasts only until KxH483's constructor sets ledOff.
constexpr int kLedUnlit = 52;
// The LED stands on the housing's top, a body and a round top 8 mm across: three pixels wide from
// where the view starts, and not hidden under the housing from the close-up.
constexpr double kLedDiameter = 8.0;
constexpr double kLedBodyHeight = 3.0;

// clang-format off
constexpr KxPrimitiveSpec kHousingBoxes[] = {
    {kBox, 11, {-12.34, 3, 2.62}, {30, 1, 23}, {-0.97, -0.17, 0.11}, 358.83, 0},
    {kBox, 11, {-12.57, 5, 0.63}, {1, 30, 23}, {-0.99, 0, -0.05}, 360, 0},
    {kBox, 11, {-8.88, 5, 33.44}, {1, 30, 23}, {-0.95, 0, 0.28}, 360, 0},
    {kBox, 11, {-12.51, 36.01, 2.64}, {30, 1, 23}, {-0.97, 0.17, 0.11}, 1.17, 0},
    {kBox, 11, {-12.57, 3, 0.63}, {34, 34, 1}, {-0.99, 0, 0.11}, 360, 0},
    {kBox, 11, {-12.5, -10, 2.49}, {2.5, 60, 60.48}, {0.11, 0, 0.99}, 360, 0},
    {kBox, 11, {-12.5, -10, 0}, {22.5, 60, 2.5}, {0, 0, 1}, 0, 0},
    {kBox, 11, {-2.93, 47.49, 37.56}, {63.5, 2.5, 22.5}, {0, 0, 1}, 0, 0},
    {kBox, 11, {-2.93, -10, 37.56}, {63.5, 2.5, 22.5}, {0, 0, 1}, 0, 0},
    {kBox, 11, {60.56, -10, 37.56}, {2.5, 60, 22.5}, {0, 0, 1}, 0, 0},
};
// Its upper face lies at 60.06 + 2.5 = 62.56; LayOut lifts the housing by 10.49, giving 73.05, the
// level at which the jacks and LED are placed (73.06).
constexpr KxPrimitiveSpec kHousingTop{kBox, kHousingColor, {-5.43, -10, 60.06}, {68.5, 60, 2.5}, {0, 0, 1}, 0, 0};
// The raised middle strip ends at 8 + 2.5 = 10.5, where the housing stands.
constexpr KxPrimitiveSpec kPlateBoxes[] = {
    {kBox, 6, {-10, 88.13, 0.01}, {70, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {kBox, 6, {-10, 85.21, 9.8}, {70, 10.2, 2.5}, {0, 0.95, 0.28}, 360, 0},
    {kBox, 6, {-10, 12.38, 8}, {70, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {kBox, 6, {-10, 11.8, 0}, {70, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {kBox, 6, {-10, -10, 0}, {70, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on
constexpr float kTopTexCoordWidth = 0.875f;
constexpr int kTopOrientation = 2;

} // namespace

KxP8409::KxP8409(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags,
                   KxPanelSpec{kHousingBoxes, kHousingTop, kTopTexCoordWidth, kTopOrientation}) {}

KxP8719::KxP8719(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlateBoxes) {}

KxOpticalSensor::KxOpticalSensor(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_barrel(this, drawFlags), m_window(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_barrel.SetColor(kBarrelColor);
    // Starting 65.5 back and 65.5 long, the barrel ends at z = 0, where the window begins.
    KxPut(m_barrel, {0.0, 0.0, -65.5, 0.0}, 16.5, 16.5, 65.5);
    m_window.SetColor(windowDark);
    KxPut(m_window, {-5.5, -4.5, 0.0, 0.0}, 11.0, 5.0, 1.5);
}

// Sets the colour only; the callers in KxH483 report the change to the screen.
void KxOpticalSensor::SetState(bool powered) {
    m_window.SetColor(powered ? windowLit : windowDark);
}

void KxOpticalSensor::DrawGeometry(int mode) {
    m_barrel.Draw(mode);
    m_window.Draw(mode);
}

KxMiniLed::KxMiniLed(KxGraphicObject* owner, int drawFlags)
    : KxSubPart(owner), m_body(this, drawFlags), m_top(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_body.SetColor(kLedUnlit);
    KxPut(m_body, {0.0, 0.0, 0.0, 0.0}, kLedDiameter, kLedDiameter, kLedBodyHeight);
    m_body.AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_top.SetColor(kLedUnlit);
    // As wide as the body, the sphere closes its uncapped upper end.
    KxPut(m_top, {0.0, 0.0, kLedBodyHeight, 0.0}, kLedDiameter, kLedDiameter, kLedDiameter);
}

// Both primitives must change together, since GetLedColor reads the body alone.
int KxMiniLed::SetColor(int index) {
    m_body.SetColor(index);
    return m_top.SetColor(index);
}

void KxMiniLed::DrawGeometry(int mode) {
    m_body.Draw(mode);
    m_top.Draw(mode);
}
