#include "framework/hydraulics/KxHydraulics.h"

#include "platform/exceptions.h"

namespace kxhyd {

double At(const KxVector& x, int node) {
    if (node < 0 || static_cast<size_t>(node) >= x.size()) throw pf::InvalidArgException();
    return x[static_cast<size_t>(node)];
}

void AppendRow(KxMatrix* jacobian, KxVector& residual, size_t n, double value,
               std::span<const std::pair<int, double>> coefficients) {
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

void NumberPressure(KxTerminal& port, int& nextNode) {
    const int pressureNode = port.IsLinked() ? PartnerNode(port, kxPressureNode) : -1;
    port.SetNode(kxPressureNode, pressureNode != -1 ? pressureNode : nextNode++);
}

void NumberPort(KxTerminal& port, int& nextNode) {
    NumberPressure(port, nextNode);
    if (!port.IsLinked()) {
        port.SetNode(kxFlowNode, -1);
        return;
    }
    const LineFlow line = PartnerFlow(port);
    port.SetNode(kxFlowNode, line.node != -1 ? line.node : nextNode++);
    port.SetValue(kxFlowSignValue, line.node != -1 ? line.sign : 1.0);
}

PortSolution ReadPort(const KxTerminal& port, const KxVector& x) {
    PortSolution at;
    at.pressureNode = port.GetNode(kxPressureNode);
    at.flowNode = port.GetNode(kxFlowNode);
    at.sign = port.GetValue(kxFlowSignValue);
    at.pressure = At(x, at.pressureNode);
    if (at.flowNode != -1) at.flow = at.sign * At(x, at.flowNode);
    return at;
}

double FlowOut(const KxTerminal& port, const KxVector& x) {
    const int node = port.GetNode(kxFlowNode);
    if (node < 0 || static_cast<size_t>(node) >= x.size()) return 0.0;
    return port.GetValue(kxFlowSignValue) * x[static_cast<size_t>(node)];
}

int AppendClosedLineRow(KxTerminal& port, const PortSolution& at, double held, KxTerminalHyd& reporter,
                        KxMatrix* jacobian, KxVector& residual, size_t n) {
    const int state = LinkState(port);
    if (state == kxClosedState) {
        AppendRow(jacobian, residual, n, at.pressure - held, {{at.pressureNode, 1.0}});
        reporter.SetClosed(0);
        return state;
    }
    AppendRow(jacobian, residual, n, at.flow, {{at.flowNode, at.sign}});
    reporter.SetClosed(1);
    return state;
}

int LinkState(KxTerminal& port) {
    int state = kxClosedState;
    port.GetLinkState(state);
    return state;
}

} // namespace kxhyd
