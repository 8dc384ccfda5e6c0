/*
 * Turns a value into a needle angle and lays a needle cylinder over a disk at that angle. SetValue
 * clamps the value, maps it through the current scale and stores the resulting angle; DrawGeometry
 * later has UpdateNeedle derive the needle's direction and root from that angle and the face's
 * placement. Set the scale before the value, because SetScale leaves the stored angle alone.
 * KxGauge0 adds a case and a housing and replaces the base class's scale, needle length and face
 * placement.
 */
#include "KxGauge.h"

#include "framework/graphics/KxBitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below this squared length the face is taken to lie in the local xy plane already.
constexpr double kTiltThreshold = 0.0005;

const KxPoint3D kFaceNormal(0.0, 0.0, 1.0, 0.0);
// The needle at angle 0: pointing straight down, its root 5 units above the centre.
const KxPoint3D kRestDirection(0.0, -1.0, 0.0, 0.0);
const KxPoint3D kRestOffset(0.0, 5.0, 0.0, 0.0);

struct Scale {
    double minAngle, maxAngle, minValue, maxValue;
};

// Both dials' geometry: the face, the needle, the case and the housing.
constexpr int kFaceColor = 0;
constexpr double kFaceRadius = 51.0;
constexpr int kNeedleColor = 48;
constexpr double kNeedleWidth = 1.5;
constexpr double kNeedleLength = 40.0;
constexpr int kNeedleSides = 4;
constexpr Scale kGaugeScale{60.0, 240.0, 0.0, 100.0};

constexpr int kBodyColor = 0;
constexpr double kCaseDiameter = 21.5;
constexpr double kCaseLength = 85.0;
constexpr double kCaseZ = 13.75;
constexpr double kHousingDiameter = 101.0;
constexpr double kHousingDepth = 35.0;
constexpr int kHousingSides = 20;
// Measured from a root 5 units behind the centre, so the tip reaches 45, inside the face's radius
// of 50.5.
constexpr double kGauge0NeedleLength = 50.0;
// Half the housing's diameter of 101, so the rims meet.
constexpr double kGauge0FaceRadius = 50.5;
constexpr int kGauge0FaceSlices = 20;
constexpr Scale kGauge0Scale{30.0, 330.0, 0.0, 1000.0};

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

