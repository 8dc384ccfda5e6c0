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
    m_grabbed = false;
    if (flags & controlKey) return;
    SetPosition(centre);
}

unsigned KxDirectionalValve::PositionForTravel(unsigned from, double travel) {
    if (!std::isfinite(travel)) return from;
    const double steps = std::trunc(travel / travelPerPosition);
    const double to = std::clamp(static_cast<double>(from) + steps, 0.0, static_cast<double>(positionCount - 1));
    return static_cast<unsigned>(to);
}

void KxDirectionalValve::DrawGeometry(int mode) {
    m_base.Draw(mode);
    m_rod.Draw(mode);
    m_cross.Draw(mode);
}

void KxDirectionalValve::OnButtonDown(int, const POINT&, const KxPoint3D& hit, const KxUIntArray&,
                                      std::string& action, int) {
    m_grabbed = true;
    m_grab = hit;
    m_grabPosition = GetPosition();
    action = kxMoveablePart;
}

// The view hands the pointer over on the level where the press took the lever. The pointer's angle
// about the rod's foot would ask a press high on the rod for a long sweep and one at its foot for
// hardly any; the way gone along the swing asks the same of both.
void KxDirectionalValve::OnMouseMove(int, const POINT&, const KxPoint3D& hit) {
    if (!m_grabbed) return;
    const KxPoint3D swing = m_cross.GetWorldPosition().Minus(m_rod.GetWorldPosition());
    const double length = swing.Length();
    if (length == 0.0) return;
    const KxPoint3D moved = hit.Minus(m_grab);
    const double travel = (moved.x * swing.x + moved.y * swing.y + moved.z * swing.z) / length;
    SetPosition(static_cast<int>(PositionForTravel(m_grabPosition, travel)));
}
