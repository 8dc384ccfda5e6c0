#include "KxDirectionalValve.h"

#include "platform/changecount.h"

#include <algorithm>
#include <cmath>

namespace {

struct Direction {
    double x, y, z;
};

// The rod's tilt in each position.
constexpr Direction kRodDirections[KxDirectionalValve::positionCount] = {
    {-0.5, 0, 0.866}, {0, 0, 1}, {0.5, 0, 0.866}};
// Pointer angles at the rod below this pick position 2, above the second position 0.
constexpr double kTowardCross = 1.1780972450961724;
constexpr double kAwayFromCross = 1.9634954084936207;

double Distance(const KxPoint3D& a, const KxPoint3D& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

KxDirectionalValve::KxDirectionalValve(KxGraphicObject* owner, int drawFlags)
    : KxSubPart(owner), m_base(this, drawFlags), m_rod(this, drawFlags), m_cross(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxDirectionalValve::BuildGeometry();
}

void KxDirectionalValve::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_base.SetColor(11);
    m_base.SetPositionXYZ(-19.5, -7, 0);
    m_base.SetSizeXYZ(76.5, 46, 50);
    m_base.SetDirectionXYZ(0, 0, 1);
    m_base.SetAngle(0);
    m_rod.SetColor(10);
    m_rod.SetPositionXYZ(81, 16, 24);
    m_rod.SetSizeXYZ(16, 16, 98);
    m_rod.SetAngle(0);
    m_rod.AddFlags(KxCyl::noBottomCap);
    m_cross.SetColor(11);
    m_cross.SetPositionXYZ(104.5, 16, 24);
    m_cross.SetSizeXYZ(32, 32, 141);
    m_cross.SetDirectionXYZ(-1, 0, 0);
    m_cross.SetAngle(360);
    SetPosition(static_cast<int>(GetPosition()));
}

void KxDirectionalValve::SetPosition(int position) {
    if (position < 0 || position >= static_cast<int>(positionCount)) return;
    // The valve's line-state answers follow the lever.
    if (m_position.GetValue() != static_cast<unsigned>(position)) {
        m_position.SetValue(static_cast<unsigned>(position));
        pf::CountSharedChange();
    }
    const Direction& rod = kRodDirections[position];
    m_rod.SetDirectionXYZ(rod.x, rod.y, rod.z);
}

void KxDirectionalValve::Release(int flags, const KxPoint3D&) {
    if (flags & controlKey) return;
    SetPosition(centre);
}

unsigned KxDirectionalValve::PositionForAngle(double angle) {
    if (angle < kTowardCross) return 2;
    if (angle > kAwayFromCross) return 0;
    return centre;
}

void KxDirectionalValve::DrawGeometry(int mode) {
    m_base.Draw(mode);
    m_rod.Draw(mode);
    m_cross.Draw(mode);
}

void KxDirectionalValve::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&,
                                      std::string& action, int) {
    action = kxMoveablePart;
}

// The angle at the rod between the cross cylinder and the pointer, by the law of cosines.
void KxDirectionalValve::OnMouseMove(int, const POINT&, const KxPoint3D& hit) {
    const KxPoint3D cross = m_cross.GetWorldPosition();
    const KxPoint3D rod = m_rod.GetWorldPosition();
    const double a = Distance(cross, rod);
    const double b = Distance(hit, rod);
    const double c = Distance(hit, cross);
    if (a == 0.0 || b == 0.0) return;
    const double cosine = std::clamp((b * b + a * a - c * c) / (2 * a * b), -1.0, 1.0);
    SetPosition(static_cast<int>(PositionForAngle(std::acos(cosine))));
}
