#include "framework/parts/KxTerminalHydF.h"

namespace {

constexpr int kPortColor = 2;

struct CylLayout {
    double z;
    double diameter;
    double height;
    int flags;
    int sides; // 0: chosen from the radius
};

// The sleeve stands on the body, open where it meets it.
constexpr CylLayout kBody{0.0, 29.0, 17.5, 0, 0};
constexpr CylLayout kSleeve{17.5, 22.0, 40.0, KxCyl::flatFacets | KxCyl::noBottomCap, 6};

void LayOut(KxCyl& cyl, const CylLayout& layout) {
    cyl.SetColor(kPortColor);
    cyl.SetPositionXYZ(0.0, 0.0, layout.z);
    if (layout.sides) cyl.SetSides(layout.sides);
    cyl.SetSizeXYZ(layout.diameter, layout.diameter, layout.height);
    cyl.SetDirectionXYZ(0.0, 0.0, 1.0);
    cyl.SetAngle(0.0);
    cyl.AddFlags(layout.flags);
}

} // namespace

KxTerminalHydF::KxTerminalHydF(KxGraphicObject* owner, int drawFlags)
    : KxTerminalHyd(owner), m_body(std::make_unique<KxCyl>(this, drawFlags)),
      m_sleeve(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    KxTerminalHydF::BuildGeometry();
}

void KxTerminalHydF::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    LayOut(*m_body, kBody);
    LayOut(*m_sleeve, kSleeve);
}

void KxTerminalHydF::DrawGeometry(int mode) {
    m_body->Draw(mode);
    m_sleeve->Draw(mode);
}

KxPoint3D KxTerminalHydF::GetWorldLinkPosition() const {
    return LocalToWorld(m_sleeve->GetPosition());
}

double KxTerminalHydF::GetInsertionDepth() const {
    return m_body->GetHeight() + m_sleeve->GetHeight();
}
