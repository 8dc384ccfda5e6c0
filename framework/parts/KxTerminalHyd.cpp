#include "framework/parts/KxTerminalHyd.h"

#include "framework/graphics/KxCyl.h"

void KxTerminalHyd::GetLinkState(int& state) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    GetPartner(partner, &partnerTerminal);
    if (partner.GetUnknown() == nullptr) {
        state = m_closed ? closedState : openState;
        return;
    }
    // A partner that returns without answering (a query that came back round a loop) leaves the
    // line closed.
    state = closedState;
    partner.GetTerminalState(hydraulicDomain, state, partnerTerminal);
}

void KxTerminalHyd::PropagateState(int* state, int value) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    GetPartner(partner, &partnerTerminal);
    if (partner.GetUnknown() == nullptr || state == nullptr) return;
    partner.PropagateState(hydraulicDomain, *state, partnerTerminal, value);
}

int KxTerminalHyd::GetNode(int index) const {
    switch (index) {
    case 0:
        return m_node0;
    case 1:
        return m_node1;
    default:
        return -1;
    }
}

void KxTerminalHyd::SetNode(int index, int node) {
    if (index == 0) m_node0 = node;
    if (index == 1) m_node1 = node;
}

double KxTerminalHyd::GetValue(int quantity) const {
    switch (quantity) {
    case 2:
        return m_sign;
    case 4:
        return m_value4;
    case 5:
        return m_value5;
    default:
        return 0.0;
    }
}

void KxTerminalHyd::SetValue(int quantity, double value) {
    switch (quantity) {
    case 2:
        m_sign = value;
        break;
    case 4:
        m_value4 = value;
        break;
    case 5:
        m_value5 = value;
        break;
    default:
        break;
    }
}

void KxTerminalHyd::ResetNodes() {
    m_node0 = -1;
    m_node1 = -1;
}

void KxTerminalHyd::LayOutCyl(KxCyl& cyl, const CylLayout& layout) {
    constexpr int portColor = 2;
    cyl.SetColor(portColor);
    cyl.SetPositionXYZ(0.0, 0.0, layout.z);
    if (layout.sides) cyl.SetSides(layout.sides);
    cyl.SetSizeXYZ(layout.diameter, layout.diameter, layout.height);
    cyl.SetDirectionXYZ(0.0, 0.0, 1.0);
    cyl.SetAngle(0.0);
    cyl.AddFlags(layout.flags);
}
