// The check valve in the fluid network: its numbering, its two rows open and closed, the line states
// it answers and the integration step.
#include "KxCutViewH441.h"
#include "KxH441.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxTwoPortValve.h"

#include <cmath>

using namespace kxhyd;

namespace {

// Pressures nearer each other than this leave the valve as it is.
constexpr double kSwitchingDifference = 0.001;
// The open valve's linear resistance, psi per L/min.
constexpr double kResistance = 3.4596;

} // namespace

void KxH441::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPort(*port, nextNode);
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH441::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_ports[outlet]->GetNode(kxPressureNode) == -1) return;
    std::array<kxvalve::Port, portCount> ports;
    for (int k = 0; k < portCount; ++k)
        ports[k] = {m_ports[k], ReadPort(*m_ports[k], x), m_lastPressure[k]};
    const PortSolution& out = ports[outlet].at;
    const PortSolution& in = ports[inlet].at;
    const double rise = out.pressure - in.pressure;
    if (std::fabs(rise) >= kSwitchingDifference) m_closed = rise > 0.0 ? 1 : 0;

    const size_t n = x.size();
    if (kxvalve::AppendPortRows(ports, inlet, m_closed == 1, jacobian, residual, n)) return;
    AppendRow(jacobian, residual, n, rise + kResistance * out.flow,
              {{out.pressureNode, 1.0}, {in.pressureNode, -1.0}, {out.flowNode, kResistance * out.sign}});
    AppendRow(jacobian, residual, n, in.flow + out.flow, {{out.flowNode, out.sign}, {in.flowNode, in.sign}});
}

// A query that comes back round a loop returns without answering; the caller's preset answer stands.
void KxH441::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    KxTerminalHydM& other = *m_ports[terminal == 1 ? inlet : outlet];
    state = m_closed == 1 ? kxvalve::BlockedState(other) : LinkState(other);
}

// The pressures are kept in whole psi: two that differ by less than a psi close the valve.
void KxH441::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        m_lastPressure[k] = node == -1 ? 0.0 : std::trunc(At(x, node));
    }
    if (m_lastPressure[outlet] == m_lastPressure[inlet]) m_closed = 1;
    ShowInCutAway(x);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH441::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH441>();
    if (!view) return;
    const auto flow = [&](Port port) { return static_cast<float>(FlowOut(*m_ports[port], x)); };
    const auto coupling = [&](Port port) { return m_ports[port]->IsLinked() ? 100 : 0; };
    view->SetPressures(static_cast<int>(m_lastPressure[outlet]), static_cast<int>(m_lastPressure[inlet]));
    view->SetFlows(flow(outlet), flow(inlet));
    view->SetCouplings(coupling(outlet), coupling(inlet));
    view->SetDataChanged(true);
}
