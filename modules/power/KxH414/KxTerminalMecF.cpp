/*
 * Draws the coupling as a single round face and reports that face's centre as the world link
 * point.
 */
#include "KxTerminalMecF.h"

namespace {

constexpr int kDiscColor = 7;
constexpr double kDiscDiameter = 10.0;
constexpr double kDiscHeight = 10.5;

} // namespace

KxTerminalMecF::KxTerminalMecF(KxGraphicObject* owner, int drawFlags)
    : KxTerminalMec(owner), m_disc(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxTerminalMecF::BuildGeometry();
}

void KxTerminalMecF::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_disc.SetColor(kDiscColor);
    m_disc.SetPositionXYZ(0.0, 0.0, 0.0);
    m_disc.SetSizeXYZ(kDiscDiameter, kDiscDiameter, kDiscHeight);
    m_disc.SetDirectionXYZ(1.0, 0.0, 0.0);
    m_disc.SetAngle(0.0);
    // Without mantle and top cap only the bottom cap remains, a disc at the cylinder's base, so
    // kDiscHeight does not show.
    m_disc.AddFlags(KxCyl::noTopCap | KxCyl::noMantle);
}

void KxTerminalMecF::DrawGeometry(int mode) {
    m_disc.Draw(mode);
}

KxPoint3D KxTerminalMecF::GetWorldLinkPosition() const {
    // The disc sits at the local origin, so this is the terminal's own origin in world
    // coordinates.
    return LocalToWorld(m_disc.GetPosition());
}
