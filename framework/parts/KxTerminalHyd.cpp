/*
 * Answers line-state and network queries for a hydraulic port. State queries and propagation go to
 * the partner when the port is linked; without a partner the port reports its own closed flag and
 * propagates nothing. Nodes and quantities are plain storage addressed by index, and of the stored
 * data only the closed flag reports its changes to the shared change count.
 */
#include "framework/parts/KxTerminalHyd.h"

#include "framework/graphics/KxCyl.h"
#include "platform/changecount.h"

void KxTerminalHyd::GetLinkState(int& state) {
    int partnerTerminal = 0;
    KxCalculHandle partner;
    // The call yields both the partner and the number of the partner's terminal; when it fails
    // neither is used, and the port's own flag decides.
    if (!GetPartnerCalcul(partner, &partnerTerminal)) {
        state = m_closed ? kxClosedState : kxOpenState;
        return;
    }
    // A partner that returns without answering (a query that came back round a loop) leaves the
    // line closed.
    state = kxClosedState;
    partner.GetTerminalState(kxHydraulicDomain, state, partnerTerminal);
}

void KxTerminalHyd::PropagateState(int* state, int value) {
    int partnerTerminal = 0;
    KxCalculHandle partner;
    // A null state ends here too, because the call below dereferences it.
    if (!GetPartnerCalcul(partner, &partnerTerminal) || state == nullptr) return;
    partner.PropagateState(kxHydraulicDomain, *state, partnerTerminal, value);
}

void KxTerminalHyd::SetClosed(int closed) {
    // The equations may set the same flag on each assembly, so an equal value must not move the
    // count, or states kept elsewhere would look outdated for nothing.
    if (closed == m_closed) return;
    m_closed = closed;
    pf::CountSharedChange();
}

int KxTerminalHyd::GetNode(int index) const {
    switch (index) {
    case kxPressureNode:
        return m_node0;
    case kxFlowNode:
        return m_node1;
    default:
        return -1;
    }
}

void KxTerminalHyd::SetNode(int index, int node) {
    if (index == kxPressureNode) m_node0 = node;
    if (index == kxFlowNode) m_node1 = node;
}

double KxTerminalHyd::GetValue(int quantity) const {
    switch (quantity) {
    case kxFlowSignValue:
        return m_sign;
    case kxPressureValue:
        return m_value4;
    case kxFlowValue:
        return m_value5;
    default:
        return 0.0;
    }
}

void KxTerminalHyd::SetValue(int quantity, double value) {
    switch (quantity) {
    case kxFlowSignValue:
        m_sign = value;
        break;
    case kxPressureValue:
        m_value4 = value;
        break;
    case kxFlowValue:
        m_value5 = value;
        break;
    default:
        break;
    }
}

void KxTerminalHyd::ResetNodes() {
    // -1 is also what GetNode answers for an unknown index, so a reset port reads as having no
    // node.
    m_node0 = -1;
    m_node1 = -1;
    // A renumbering gives the partner new nodes too.
    ForgetPartnerNodes();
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
