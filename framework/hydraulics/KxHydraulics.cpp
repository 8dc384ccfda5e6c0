#include "framework/hydraulics/KxHydraulics.h"

#include "platform/exceptions.h"

namespace kxhyd {

double At(const KxVector& x, int node) {
    if (node < 0 || static_cast<size_t>(node) >= x.size()) throw pf::InvalidArgException();
    return x[static_cast<size_t>(node)];
}

void AppendRow(KxMatrix* jacobian, KxVector& residual, size_t n, double value,
               std::initializer_list<std::pair<int, double>> coefficients) {
    if (!jacobian) throw pf::InvalidArgException();
    KxVector row(n);
    for (const auto& [node, coefficient] : coefficients) {
        if (node < 0 || static_cast<size_t>(node) >= n) throw pf::InvalidArgException();
        row[static_cast<size_t>(node)] += coefficient;
    }
    jacobian->AddRow(row, jacobian->GetRows());
    residual.push_back(value);
}

PortNodes NodesOf(const KxTerminal& port) {
    return {port.GetNode(kxPressureNode), port.GetNode(kxFlowNode), port.GetValue(kxFlowSignValue)};
}

int PartnerNode(const KxTerminal& port, int kind) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    port.GetPartner(partner, &partnerTerminal);
    int node = -1;
    if (partner.GetUnknown()) partner.GetTerminalNode(kind, partnerTerminal, node);
    return node;
}

LineFlow PartnerFlow(const KxTerminal& port) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    port.GetPartner(partner, &partnerTerminal);
    LineFlow flow;
    if (!partner.GetUnknown()) return flow;
    partner.GetTerminalNode(kxFlowNode, partnerTerminal, flow.node);
    if (flow.node == -1) return flow;
    double sign = 0.0;
    partner.GetTerminalValue(kxFlowSignValue, partnerTerminal, sign);
    flow.sign = -sign;
    return flow;
}

int LinkState(KxTerminal& port) {
    int state = kxClosedState;
    port.GetLinkState(state);
    return state;
}

} // namespace kxhyd
