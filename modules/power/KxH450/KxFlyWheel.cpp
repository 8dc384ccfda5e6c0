/*
 * Builds the wheel from two cylinders and a picture disk, and answers the mouse, value and drawing
 * calls on it. Press and release only flip an atomic flag and hand back an action string; the
 * motor's equations read that flag when they are next evaluated. Speed and turn arrive from the
 * motor through setters, and the stored turn becomes the part's angle in Draw.
 */
#include "KxFlyWheel.h"

#include "framework/graphics/KxBitmap.h"
#include "framework/graphics/KxPlace.h"

namespace {

constexpr int kWheelColor = 48;
constexpr double kWheelDiameter = 124.0;
constexpr double kWheelZ = 27.0;
constexpr double kWheelWidth = 25.0;
constexpr int kWheelSides = 20;
constexpr double kHubDiameter = 25.0;
constexpr int kFaceColor = 49;
constexpr double kFaceRadius = 62.0;
constexpr int kFaceSlices = 20;
// The face lies just above the wheel's open end.
constexpr double kFaceLift = 0.1;
// Where a coupled partner meets the wheel, in its own frame before the hub's reach.
const KxPoint3D kCouplingPoint(0.0, 50.0, 20.0, 1.0);

} // namespace

KxFlyWheel::KxFlyWheel(KxGraphicObject* owner, int drawFlags)
    : KxTerminalMec(owner), m_wheel(this, drawFlags), m_hub(this, drawFlags), m_face(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_wheel.SetColor(kWheelColor);
    KxPut(m_wheel, {0.0, 0.0, kWheelZ, 0.0});
    m_wheel.SetSides(kWheelSides);
    m_wheel.SetSizeXYZ(kWheelDiameter, kWheelDiameter, kWheelWidth);
    m_wheel.AddFlags(KxCyl::noTopCap);
    m_hub.SetColor(kWheelColor);
    KxPut(m_hub, {0.0, 0.0, 0.0, 0.0});
    m_hub.SetSizeXYZ(kHubDiameter, kHubDiameter, hubLength);
    m_hub.AddFlags(KxCyl::noTopCap);
    m_face.SetColor(kFaceColor);
    // Wheel and hub both reach z = 52 (27 + 25, and the hub's length), so the face lies at 52.1.
    KxPut(m_face, {0.0, 0.0, kWheelZ + kWheelWidth + kFaceLift, 0.0});
    m_face.SetRadius(kFaceRadius);
    m_face.SetSlices(kFaceSlices);
}

void KxFlyWheel::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&, std::string& action,
                              int) {
    m_held.store(1);
    action = kxCautionPart;
}

void KxFlyWheel::OnButtonUp(int, const KxPoint3D&, std::string& action) {
    m_held.store(0);
    action = kxValuesModified;
}

double KxFlyWheel::GetValue(int quantity) const {
    return quantity == kxShaftSpeedValue ? m_speed.load() : KxTerminalMec::GetValue(quantity);
}

// Speed must be diverted here and in GetValue alike, or a reader would get the base terminal's
// number instead of the atomic.
void KxFlyWheel::SetValue(int quantity, double value) {
    if (quantity == kxShaftSpeedValue)
        m_speed.store(value);
    else
        KxTerminalMec::SetValue(quantity, value);
}

KxPoint3D KxFlyWheel::GetLinkPosition() const {
    return GetPosition().Plus(GetDirection().Scaled(hubLength));
}

KxPoint3D KxFlyWheel::GetWorldLinkPosition() const {
    // With the direction (0, -1, 0) that the motor gives the wheel, (0, 50, 20) becomes (0, -2,
    // 20) before the change to world coordinates.
    return LocalToWorld(kCouplingPoint.Plus(GetDirection().Scaled(hubLength)));
}

void KxFlyWheel::Draw(int mode) {
    SetAngle(m_rotation.load());
    KxTerminalMec::Draw(mode);
}

void KxFlyWheel::DrawGeometry(int mode) {
    m_wheel.Draw(mode);
    m_hub.Draw(mode);
    m_face.Draw(mode);
}

void KxFlyWheel::LoadTexture() {
    KxBitmap bitmap;
    // Without an id, or when the bitmap fails to load, the face keeps its plain colour.
    if (m_textureId == 0 || !bitmap.LoadBitmap(m_textureId)) return;
    m_face.SetTexture(bitmap);
}
