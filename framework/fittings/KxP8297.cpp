/*
 * Sets up a tube along the z axis once, in the constructor, with fixed colour and size; drawing
 * then only passes the mode on to that tube.
 */
#include "framework/fittings/KxP8297.h"

KxP8297::KxP8297(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner), m_tube(this, drawFlags) {
    m_drawFlags = drawFlags;
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_tube.SetColor(tubeColor);
    m_tube.SetPositionXYZ(0.0, 0.0, 0.0);
    m_tube.SetSizeXYZ(tubeDiameter, tubeDiameter, tubeLength);
    m_tube.SetDirectionXYZ(0.0, 0.0, 1.0);
    m_tube.SetAngle(0.0);
    m_tube.AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    m_tube.SetDrawFlags(drawFlags);
}

void KxP8297::DrawGeometry(int mode) {
    m_tube.Draw(mode);
}
