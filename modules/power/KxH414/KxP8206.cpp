/*
 * Builds and draws the attachment along its local z, and works out where a linked rod connects and
 * which way it points. The link queries come in pairs, one in the owner's frame and one in world
 * coordinates, and both members of a pair must describe the same point or direction.
 */
#include "KxP8206.h"

namespace {

constexpr int kColor = 6;

} // namespace

KxP8206::KxP8206(KxGraphicObject* owner, int drawFlags)
    : KxTerminalMecF(owner, drawFlags), m_tube(this, drawFlags), m_flange(this, drawFlags),
      m_coupling(this, drawFlags) {
    KxP8206::BuildGeometry();
    // The coupling sits on the flange's top at z 10. It is placed here and not in BuildGeometry,
    // so a rebuild leaves it alone.
    m_coupling.SetPositionXYZ(0.0, 0.0, 10.0);
    m_coupling.SetDirectionXYZ(1.0, 0.0, 0.0);
    m_coupling.SetAngle(0.0);
}

void KxP8206::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_tube.SetColor(kColor);
    // The tube runs from z -25 up to 0, where the flange begins.
    m_tube.SetPositionXYZ(0.0, 0.0, -25.0);
    m_tube.SetSizeXYZ(25.0, 25.0, 25.0);
    m_tube.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_tube.SetAngle(0.0);
    m_tube.AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_flange.SetColor(kColor);
    m_flange.SetPositionXYZ(0.0, 0.0, 0.0);
    m_flange.SetSizeXYZ(38.0, 38.0, 10.0);
    m_flange.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_flange.SetAngle(0.0);
}

// The disc inherited from KxTerminalMecF is not drawn; m_coupling brings its own.
void KxP8206::DrawGeometry(int mode) {
    m_tube.Draw(mode);
    m_flange.Draw(mode);
    m_coupling.Draw(mode);
}

KxPoint3D KxP8206::GetLinkPosition() const {
    return GetPosition().Plus(GetDirection().Scaled(linkDistance));
}

// The point lies on the attachment's own axis, its local z.
KxPoint3D KxP8206::GetWorldLinkPosition() const {
    return LocalToWorld(KxPoint3D(0.0, 0.0, linkDistance, 1.0));
}

// The rod comes from outside, so it points against the attachment's direction.
KxPoint3D KxP8206::GetLinkDirection() const {
    return GetDirection().Negated();
}

KxPoint3D KxP8206::GetWorldLinkDirection() const {
    return GetWorldDirection().Negated();
}
