// The hose in the fluid network: it passes the source state from end to end, shares or creates the
// numbers of its ends, and writes the equations of its flow.
#include "KxH495Hose.h"

#include "framework/core/KxMatrix.h"
#include "platform/exceptions.h"

namespace {

bool IsFluid(int domain) {
    return (domain & kxHydraulicDomain) != 0;
}

void CheckIndex(const KxVector& vector, int index) {
    if (index < 0 || static_cast<size_t>(index) >= vector.size()) throw pf::InvalidArgException();
}

double At(const KxVector& x, int index) {
    CheckIndex(x, index);
    return x[static_cast<size_t>(index)];
}

void Set(KxVector& row, int index, double value) {
    CheckIndex(row, index);
    row[static_cast<size_t>(index)] = value;
}

// Holds the entry end while a propagation or a state question runs through the hose.
class GuardScope {
public:
    GuardScope(int& guard, int terminal) : m_guard(guard) { m_guard = terminal; }
    ~GuardScope() { m_guard = -1; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    int& m_guard;
};

} // namespace

void KxH495Hose::BeginRebuild(int domain) {
    KxEquipment::BeginRebuild(domain);
    m_networkState = kxUnfedState;
}

void KxH495Hose::PropagateState(int domain, int& state, int terminal, int first) {
    if (first & 0xFF) {
        KxEquipment::PropagateState(domain, state, terminal, first);
        return;
    }
    if (!IsFluid(domain)) return;
    m_networkState = state;
    if (m_guard != -1) return;
    GuardScope guard(m_guard, terminal);
    for (int end = 0; end < 2; ++end)
        if (end + 1 != terminal) End(end)->PropagateState(&state, 0);
}

void KxH495Hose::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_guard != -1) return;
    GuardScope guard(m_guard, terminal);
    for (int end = 0; end < 2; ++end)
        if (end + 1 != terminal) End(end)->GetLinkState(state);
}

void KxH495Hose::ResetNodes(int domain, int& nextNode) {
    KxEquipment::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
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
        KxCOMObject partner;
        int partnerTerminal = 0;
        terminal->GetPartner(partner, &partnerTerminal);
        int pressure = -1;
        if (partner.GetUnknown()) partner.GetTerminalNode(kxPressureNode, partnerTerminal, pressure);
        terminal->SetNode(kxPressureNode, pressure == -1 ? nextNode++ : pressure);
        int flow = -1;
        if (partner.GetUnknown()) partner.GetTerminalNode(kxFlowNode, partnerTerminal, flow);
        partnerFlow[end] = flow;
        if (flow == -1) continue;
        double sign = 1.0;
        partner.GetTerminalValue(kxFlowSignValue, partnerTerminal, sign);
        End(1 - end)->SetNode(kxFlowNode, flow);
        End(1 - end)->SetValue(kxFlowSignValue, sign);
    }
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

void KxH495Hose::AddEquation(KxMatrix& jacobian, KxVector& residual, const KxVector& row, double value) {
    jacobian.AddRow(row, jacobian.GetRows());
    residual.push_back(value);
}

void KxH495Hose::AddDeadEnd(int end, const KxVector& x, KxMatrix& jacobian, KxVector& residual) {
    KxTerminalHydF* terminal = m_ends[static_cast<size_t>(end)].get();
    KxVector row(x.size());
    int beyond = 0;
    End(1 - end)->GetLinkState(beyond);
    if (beyond == kxClosedState) {
        const int pressure = terminal->GetNode(kxPressureNode);
        Set(row, pressure, 1.0);
        terminal->SetClosed(0);
        AddEquation(jacobian, residual, row, At(x, pressure) - m_endPressures[static_cast<size_t>(end)]);
        return;
    }
    const int flow = terminal->GetNode(kxFlowNode);
    const double sign = terminal->GetValue(kxFlowSignValue);
    Set(row, flow, sign);
    terminal->SetClosed(1);
    AddEquation(jacobian, residual, row, At(x, flow) * sign);
}

void KxH495Hose::Evaluate(int domain, const KxVector& x, KxMatrix* jacobian, KxVector& residual,
                          int& iteration) {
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
    if (flow[0] == -1) return;
    if (!jacobian) throw pf::InvalidArgException();
    const double q0 = At(x, flow[0]) * sign[0];
    const double q1 = At(x, flow[1]) * sign[1];
    for (int end = 0; end < 2; ++end)
        if (!End(end)->IsLinked()) AddDeadEnd(end, x, *jacobian, residual);

    KxVector row(x.size());
    if (pressure[0] != pressure[1]) {
        Set(row, flow[0], kResistance * sign[0]);
        Set(row, pressure[0], 1.0);
        Set(row, pressure[1], -1.0);
        AddEquation(*jacobian, residual, row, At(x, pressure[0]) - At(x, pressure[1]) + kResistance * q0);
    } else {
        // Both ends on one node: nothing drives a flow.
        Set(row, flow[0], sign[0]);
        AddEquation(*jacobian, residual, row, q0);
    }
    if (flow[1] == flow[0]) return;
    KxVector continuity(x.size());
    Set(continuity, flow[0], sign[0]);
    Set(continuity, flow[1], sign[1]);
    AddEquation(*jacobian, residual, continuity, q1 + q0);
}

void KxH495Hose::Integrate(int domain, const KxVector& x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    for (int end = 0; end < 2; ++end) {
        const int pressure = End(end)->GetNode(kxPressureNode);
        m_endPressures[static_cast<size_t>(end)] = pressure == -1 ? 0.0 : At(x, pressure);
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}
