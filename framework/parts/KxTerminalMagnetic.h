// A slot on a cylinder body where a magnetic proximity switch is mounted. The switch's link point
// slides along the body: from the slot's home point backwards along the slot's x axis toward the
// reference the switch gives, by at most the slot's travel, and never forward of home.
#pragma once

#include "framework/equipment/KxTerminal.h"

class KxTerminalMagnetic : public KxTerminal {
public:
    explicit KxTerminalMagnetic(KxGraphicObject* owner) : KxTerminal(owner) {}

    // Where the switch sits now, in the world; the slot moves itself there.
    KxPoint3D GetWorldLinkPosition() const override;
    KxPoint3D GetLinkDirection() const override { return GetDirection(); }
    int GetConnectorType() const override { return kxMagnetSlotType; }
    int GetTerminalType() const override { return kxMagnetSlotType; }
    int GetNode(int) const override { return -1; }
    double GetValue(int) const override { return -1.0; }
    void SetNode(int, int) override {}
    void SetValue(int, double) override {}
    void ResetNodes() override {}
    // The switch's reference point, in the world.
    void SetReference(const KxPoint3D& point) override { m_reference = point; }
    // A slot is not drawn: the switch on it is.
    void DrawGeometry(int) override {}

    // The slot's place in the owner's frame as the owner laid it out.
    void SetHomePoint(const KxPoint3D& home) { m_home = home; }
    const KxPoint3D& GetHomePoint() const { return m_home; }
    const KxPoint3D& GetReference() const { return m_reference; }
    // Set by SetParameter.
    double GetTravel() const { return m_parameter; }

private:
    KxPoint3D m_home;
    KxPoint3D m_reference{0.0, 0.0, 0.0, 1.0};
};
