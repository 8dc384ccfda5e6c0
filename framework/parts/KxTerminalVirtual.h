// The coupling zones: a rectangle of the owner on the bench plane through which a sensor or an
// actuator couples to the owner without a line. The placement logic links two zones that overlap
// when one is an F side and the other an M side; the partner then reads the owner's values through
// the link. A zone carries no network nodes and no solved values.
#pragma once

#include "framework/equipment/KxTerminal.h"
#include "framework/graphics/KxBox.h"

class KxTerminalVirtual : public KxTerminal {
public:
    static constexpr int zoneColor = 61;

    KxTerminalVirtual(KxGraphicObject* owner, int drawFlags);

    // The zone box takes the terminal's size.
    void SetSize(const KxPoint3D& size) override;
    void SetSizeXYZ(double x, double y, double z) override;
    // The zone as a wire frame.
    void DrawGeometry(int mode) override;
    void BuildGeometry() override;
    int GetConnectorType() const override { return kxZoneMSideType; }
    int GetTerminalType() const override { return kxZoneFSideType; }
    int GetNode(int) const override { return -1; }
    // The zone rectangle in the owner's frame, whole units truncated toward zero; -1.0 for any other
    // quantity.
    double GetValue(int quantity) const override;
    void SetNode(int, int) override {}
    void SetValue(int, double) override {}
    void ResetNodes() override {}

    const KxBox& GetZoneBox() const { return m_zone; }

private:
    KxBox m_zone;
};

// The side carried by cylinders and motors, which limit switches and photoelectric switches sense.
class KxTerminalVirtualF : public KxTerminalVirtual {
public:
    using KxTerminalVirtual::KxTerminalVirtual;

    int GetConnectorType() const override { return kxZoneFSideType; }
    int GetTerminalType() const override { return kxZoneMSideType; }
};

// The side carried by the sensing switches.
class KxTerminalVirtualM : public KxTerminalVirtual {
public:
    using KxTerminalVirtual::KxTerminalVirtual;
};
