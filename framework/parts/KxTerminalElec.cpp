/*
 * Answers link state by asking the linked partner, and creates the wires that jacks hand out.
 */
#include "framework/parts/KxTerminalElec.h"

#include "framework/equipment/KxEquipment.h"

KxTerminalElec::KxTerminalElec(KxGraphicObject* owner, int drawFlags) : KxTerminal(owner) {
    m_drawFlags = drawFlags;
}

// The partner is copied out under the terminal's lock and asked after it is released.
void KxTerminalElec::GetLinkState(int& state) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    GetPartner(partner, &partnerTerminal);
    // No partner object means unlinked, so state is still written, as 0.
    if (!partner.GetUnknown()) {
        state = 0;
        return;
    }
    partner.GetTerminalState(kxElectricalDomain, state, partnerTerminal);
}

bool KxTerminalElec::CreateWire(const KxEquipment& owner, KxCOMObject& wire) {
    // Built in a local object, so a failed Create leaves the caller's wire unchanged.
    KxCOMObject created;
    if (!created.Create(kWireProgId)) return false;
    created.Initialize();
    created.SetUnits(owner.GetUnits());
    created.SetLanguage(owner.CurrentLanguage());
    wire = created;
    return true;
}
