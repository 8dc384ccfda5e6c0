// The electrical queries that travel through wires: the state of the supply seen at a terminal
// (domain 4) and the shared quantity 16. Each wire is asked once per query, so a ring of wires
// ends where it began.
#include "KxWire.h"

#include "framework/equipment/KxTerminal.h"

#include <algorithm>

void KxWire::GetTerminalState(int domain, int& state, int terminal) {
    if (domain != kxElectricalDomain || m_stateGuard) return;
    m_stateGuard = true;
    state = 0;
    for (int number = kPlug1; number <= kSocket2; ++number) {
        if (number == terminal) continue;
        int linkState = 0;
        TerminalAt(number)->GetLinkState(linkState);
        state = std::max(state, linkState);
    }
    m_stateGuard = false;
}

// The last linked end's answer stands.
void KxWire::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity != kxRevolutionsValue) {
        KxLinkCyl::GetTerminalValue(quantity, terminal, value);
        return;
    }
    if (m_valueGuard != -1) return;
    m_valueGuard = terminal;
    value = 0.0;
    for (int number = kPlug1; number <= kSocket2; ++number) {
        if (number == terminal) continue;
        int partnerTerminal = 0;
        KxCOMObject partner = PartnerOf(number, &partnerTerminal);
        if (partner.GetUnknown()) partner.GetTerminalValue(quantity, partnerTerminal, value);
    }
    m_valueGuard = -1;
}
