/*
 * Builds the coupling from two cylinders stacked along its own z axis and derives its link point
 * and direction from its position and direction, once in local and once in world terms.
 */
#include "KxTerminalTachF.h"

namespace {

constexpr int kTerminalColor = 11;

void Build(KxCyl& part, double z, double diameter, double height, int sides) {
    part.SetColor(kTerminalColor);
    part.SetSides(sides);
    part.SetSizeXYZ(diameter, diameter, height);
    part.SetPositionXYZ(0.0, 0.0, z);
    part.SetDirectionXYZ(0.0, 0.0, 1.0);
    part.SetAngle(0.0);
}

} // namespace

KxTerminalTachF::KxTerminalTachF(KxGraphicObject* owner, int drawFlags)
    : KxTerminalMec(owner), m_pin(this, drawFlags), m_hub(this, drawFlags) {
    m_drawFlags = drawFlags;
    // The pin stands on the hub's top at 20 and ends at 20 + 25 = 45, which must stay equal to
    // reach.
    Build(m_pin, 20.0, 8.0, 25.0, 6);
    Build(m_hub, 0.0, 30.0, 20.0, 4);
}

// With the foot at (0, -50, 0) and direction (0, 1, 0), the tip is at (0, -5, 0).
KxPoint3D KxTerminalTachF::GetLinkPosition() const {
    return GetPosition().Plus(GetDirection().Scaled(reach));
}

KxPoint3D KxTerminalTachF::GetWorldLinkPosition() const {
    return GetWorldPosition().Plus(GetWorldDirection().Scaled(reach));
}

KxPoint3D KxTerminalTachF::GetLinkDirection() const {
    return GetDirection().Negated();
}

KxPoint3D KxTerminalTachF::GetWorldLinkDirection() const {
    return GetWorldDirection().Negated();
}

void KxTerminalTachF::DrawGeometry(int mode) {
    m_hub.Draw(mode);
    m_pin.Draw(mode);
}
