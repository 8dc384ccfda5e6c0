// The flow control valve in the fluid network: its numbering, its four rows (two for the ports, the
// needle's and the check path's), the line states it answers and the integration step.
#include "KxCutViewH420.h"
#include "KxFlowValve.h"
#include "KxH420.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxTwoPortValve.h"

#include <cmath>

using namespace kxhyd;

namespace {

// An opening this near 0 is a closed needle in the equations and line states, and no change for
// the integration step.
constexpr double kClosedOpening = 0.001;
constexpr double kUnchangedOpening = 0.0001;
// The needle's drop (kSquare Q² + kLinear Q) / r for a flow Q through an opening r.
constexpr double kSquare = 0.6604;
constexpr double kLinear = 0.4164;
// The check path's linear resistance, psi per L/min.
constexpr double kCheckResistance = 3.4596;

} // namespace

double KxH420::Opening(double tolerance) const {
    const double r = GetKnob().GetValue(0);
    return std::fabs(r) < tolerance ? 0.0 : r;
}

bool KxH420::IsBlocked() const {
    return Opening(kClosedOpening) == 0.0 && m_forward != 0;
}

void KxH420::ResetNodes(int domain, int& nextNode) {
    KxModelHyd::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    m_checkNode = -1;
    m_needleNode = -1;
}

void KxH420::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPort(*port, nextNode);
    m_checkNode = nextNode++;
    m_needleNode = nextNode++;
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH420::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_ports[outlet]->GetNode(kxPressureNode) == -1) return;
    const double r = Opening(kClosedOpening);
    std::array<kxvalve::Port, portCount> ports;
    for (int k = 0; k < portCount; ++k)
        ports[k] = {m_ports[k], ReadPort(*m_ports[k], x), m_storedPressures[k]};
    const double a = At(x, m_checkNode);
    const double b = At(x, m_needleNode);
    const PortSolution& out = ports[outlet].at;
    const PortSolution& in = ports[inlet].at;
    if (in.pressure > out.pressure) m_forward = 1;
    if (in.pressure < out.pressure) m_forward = 0;
    const bool linked = m_ports[outlet]->IsLinked() && m_ports[inlet]->IsLinked();

    const size_t n = x.size();
    if (!kxvalve::AppendPortRows(ports, outlet, IsBlocked(), jacobian, residual, n)) {
        AppendRow(jacobian, residual, n, out.flow - b - a,
                  {{out.flowNode, out.sign}, {m_checkNode, -1.0}, {m_needleNode, -1.0}});
        AppendRow(jacobian, residual, n, out.flow + in.flow,
                  {{out.flowNode, out.sign}, {in.flowNode, in.sign}});
    }
    if (r != 0.0 && linked) {
        // The drop along the flow: from the inlet for b > 0, from the outlet otherwise.
        const double direction = b > 0.0 ? 1.0 : -1.0;
        const double drop = (kSquare * b * b + direction * kLinear * b) / r;
        AppendRow(jacobian, residual, n, direction * (in.pressure - out.pressure) - drop,
                  {{out.pressureNode, -direction},
                   {in.pressureNode, direction},
                   {m_needleNode, -(2.0 * kSquare * b + direction * kLinear) / r}});
    } else {
        AppendRow(jacobian, residual, n, b, {{m_needleNode, 1.0}});
    }
    if (linked && m_forward == 0)
        AppendRow(jacobian, residual, n, out.pressure - in.pressure + kCheckResistance * a,
                  {{out.pressureNode, 1.0}, {in.pressureNode, -1.0}, {m_checkNode, kCheckResistance}});
    else
        AppendRow(jacobian, residual, n, a, {{m_checkNode, 1.0}});
}

void KxH420::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH420>();
    if (!view) return;
    const auto node = [&](int index) { return index < 0 ? 0.0f : static_cast<float>(At(x, index)); };
    view->SetPressure1(static_cast<int>(m_storedPressures[inlet]));
    view->SetPressure2(static_cast<int>(m_storedPressures[outlet]));
    view->SetFlow1(static_cast<float>(FlowOut(*m_ports[inlet], x)));
    view->SetFlow2(static_cast<float>(FlowOut(*m_ports[outlet], x)));
    view->SetNeedleFlow(node(m_needleNode));
    view->SetCheckFlow(node(m_checkNode));
    view->SetKnobPercent(static_cast<int>(GetKnob().GetPercent(0)));
    view->SetDataChanged(true);
}

// A query that comes back round a loop returns without answering; the caller's preset answer stands.
void KxH420::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    if (m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    KxTerminalHydM& other = *m_ports[terminal == 1 ? inlet : outlet];
    state = IsBlocked() ? kxvalve::BlockedState(other) : LinkState(other);
}

void KxH420::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (IsFluid(domain)) {
        for (int k = 0; k < portCount; ++k) {
            const int node = m_ports[k]->GetNode(kxPressureNode);
            m_storedPressures[k] = node == -1 ? 0.0 : At(x, node);
        }
        if (m_storedPressures[outlet] == m_storedPressures[inlet]) m_forward = 1;
        ShowInCutAway(x);
        const double r = Opening(kUnchangedOpening);
        if (r != m_lastOpening) {
            flags |= kxSolve;
            m_lastOpening = r;
        }
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}
