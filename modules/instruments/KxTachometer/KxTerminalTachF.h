// The tachometer's coupling: a hexagonal pin on a square hub, which meets the flywheel's face (a
// coupling of type 14, the only type it takes). Its link point is the pin's tip; its link direction
// points back from the tip into the tachometer, so that a snap turns the pin onto the wheel.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalMec.h"

class KxTerminalTachF final : public KxTerminalMec {
public:
    // From the coupling's foot to the pin's tip: the hub's and the pin's heights.
    static constexpr double reach = 45.0;

    KxTerminalTachF(KxGraphicObject* owner, int drawFlags);

    int GetConnectorType() const override { return kxFlywheelType; }
    int GetTerminalType() const override { return kxFlywheelType; }
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;
    KxPoint3D GetLinkDirection() const override;
    KxPoint3D GetWorldLinkDirection() const override;

    void DrawGeometry(int mode) override;

private:
    KxCyl m_pin;
    KxCyl m_hub;
};
