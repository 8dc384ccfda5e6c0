// The sequence valve in the fluid network: its numbering, its rows by link pattern and valve state,
// the opening chosen in CheckSolution, the line states it answers and the integration step.
#include "KxCutViewH435.h"
#include "KxH435.h"
#include "KxSequenceValve.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <cmath>

using namespace kxhyd;

namespace {

// P this near S + 30 does not open the valve.
constexpr double kOpenMargin = 0.01;

} // namespace

void KxH435::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPressure(*port, nextNode);
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH435::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_ports[drain]->GetNode(kxPressureNode) == -1) return;
    // Each port takes over the flow variable of its line.
    for (KxTerminalHydM* port : m_ports) {
        const LineFlow line = PartnerFlow(*port);
        if (line.node == -1) continue;
        port->SetValue(kxFlowSignValue, line.sign);
        port->SetNode(kxFlowNode, line.node);
    }
    std::array<PortSolution, portCount> at;
    std::array<bool, portCount> carries{};
    for (int k = 0; k < portCount; ++k) {
        at[k] = ReadPort(*m_ports[k], x);
        carries[k] = m_ports[k]->IsLinked() && at[k].flowNode != -1;
    }
    const double setting = GetKnob().GetSetting();

    const size_t n = x.size();
    for (int k = 0; k < portCount; ++k)
        if (!m_ports[k]->IsLinked())
            AppendRow(jacobian, residual, n, at[k].pressure, {{at[k].pressureNode, 1.0}});
    const auto closePort = [&](Port k) {
        return AppendClosedLineRow(*m_ports[k], at[k], m_storedPressures[k], *m_ports[k], jacobian, residual,
                                   n);
    };
    // The drain always blocks its line; a drain that does not lead back to a power unit closes the
    // valve at once.
    if (carries[drain] && closePort(drain) != kxFedState) m_valveState = closed;
    if (carries[sequence] && (!carries[inlet] || m_valveState == closed)) closePort(sequence);
    if (carries[inlet] && (!carries[sequence] || m_valveState == closed)) closePort(inlet);
    if (carries[sequence] && carries[inlet] && m_valveState != closed)
        AppendRow(jacobian, residual, n, at[sequence].flow + at[inlet].flow,
                  {{at[sequence].flowNode, at[sequence].sign}, {at[inlet].flowNode, at[inlet].sign}});
    if (m_valveState == regulating)
        AppendRow(jacobian, residual, n, at[inlet].pressure - setting, {{at[inlet].pressureNode, 1.0}});
    if (m_valveState == open)
        AppendRow(jacobian, residual, n, at[inlet].pressure - at[sequence].pressure - openDrop,
                  {{at[inlet].pressureNode, 1.0}, {at[sequence].pressureNode, -1.0}});
}

// The state chosen here serves the solve that follows: the next check closes the valve again
// without a restart, or moves a regulating valve whose P came out below S + 30 to fully open.
void KxH435::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    if (!IsFluid(domain)) return;
    const int sequenceNode = m_ports[sequence]->GetNode(kxPressureNode);
    const double setting = GetKnob().GetSetting();
    if (LinkState(*m_ports[drain]) != kxFedState) {
        m_valveState = closed;
    } else if (sequenceNode != -1) {
        const double pS = At(x, sequenceNode);
        const double pP = At(x, m_ports[inlet]->GetNode(kxPressureNode));
        switch (m_valveState) {
        case closed:
            if (pP > setting && !(std::fabs(pP - (pS + openDrop)) < kOpenMargin)) {
                const ValveState opening = OpeningFor();
                if (opening == closed) break;
                m_valveState = opening;
                restart = 1;
                return;
            }
            break;
        case regulating:
            if (pP < pS + openDrop) {
                m_valveState = open;
                restart = 1;
                return;
            }
            m_valveState = closed;
            break;
        default:
            m_valveState = closed;
            break;
        }
    }
    if (restart == 0) KxEquipment::CheckSolution(domain, x, reserved, restart);
}

// Where S leads back to a power unit the valve holds P at the setting; where only P does, S is a dead
// end that the open valve fills to 30 psi below P. Where neither does, both lines are trapped: oil is
// taken as incompressible, and the pressure trapped at P has no power behind it to drive what
// stands at S, so the valve stays shut.
KxH435::ValveState KxH435::OpeningFor() {
    if (LinkState(*m_ports[sequence]) == kxFedState) return regulating;
    if (LinkState(*m_ports[inlet]) == kxFedState) return open;
    return closed;
}

// A query that comes back round a loop leaves the caller's answer as it was. S and P see through
// the opened valve to each other; otherwise each port answers its own closed flag.
void KxH435::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    const auto own = [&](Port k) { return m_ports[k]->IsClosed() ? kxClosedState : kxOpenState; };
    const bool passing = m_valveState != closed;
    if (terminal == sequence + 1)
        state = passing && m_ports[inlet]->IsLinked() ? LinkState(*m_ports[inlet]) : own(sequence);
    if (terminal == drain + 1) state = own(drain);
    if (terminal == inlet + 1)
        state = passing && m_ports[sequence]->IsLinked() ? LinkState(*m_ports[sequence]) : own(inlet);
}

// The change of setting is seen in every domain; the stored pressures are the cut-away view's to
// refresh.
void KxH435::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    const double setting = GetKnob().GetSetting();
    if (setting != m_lastSetting) {
        flags |= kxSolve;
        m_lastSetting = setting;
    }
    if (!IsFluid(domain)) return;
    ShowInCutAway(x);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

// The whole-psi pressures the view shows are also the pressures the valve keeps for closed ports.
void KxH435::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH435>();
    if (!view) return;
    std::array<int, portCount> pressures{};
    std::array<float, portCount> flows{};
    std::array<int, portCount> couplings{};
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        pressures[k] = node == -1 ? 0 : static_cast<int>(At(x, node));
        m_storedPressures[k] = pressures[k];
        flows[k] = static_cast<float>(FlowOut(*m_ports[k], x));
        couplings[k] = m_ports[k]->IsLinked() ? 100 : 0;
    }
    view->SetPressures(pressures[inlet], pressures[sequence], pressures[drain]);
    view->SetFlows(flows[inlet], flows[sequence], flows[drain]);
    view->SetCouplings(couplings[inlet], couplings[sequence], couplings[drain]);
    view->SetKnob(static_cast<float>(GetKnob().GetValue(0)));
    view->SetDataChanged(true);
}
