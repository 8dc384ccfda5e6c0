// The hose in the fluid network: it passes the source state from end to end, shares or creates the
// numbers of its ends, and writes the equations of its flow.
#include "KxH495Hose.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "platform/exceptions.h"

using namespace kxhyd;

namespace {} // namespace

// The state drops to unfed whatever the domain, because there is no IsFluid test here. NumberNodes
// then leaves the hose without numbers until PropagateState has brought a fed state, so a rebuild
// has to push the state before it numbers.
void KxH495Hose::BeginRebuild(int domain) {
    KxEquipment::BeginRebuild(domain);
    m_networkState = kxUnfedState;
}

// A call whose first has a nonzero low byte goes to the base class and leaves the hose's state
// alone. Otherwise the state is stored and handed on through the end it did not come from.
// Terminals count from 1 and ends from 0, so terminal 1 leads to end 1 only.
void KxH495Hose::PropagateState(int domain, int& state, int terminal, int first) {
    if (first & 0xFF) {
        KxEquipment::PropagateState(domain, state, terminal, first);
        return;
    }
    if (!IsFluid(domain)) return;
    m_networkState = state;
    // In a ring of hoses the call can come back here while it is still running. The guard ends it
    // then, but only after the newest state has been stored.
    if (m_guard != kFreeGuard) return;
    GuardScope guard(m_guard, terminal);
    for (int end = 0; end < 2; ++end)
        if (end + 1 != terminal) End(end)->PropagateState(&state, 0);
}

// The answer is whatever lies beyond the other end. For another domain, or when a ring leads the
// question back here, state keeps the caller's value.
void KxH495Hose::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_guard != kFreeGuard) return;
    GuardScope guard(m_guard, terminal);
    for (int end = 0; end < 2; ++end)
        if (end + 1 != terminal) End(end)->GetLinkState(state);
}

void KxH495Hose::ResetNodes(int domain, int& nextNode) {
    KxEquipment::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    // NumberNodes returns early for an unfed hose, so numbers of an earlier pass have to be
    // cleared here.
    End(0)->ResetNodes();
    End(1)->ResetNodes();
}

// An end shares its partner's pressure node; the flow variable of a partner becomes that of the hose,
// counted at the other end as the partner counts it, since what leaves the partner enters the hose.
void KxH495Hose::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_networkState != kxFedState) return;
    int partnerFlow[2] = {-1, -1};
    for (int end = 0; end < 2; ++end) {
        KxTerminal* terminal = End(end);
        const int pressure = PartnerNode(*terminal, kxPressureNode);
        terminal->SetNode(kxPressureNode, pressure == -1 ? nextNode++ : pressure);
        const LineFlow flow = PartnerFlow(*terminal);
        partnerFlow[end] = flow.node;
        // A partner's flow lands on the opposite end. If the partner of end 0 holds flow 7 with
        // sign -1, end 1 gets 7 with -1, and the code after the loop gives end 0 the same 7 with
        // +1.
        if (flow.node == -1) continue;
        End(1 - end)->SetNode(kxFlowNode, flow.node);
        End(1 - end)->SetValue(kxFlowSignValue, -flow.sign);
    }
    // With no flow to share, the hose makes one variable for both ends, with opposite signs. It is
    // taken after both pressures: a counter at 10 gives pressures 10 and 11 and flow 12.
    if (partnerFlow[0] == -1 && partnerFlow[1] == -1) {
        const int flow = nextNode++;
        End(0)->SetNode(kxFlowNode, flow);
        End(1)->SetNode(kxFlowNode, flow);
        End(0)->SetValue(kxFlowSignValue, 1.0);
        End(1)->SetValue(kxFlowSignValue, -1.0);
    } else if (partnerFlow[1] == -1) {
        End(0)->SetNode(kxFlowNode, End(1)->GetNode(kxFlowNode));
        End(0)->SetValue(kxFlowSignValue, -End(1)->GetValue(kxFlowSignValue));
    } else if (partnerFlow[0] == -1) {
        End(1)->SetNode(kxFlowNode, End(0)->GetNode(kxFlowNode));
        End(1)->SetValue(kxFlowSignValue, -End(0)->GetValue(kxFlowSignValue));
    }
}

// An unlinked end adds one row, chosen by the state beyond the other end. If that is closed, the
// pressure is held at the value Integrate kept; otherwise the flow is set to zero. With both ends
// free, the flag set for end 0 steers end 1 to the other kind of row, so the two never both write
// the flow row.
void KxH495Hose::AddDeadEnd(int end, KxValues x, KxMatrix& jacobian, KxResidual residual) {
    KxTerminalHydF* terminal = m_ends[static_cast<size_t>(end)].get();
    int beyond = 0;
    End(1 - end)->GetLinkState(beyond);
    if (beyond == kxClosedState) {
        const int pressure = terminal->GetNode(kxPressureNode);
        const double value = At(x, pressure) - m_endPressures[static_cast<size_t>(end)];
        terminal->SetClosed(0);
        AppendRow(&jacobian, residual, x.size(), value, {{pressure, 1.0}});
        return;
    }
    const int flow = terminal->GetNode(kxFlowNode);
    const double sign = terminal->GetValue(kxFlowSignValue);
    const double value = At(x, flow) * sign;
    terminal->SetClosed(1);
    AppendRow(&jacobian, residual, x.size(), value, {{flow, sign}});
}

void KxH495Hose::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain)) return;
    int flow[2];
    int pressure[2];
    double sign[2];
    for (int end = 0; end < 2; ++end) {
        flow[end] = End(end)->GetNode(kxFlowNode);
        pressure[end] = End(end)->GetNode(kxPressureNode);
        sign[end] = End(end)->GetValue(kxFlowSignValue);
    }
    // Without numbers there is nothing to write, so a null jacobian is refused only after this
    // test.
    if (flow[0] == -1) return;
    if (!jacobian) throw pf::InvalidArgException();
    const double q0 = At(x, flow[0]) * sign[0];
    const double q1 = At(x, flow[1]) * sign[1];
    for (int end = 0; end < 2; ++end)
        if (!End(end)->IsLinked()) AddDeadEnd(end, x, *jacobian, residual);

    const size_t n = x.size();
    // A positive q0 leaves the hose at end 0, so a higher pressure there makes q0 negative: 100
    // against 0 gives q0 = -100 / kResistance.
    if (pressure[0] != pressure[1]) {
        AppendRow(jacobian, residual, n, At(x, pressure[0]) - At(x, pressure[1]) + kResistance * q0,
                  {{flow[0], kResistance * sign[0]}, {pressure[0], 1.0}, {pressure[1], -1.0}});
    } else {
        // Both ends on one node: nothing drives a flow.
        AppendRow(jacobian, residual, n, q0, {{flow[0], sign[0]}});
    }
    // With one shared variable and opposite signs the sum is zero for every x, and the row would
    // say nothing. Two variables need it to tie what enters to what leaves.
    if (flow[1] == flow[0]) return;
    AppendRow(jacobian, residual, n, q1 + q0, {{flow[0], sign[0]}, {flow[1], sign[1]}});
}

void KxH495Hose::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    for (int end = 0; end < 2; ++end) {
        const int pressure = End(end)->GetNode(kxPressureNode);
        // AddDeadEnd holds a free end at this pressure in later evaluations. An end without a
        // number keeps 0.
        m_endPressures[static_cast<size_t>(end)] = pressure == -1 ? 0.0 : At(x, pressure);
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}
