// The electrical terminal: a banana jack or plug. It takes no part in the fluid network (no nodes,
// no values) and reports the electrical state of whatever it is linked to.
#pragma once

#include "framework/equipment/KxTerminal.h"

class KxEquipment;

class KxTerminalElec : public KxTerminal {
public:
    // The ProgID of the wire that a press on a free jack or a click on a plug creates.
    static constexpr char kWireProgId[] = "KxWireMini";

    KxTerminalElec(KxGraphicObject* owner, int drawFlags);

    // Linked: what the partner answers for its terminal in the electrical domain; unlinked: 0.
    void GetLinkState(int& state) override;
    int GetNode(int) const override { return -1; }
    double GetValue(int) const override { return 0.0; }
    void SetNode(int, int) override {}
    void SetValue(int, double) override {}
    void ResetNodes() override {}
    int GetConnectorType() const override { return kxBananaType; }
    int GetTerminalType() const override { return kxBananaType; }

    // A new wire, initialised with the owner's units and the module's language; false when the wire
    // module cannot be created.
    static bool CreateWire(const KxEquipment& owner, KxCOMObject& wire);
};
