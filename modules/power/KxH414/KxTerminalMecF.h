// A mechanical coupling terminal drawn as a flat disc facing along its x axis.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalMec.h"

class KxTerminalMecF : public KxTerminalMec {
public:
    KxTerminalMecF(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    KxPoint3D GetWorldLinkPosition() const override;
    bool IsOfType(int type) const override { return type == 6 || KxTerminalMec::IsOfType(type); }
    int GetConnectorType() const override { return kxRodCouplingType; }
    int GetTerminalType() const override { return kxRodCouplingType; }

    const KxCyl& GetDisc() const { return m_disc; }

private:
    KxCyl m_disc;
};
