/*
 * Treats a set of ports as one chamber with one pressure variable and one equation. Resetting
 * hands the ports their common node, and evaluation later collects the flow variables of the
 * linked partners and picks the equation by how many it found. Line-state queries walk the other
 * linked ports instead. The two are coupled through the ports' closed flags: what a row sets on a
 * lone port is what a later state query through that port answers with.
 */
#include "framework/hydraulics/KxJunction.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "platform/exceptions.h"

#include <climits>

using namespace kxhyd;

namespace {

constexpr int kFree = -1;

// What a connected port contributes: the partner's flow variable and its coefficient here.
struct PortFlow {
    KxTerminalHyd* port;
    int node;
    double coefficient;
};

// The port's flow variable and coefficient, taken from its partner; nothing when the port is free
// or the partner has no flow variable there.
bool FlowThrough(KxTerminalHyd& port, PortFlow& flow) {
    const LineFlow line = PartnerFlow(port);
    if (line.node == kFree) return false;
    port.SetValue(kxFlowSignValue, line.sign);
    flow = {&port, line.node, line.sign};
    return true;
}

} // namespace

void KxJunction::ResetNodes(int fluidState, int& nextNode) const {
    for (KxTerminalHyd* port : m_ports)
        port->ResetNodes();
    // The ports are cleared before this test, so an equipment that no source reached keeps -1 and
    // AppendRow writes no row for it.
    if (fluidState != kxFedState) return;
    for (KxTerminalHyd* port : m_ports)
        port->SetNode(kxPressureNode, nextNode);
    ++nextNode;
}

KxTerminalHyd* KxJunction::NumberedPort() const {
    for (KxTerminalHyd* port : m_ports)
        if (port->GetNode(kxPressureNode) != kFree) return port;
    return nullptr;
}

void KxJunction::AppendRow(KxValues x, KxMatrix* jacobian, KxResidual residual, double lastPressure) const {
    if (m_ports.empty()) return;
    const int d = m_ports.front()->GetNode(kxPressureNode);
    if (d == kFree) return;
    // Tested before FlowThrough stores signs in the ports, so this refusal changes nothing.
    if (!jacobian) throw pf::InvalidArgException();
    std::vector<PortFlow> flows;
    for (KxTerminalHyd* port : m_ports) {
        PortFlow flow{};
        if (FlowThrough(*port, flow)) flows.push_back(flow);
    }
    if (x.size() > static_cast<size_t>(INT_MAX)) throw pf::InvalidArgException();
    std::vector<KxMatrix::Entry> entries;
    double value = 0.0;
    if (flows.empty()) {
        // Without this row the junction would bring a variable into the system but no equation for
        // it.
        value = At(x, d);
        entries.emplace_back(d, 1.0);
    } else if (flows.size() == 1) {
        const PortFlow& only = flows.front();
        // Preset to open, unlike LinkState: a query that returns without answering leads to the
        // no-flow row.
        int state = kxOpenState;
        only.port->GetLinkState(state);
        if (state == kxClosedState) {
            // Closed on both sides: the trapped oil keeps its pressure.
            value = At(x, d) - lastPressure;
            entries.emplace_back(d, 1.0);
            // With the flag cleared, a state query through this port answers open while no other
            // port is linked.
            only.port->SetClosed(0);
        } else {
            value = only.coefficient * At(x, only.node);
            entries.emplace_back(only.node, only.coefficient);
            only.port->SetClosed(1);
        }
    } else {
        // A line from one port back to another shares its variable: the coefficients add up.
        for (const PortFlow& flow : flows) {
            // Coefficients 1 and -1 on flows 3 and 2 give a residual of 1, the net flow still
            // leaving the chamber.
            value += flow.coefficient * At(x, flow.node);
            entries.emplace_back(flow.node, flow.coefficient);
        }
    }
    jacobian->AppendRow(static_cast<int>(x.size()), entries);
    residual.push_back(value);
}

int KxJunction::GetLineState(int& guard, int terminal) const {
    if (terminal < 1 || static_cast<size_t>(terminal) > m_ports.size()) throw pf::InvalidArgException();
    if (guard != kFree) return kxClosedState;
    GuardScope scope(guard, terminal);
    int answer = kxClosedState;
    bool otherLinked = false;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        KxTerminalHyd* port = m_ports[i];
        if (static_cast<int>(i) + 1 == terminal || !port->IsLinked()) continue;
        otherLinked = true;
        int state = kxClosedState;
        port->GetLinkState(state);
        if (state == kxFedState) return kxFedState;
        // The first state other than closed is kept, but the loop goes on because a later port may
        // be fed: 3, 1, 0 in port order answers 0, while 3, 1, 3 answers 1.
        if (answer == kxClosedState && state != kxClosedState) answer = state;
    }
    if (otherLinked) return answer;
    return m_ports[static_cast<size_t>(terminal) - 1]->IsClosed() ? kxClosedState : kxOpenState;
}
