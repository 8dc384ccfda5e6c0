/*
 * Translates between the node numbers kept at a port and the solver's solution vector and equation
 * rows. Numbering comes first: a port adopts the nodes its link partner already has and draws the
 * others from a running counter. Evaluation then reads pressures and flows through those nodes and
 * appends each equation as one matrix row plus one residual value. The sign stored with a flow
 * node makes one shared variable read as leaving on one side of a link and entering on the other.
 */
#include "framework/hydraulics/KxHydraulics.h"

#include "platform/exceptions.h"

#include <climits>

namespace kxhyd {

double At(KxValues x, int node) {
    if (node < 0 || static_cast<size_t>(node) >= x.size()) throw pf::InvalidArgException();
    return x[static_cast<size_t>(node)];
}

void AppendRow(KxMatrix* jacobian, KxResidual residual, size_t n, double value,
               std::span<const std::pair<int, double>> coefficients) {
    if (!jacobian || n > static_cast<size_t>(INT_MAX)) throw pf::InvalidArgException();
    // Only the row's own entries: the matrix checks them against the n columns.
    jacobian->AppendRow(static_cast<int>(n), coefficients);
    // Pushed only after the matrix has accepted the row, so a refused row leaves the residual as
    // it was too.
    residual.push_back(value);
}

PortNodes NodesOf(const KxTerminal& port) {
    return {port.GetNode(kxPressureNode), port.GetNode(kxFlowNode), port.GetValue(kxFlowSignValue)};
}

namespace {

// The partner's node of a kind and, for a flow node, the sign it answers there: kept by the port
// from the first lookup after a renumbering.
int LookUpPartner(const KxTerminal& port, int kind, double& sign) {
    int node = -1;
    if (port.GetKeptPartnerNode(kind, node, sign)) return node;
    int partnerTerminal = 0;
    KxCalculHandle partner;
    if (!port.GetPartnerCalcul(partner, &partnerTerminal)) return -1;
    partner.GetTerminalNode(kind, partnerTerminal, node);
    // A missing node is not kept, so a later look-up can still find the number once the partner
    // has one.
    if (node == -1) return node;
    if (kind == kxFlowNode) partner.GetTerminalValue(kxFlowSignValue, partnerTerminal, sign);
    port.KeepPartnerNode(kind, node, sign);
    return node;
}

} // namespace

int PartnerNode(const KxTerminal& port, int kind) {
    double sign = 0.0;
    return LookUpPartner(port, kind, sign);
}

LineFlow PartnerFlow(const KxTerminal& port) {
    LineFlow flow;
    double sign = 0.0;
    flow.node = LookUpPartner(port, kxFlowNode, sign);
    // The partner's sign counts flow leaving the partner, which enters here: its sign 1 becomes
    // -1.
    if (flow.node != -1) flow.sign = -sign;
    return flow;
}

void NumberPressure(KxTerminal& port, int& nextNode) {
    const int pressureNode = port.IsLinked() ? PartnerNode(port, kxPressureNode) : -1;
    // The counter moves only when a new node is needed: with nextNode 4, a free port gets 4 and
    // leaves 5.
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

PortSolution ReadPort(const KxTerminal& port, KxValues x) {
    PortSolution at;
    at.pressureNode = port.GetNode(kxPressureNode);
    at.flowNode = port.GetNode(kxFlowNode);
    at.sign = port.GetValue(kxFlowSignValue);
    at.pressure = At(x, at.pressureNode);
    if (at.flowNode != -1) at.flow = at.sign * At(x, at.flowNode);
    return at;
}

double FlowOut(const KxTerminal& port, KxValues x) {
    const int node = port.GetNode(kxFlowNode);
    if (node < 0 || static_cast<size_t>(node) >= x.size()) return 0.0;
    return port.GetValue(kxFlowSignValue) * x[static_cast<size_t>(node)];
}

int AppendClosedLineRow(KxTerminal& port, const PortSolution& at, double held, KxTerminalHyd& reporter,
                        KxMatrix* jacobian, KxResidual residual, size_t n) {
    const int state = LinkState(port);
    if (state == kxClosedState) {
        // At pressure 30 with held 25 the residual is 5, and its derivative in the pressure
        // variable is 1.
        AppendRow(jacobian, residual, n, at.pressure - held, {{at.pressureNode, 1.0}});
        reporter.SetClosed(0);
        return state;
    }
    // The flow already includes the sign, so the sign is also its derivative. A flow node of -1 is
    // refused by the matrix, before the closed flag changes.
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
