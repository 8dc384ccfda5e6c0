/*
 * Builds and draws the female port from two stacked cylinders. Their layout also decides how the
 * port joins another: the link point is the sleeve's position and the insertion depth is the sum
 * of both heights.
 */
#include "framework/parts/KxTerminalHydF.h"

namespace {

// The sleeve stands on the body, open where it meets it.
constexpr KxTerminalHyd::CylLayout kFemaleBody{0.0, 29.0, 17.5, 0, 0};
// The sleeve's z equals the body's height, 17.5, so change both together.
constexpr KxTerminalHyd::CylLayout kSleeve{17.5, 22.0, 40.0, KxCyl::flatFacets | KxCyl::noBottomCap, 6};

} // namespace

KxTerminalHydF::KxTerminalHydF(KxGraphicObject* owner, int drawFlags)
    : KxTerminalHyd(owner), m_body(std::make_unique<KxCyl>(this, drawFlags)),
      m_sleeve(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    // Both cylinders must exist by now, since the layout dereferences them.
    KxTerminalHydF::BuildGeometry();
}

void KxTerminalHydF::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    LayOutCyl(*m_body, kFemaleBody);
    LayOutCyl(*m_sleeve, kSleeve);
}

void KxTerminalHydF::DrawGeometry(int mode) {
    m_body->Draw(mode);
    m_sleeve->Draw(mode);
}

KxPoint3D KxTerminalHydF::GetWorldLinkPosition() const {
    return LocalToWorld(m_sleeve->GetPosition());
}

double KxTerminalHydF::GetInsertionDepth() const {
    // With the layouts above this is 17.5 + 40.0 = 57.5.
    return m_body->GetHeight() + m_sleeve->GetHeight();
}
