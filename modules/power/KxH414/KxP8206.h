// The power unit's lifting attachment: a tube and flange on the unit's top with a coupling to which
// a cylinder rod is linked. The unit hangs on the rod: the attachment offers the rod the unit's load
// (quantity 0) and the unit reads the rod's position through the link.
#pragma once

#include "KxTerminalMecF.h"

class KxP8206 : public KxTerminalMecF {
public:
    // How far out along the attachment's direction the partner's connection point lies.
    static constexpr double linkDistance = 210.0;

    KxP8206(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;
    KxPoint3D GetLinkDirection() const override;
    KxPoint3D GetWorldLinkDirection() const override;
    // Only a partner that accepts the lifting coupling can couple.
    int GetTerminalType() const override { return kxLiftingCouplingType; }

private:
    KxCyl m_tube;
    KxCyl m_flange;
    KxTerminalMecF m_coupling;
};
