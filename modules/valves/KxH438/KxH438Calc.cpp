// The pressure-compensated flow control valve in the fluid network: its numbering, its five rows
// (two for the ports, the compensator's and the throttle's, the check valve's), the compensator's
// switching in CheckSolution, the line states it answers and the integration step.
#include "KxCutViewH438.h"
#include "KxFlowValveHyd2.h"
#include "KxH438.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxTwoPortValve.h"

#include <algorithm>
#include <cmath>

using namespace kxhyd;

namespace {

// A setting this near 0 is a closed throttle in the equations and line states, and no change for
// the integration step; the compensator's check takes the setting as it is.
constexpr double kClosedSetting = 0.001;
constexpr double kUnchangedSetting = 0.0001;
// The cut-away view closes the compensator by a percent of its travel for every 5 psi it drops.
constexpr double kPsiPerPercent = 5.0;
// The throttle's drop (kSquare B|B| + kLinear B) / r for a flow B through an opening r.
constexpr double kSquare = 0.6604;
constexpr double kLinear = 0.4164;
// The check valve's linear resistance, psi per L/min.
constexpr double kCheckResistance = 3.4596;

} // namespace

double KxH438::Setting(double tolerance) const {
    const double r = GetKnob().GetValue(0);
    return std::fabs(r) < tolerance ? 0.0 : r;
}

bool KxH438::IsHeld() const {
    return Setting(kClosedSetting) == 0.0 && m_direction == 1;
}

void KxH438::ResetNodes(int domain, int& nextNode) {
    KxModelHyd::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    m_checkNode = -1;
    m_throttleNode = -1;
    m_intermediateNode = -1;
}

void KxH438::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPort(*port, nextNode);
    m_checkNode = nextNode++;
    m_throttleNode = nextNode++;
    m_intermediateNode = nextNode++;
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH438::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_ports[inlet]->GetNode(kxPressureNode) == -1) return;
    const double r = Setting(kClosedSetting);
    std::array<kxvalve::Port, portCount> ports;
    for (int k = 0; k < portCount; ++k)
        ports[k] = {m_ports[k], ReadPort(*m_ports[k], x), m_savedPressures[k]};
    const double a = At(x, m_checkNode);
    const double b = At(x, m_throttleNode);
    const double c = At(x, m_intermediateNode);
    const PortSolution& in = ports[inlet].at;
    const PortSolution& out = ports[outlet].at;
    if (r != 0.0) m_direction = b > 0.0 ? 1 : 0;
    if (r == 0.0 && in.pressure > out.pressure) m_direction = 1;
    if (r == 0.0 && in.pressure < out.pressure) m_direction = 0;
    const bool linked = m_ports[inlet]->IsLinked() && m_ports[outlet]->IsLinked();

    const size_t n = x.size();
    if (!kxvalve::AppendPortRows(ports, inlet, IsHeld(), jacobian, residual, n)) {
        AppendRow(jacobian, residual, n, out.flow - b - a,
                  {{out.flowNode, out.sign}, {m_throttleNode, -1.0}, {m_checkNode, -1.0}});
        AppendRow(jacobian, residual, n, in.flow + out.flow,
                  {{in.flowNode, in.sign}, {out.flowNode, out.sign}});
    }
    // C - p_out = the throttle's drop.
    const auto throttle = [&] {
        AppendRow(jacobian, residual, n, out.pressure - c + (kSquare * b * std::fabs(b) + kLinear * b) / r,
                  {{m_intermediateNode, -1.0},
                   {out.pressureNode, 1.0},
                   {m_throttleNode, (2.0 * kSquare * std::fabs(b) + kLinear) / r}});
    };
    // The compensator fully open: C at the inlet's pressure.
    const auto open = [&] {
        AppendRow(jacobian, residual, n, c - in.pressure,
                  {{m_intermediateNode, 1.0}, {in.pressureNode, -1.0}});
    };
    if (m_compensating == 1 && m_direction == 1) {
        AppendRow(jacobian, residual, n, b - flowPerSetting * r, {{m_throttleNode, 1.0}});
        if (r == 0.0)
            open();
        else
            throttle();
    } else {
        if (r == 0.0)
            AppendRow(jacobian, residual, n, b, {{m_throttleNode, 1.0}});
        else
            throttle();
        open();
    }
    if (linked && m_direction == 0)
        AppendRow(jacobian, residual, n, out.pressure - in.pressure + kCheckResistance * a,
                  {{in.pressureNode, -1.0}, {out.pressureNode, 1.0}, {m_checkNode, kCheckResistance}});
    else
        AppendRow(jacobian, residual, n, a, {{m_checkNode, 1.0}});
}

// A solve whose throttle flow exceeds the limit is repeated once with the compensator regulating;
// the flag is back at 0 when that repeated solve is checked.
void KxH438::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    if (IsFluid(domain)) {
        const double b = m_throttleNode == -1 ? 0.0 : At(x, m_throttleNode);
        if (m_compensating == 1) {
            m_compensating = 0;
        } else if (flowPerSetting * GetKnob().GetValue(0) < b) {
            m_compensating = 1;
            restart = 1;
            return;
        }
    }
    if (restart == 0) KxEquipment::CheckSolution(domain, x, reserved, restart);
}

// A query that comes back round a loop returns without answering; the caller's preset answer stands.
void KxH438::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    KxTerminalHydM& other = *m_ports[terminal == 1 ? outlet : inlet];
    if (IsHeld())
        state = kxvalve::BlockedState(other);
    else if (m_compensating == 1 && m_direction == 1)
        state = kxClosedState;
    else
        state = LinkState(other);
}

void KxH438::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH438>();
    if (!view) return;
    const double intermediate = m_intermediateNode < 0 ? 0.0 : At(x, m_intermediateNode);
    const int closed =
        std::clamp(static_cast<int>((m_savedPressures[inlet] - intermediate) / kPsiPerPercent), 0, 100);
    const auto linked = [&](Port port) { return m_ports[port]->IsLinked() ? 100 : 0; };
    view->SetPressures(static_cast<int>(m_savedPressures[inlet]), static_cast<int>(m_savedPressures[outlet]),
                       static_cast<int>(intermediate));
    view->SetFlows(static_cast<float>(FlowOut(*m_ports[inlet], x)),
                   static_cast<float>(FlowOut(*m_ports[outlet], x)));
    view->SetThrottle(static_cast<int>(100 - GetKnob().GetValue(0) * 100));
    view->SetCompensator(100 - closed);
    view->SetCouplings(linked(inlet), linked(outlet));
    view->SetDataChanged(true);
}

void KxH438::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        m_savedPressures[k] = node == -1 ? 0.0 : At(x, node);
    }
    if (m_savedPressures[inlet] == m_savedPressures[outlet]) m_direction = 1;
    ShowInCutAway(x);
    const double r = Setting(kUnchangedSetting);
    if (r != m_lastSetting) {
        flags |= kxSolve;
        m_lastSetting = r;
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}
