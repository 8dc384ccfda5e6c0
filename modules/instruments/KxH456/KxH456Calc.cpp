// The flowmeter in the fluid network: rows for a free port, the pressure drop over the flow, and the
// continuity between the ports; after the solve, the flow read and the marker placed.
#include "KxH456.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <algorithm>
#include <cmath>

using namespace kxhyd;

namespace {

// Readings this close to 0 rest the marker.
constexpr double kZeroBand = 0.001;

// The drop P_inlet - P_outlet = a Q^2 + b Q for the flow Q from the inlet to the outlet, and for a
// flow the other way the row P_outlet - P_inlet = a Q^2 + b Q, with the meter's own coefficients for
// that direction (its linear term is +33 Q, as the meter was characterised).
struct DropLaw {
    double square;
    double linear;
};
constexpr DropLaw kForward{0.23549, 2.184};
constexpr DropLaw kReverse{134.34, 33.0};

} // namespace

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH456::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain) || m_ports[outlet]->GetNode(kxFlowNode) == -1) return;
    const size_t n = x.size();
    const PortSolution out = ReadPort(*m_ports[outlet], x);
    const PortSolution in = ReadPort(*m_ports[inlet], x);
    const std::array<const PortSolution*, portCount> at{&out, &in};
    for (size_t i = 0; i < portCount; ++i) {
        if (m_ports[i]->IsLinked()) continue;
        AppendClosedLineRow(*m_ports[1 - i], *at[i], m_pressures[i].load(), *m_ports[i], jacobian, residual,
                            n);
    }
    const double q = out.flow;
    const bool forward = q >= 0.0;
    const DropLaw& law = forward ? kForward : kReverse;
    const double side = forward ? 1.0 : -1.0;
    AppendRow(jacobian, residual, n,
              law.square * q * q + law.linear * q + side * (out.pressure - in.pressure),
              {{out.flowNode, (2.0 * law.square * q + law.linear) * out.sign},
               {out.pressureNode, side},
               {in.pressureNode, -side}});
    if (in.flowNode != out.flowNode)
        AppendRow(jacobian, residual, n, out.flow + in.flow,
                  {{out.flowNode, out.sign}, {in.flowNode, in.sign}});
}

void KxH456::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    for (size_t i = 0; i < portCount; ++i) {
        const int node = m_ports[i]->GetNode(kxPressureNode);
        m_pressures[i].store(node == -1 ? 0.0 : At(x, node));
    }
    const KxTerminalHydM& out = *m_ports[outlet];
    const int flowNode = out.GetNode(kxFlowNode);
    const double flow = flowNode == -1 ? 0.0 : out.GetValue(kxFlowSignValue) * At(x, flowNode);
    if (flowNode != -1 && flow != m_lastFlow.load()) SetStateChanged();
    m_lastFlow.store(flow);
    const double shown = std::fabs(flow) < kZeroBand ? 0.0 : flow;
    m_markerX.store(shown > 0.0
                        ? std::min(markerRest + shown * (markerFull - markerRest) / fullScaleFlow, markerFull)
                        : markerRest);
    m_overRange.store(shown > fullScaleFlow + overRangeMargin);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH456::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    if (terminal < 1 || terminal > portCount) throw pf::InvalidArgException();
    if (m_propagationGuard != kFreeGuard) {
        state = kxClosedState;
        return;
    }
    GuardScope guard(m_propagationGuard, terminal);
    state = LinkState(*m_ports[static_cast<size_t>(terminal == 1 ? inlet : outlet)]);
}