KxGauge::KxGauge(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_dial(std::make_unique<KxDisk>(this, drawFlags)),
      m_needle(std::make_unique<KxCyl>(this, drawFlags)) {
    m_dial->SetColor(kFaceColor);
    m_dial->SetRadius(kFaceRadius);
    m_needle->SetColor(kNeedleColor);
    m_needle->SetSides(kNeedleSides);
    m_needle->SetSizeXYZ(kNeedleWidth, kNeedleWidth, kNeedleLength);
    SetScale(kGaugeScale.minAngle, kGaugeScale.maxAngle, kGaugeScale.minValue, kGaugeScale.maxValue);
    SetValue(0.0);
    UpdateNeedle();
}

// SetValue reads these four plain doubles, so settle the scale before another thread starts
// setting values.
void KxGauge::SetScale(double minAngle, double maxAngle, double minValue, double maxValue) {
    m_minAngle = minAngle;
    m_maxAngle = maxAngle;
    m_minValue = minValue;
    m_maxValue = maxValue;
}

void KxGauge::SetValue(double value) {
    if (value >= m_maxValue) {
        m_needleAngle.store(m_maxAngle);
        return;
    }
    // Not a number rests the needle too.
    if (!(value > m_minValue)) {
        m_needleAngle.store(m_minAngle);
        return;
    }
    // On a 0 to 1000 scale over 30 to 330 degrees, 250 gives 30 + 0.25 * 300 = 105. Equal scale
    // ends never reach this division, as one of the tests above has then returned.
    m_needleAngle.store(m_minAngle +
                        (value - m_minValue) / (m_maxValue - m_minValue) * (m_maxAngle - m_minAngle));
}

void KxGauge::SetDialPosition(const KxPoint3D& position) {
    m_dial->SetPosition(position);
    UpdateNeedle();
}

void KxGauge::SetDialDirection(const KxPoint3D& direction) {
    m_dial->SetDirection(direction);
    UpdateNeedle();
}

void KxGauge::SetNeedleLength(double length) {
    // The three sizes are set together, so the widths are read back as radii and doubled to keep
    // them.
    m_needle->SetSizeXYZ(2.0 * m_needle->GetRadius0(), 2.0 * m_needle->GetRadiusH(), length);
}

void KxGauge::LoadDialTexture() {
    KxBitmap bitmap;
    if (m_bitmapId == 0 || !bitmap.LoadBitmap(m_bitmapId)) return;
    m_dial->SetTexture(bitmap);
}

void KxGauge::UpdateNeedle() {
    const double turn = -Radians(GetNeedleAngle());
    // The negative turn makes the needle run clockwise: at angle 90 the direction (0, -1) becomes
    // (-1, 0) and the root offset (0, 5) becomes (5, 0).
    KxPoint3D direction = kRestDirection.Rotated(kFaceNormal, turn);
    KxPoint3D offset = kRestOffset.Rotated(kFaceNormal, turn);
    const KxPoint3D normal = m_dial->GetDirection().Normalized();
    const KxPoint3D axis = kFaceNormal.Cross(normal);
    // For a unit normal the squared length is the squared sine of the tilt, so the threshold is
    // about 1.3 degrees. A zero axis could not be normalized.
    if (axis.x * axis.x + axis.y * axis.y + axis.z * axis.z >= kTiltThreshold) {
        const double tilt = std::acos(std::clamp(normal.z, -1.0, 1.0));
        direction = direction.Rotated(axis.Normalized(), tilt);
        offset = offset.Rotated(axis.Normalized(), tilt);
    }
    m_needle->SetDirection(direction);
    m_needle->SetPosition(m_dial->GetPosition().Plus(offset));
}

void KxGauge::DrawGeometry(int mode) {
    // The angle may have changed on another thread since the last draw.
    UpdateNeedle();
    m_dial->Draw(mode);
    m_needle->Draw(mode);
}

KxGauge0::KxGauge0(KxGraphicObject* owner, int drawFlags)
    : KxGauge(owner, drawFlags), m_case(std::make_unique<KxCyl>(this, drawFlags)),
      m_housing(std::make_unique<KxCyl>(this, drawFlags)) {
    m_case->SetColor(kBodyColor);
    m_case->SetPositionXYZ(0.0, 0.0, kCaseZ);
    m_case->SetSizeXYZ(kCaseDiameter, kCaseDiameter, kCaseLength);
    m_case->SetDirectionXYZ(0.0, -1.0, 0.0);
    m_case->AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_housing->SetColor(kBodyColor);
    m_housing->SetSides(kHousingSides);
    m_housing->SetSizeXYZ(kHousingDiameter, kHousingDiameter, kHousingDepth);
    // The face closes the housing's open end.
    m_housing->AddFlags(KxCyl::noTopCap);
    SetNeedleLength(kGauge0NeedleLength);
    SetDialRadius(kGauge0FaceRadius);
    SetDialSlices(kGauge0FaceSlices);
    // Reads the housing's height, so its size must be set first.
    SetDialPosition(m_housing->GetPosition().Plus(KxPoint3D(0.0, 0.0, m_housing->GetHeight(), 0.0)));
    SetDialDirection(m_housing->GetDirection());
    SetScale(kGauge0Scale.minAngle, kGauge0Scale.maxAngle, kGauge0Scale.minValue, kGauge0Scale.maxValue);
    // The base constructor rested the needle at 60 degrees; this moves it to the new scale's 30.
    SetValue(0.0);
    UpdateNeedle();
}

void KxGauge0::DrawGeometry(int mode) {
    m_case->Draw(mode);
    m_housing->Draw(mode);
    KxGauge::DrawGeometry(mode);
}
