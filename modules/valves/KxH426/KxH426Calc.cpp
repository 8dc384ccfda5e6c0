// The pressure reducing valve in the fluid network: its numbering, its six rows (three for the inner
// junction, two by state, the check valve's), the regulating switch in CheckSolution, the line
// states it answers and the integration step.
#include "KxCutViewH426.h"
#include "KxH426.h"
#include "KxReducingValve.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <vector>

using namespace kxhyd;

namespace {

// A row's terms, where a port without a flow variable adds no flow term.
class Terms {
public:
    Terms& Add(int node, double coefficient) {
        m_terms.emplace_back(node, coefficient);
        return *this;
    }
    Terms& Flow(const PortSolution& at) {
        if (at.flowNode != -1) m_terms.emplace_back(at.flowNode, at.sign);
        return *this;
    }
    std::span<const std::pair<int, double>> Get() const { return m_terms; }

private:
    std::vector<std::pair<int, double>> m_terms;
};

} // namespace

void KxH426::ResetNodes(int domain, int& nextNode) {
    KxModelHyd::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    m_pressureFlowNode = -1;
    m_regulatedFlowNode = -1;
}

void KxH426::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPort(*port, nextNode);
    m_pressureFlowNode = nextNode++;
    m_regulatedFlowNode = nextNode++;
    m_checkValve.NumberNodes(nextNode);
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH426::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_ports[pressure]->GetNode(kxPressureNode) == -1) return;
    const PortSolution p = ReadPort(*m_ports[pressure], x);
    const PortSolution t = ReadPort(*m_ports[tank], x);
    const PortSolution r = ReadPort(*m_ports[regulated], x);
    const int k = m_checkValve.GetNode();
    const double xFlow = At(x, m_pressureFlowNode);
    const double yFlow = At(x, m_regulatedFlowNode);
    const double kFlow = At(x, k);
    const double setting = GetKnob().GetPressureSetting();
    const bool linked =
        m_ports[pressure]->IsLinked() && m_ports[tank]->IsLinked() && m_ports[regulated]->IsLinked();
    const bool tankToUnit = linked && LinkState(*m_ports[tank]) == kxFedState;

    const size_t n = x.size();
    AppendRow(jacobian, residual, n, p.flow - xFlow + kFlow,
              Terms().Flow(p).Add(m_pressureFlowNode, -1.0).Add(k, 1.0).Get());
    AppendRow(jacobian, residual, n, xFlow + yFlow + t.flow,
              Terms().Add(m_pressureFlowNode, 1.0).Add(m_regulatedFlowNode, 1.0).Flow(t).Get());
    AppendRow(jacobian, residual, n, r.flow - yFlow - kFlow,
              Terms().Flow(r).Add(m_regulatedFlowNode, -1.0).Add(k, -1.0).Get());
    const auto join = [&](const PortSolution& a, const PortSolution& b) {
        AppendRow(jacobian, residual, n, a.pressure - b.pressure,
                  {{a.pressureNode, 1.0}, {b.pressureNode, -1.0}});
    };
    if (tankToUnit && m_regulating == 1 && setting <= p.pressure) {
        AppendRow(jacobian, residual, n, r.pressure - setting, {{r.pressureNode, 1.0}});
        AppendRow(jacobian, residual, n, p.pressure - m_savedPressures[pressure], {{p.pressureNode, 1.0}});
    } else if (tankToUnit) {
        AppendRow(jacobian, residual, n, t.flow, Terms().Flow(t).Get());
        join(p, r);
    } else {
        join(p, r);
        join(t, r);
    }
    m_checkValve.Evaluate(x, jacobian, residual, r.pressureNode, p.pressureNode);
}

// A solve that finds the inlet at or above the setting is repeated once with R held at it; the
// inlet's pressure it found is kept for that solve.
void KxH426::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    if (IsFluid(domain)) {
        const int node = m_ports[pressure]->GetNode(kxPressureNode);
        const double inlet = node == -1 ? 0.0 : At(x, node);
        if (node != -1) m_savedPressures[pressure] = inlet;
        if (m_regulating == 0 && GetKnob().GetPressureSetting() <= inlet) {
            m_regulating = 1;
            restart = 1;
            return;
        }
        m_regulating = 0;
    }
    if (restart == 0) KxEquipment::CheckSolution(domain, x, reserved, restart);
}

// P and R see through the valve to each other; T always reads closed.
void KxH426::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) return;
    state = kxClosedState;
    if (m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    if (terminal == pressure + 1) state = LinkState(*m_ports[regulated]);
    if (terminal == regulated + 1) state = LinkState(*m_ports[pressure]);
}

// The change of setting is seen in turns of the knob, in every domain.
void KxH426::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH426>();
    if (!view) return;
    const auto pressureAt = [&](Port port) {
        const int node = m_ports[port]->GetNode(kxPressureNode);
        return node == -1 ? 0 : static_cast<int>(At(x, node));
    };
    const auto flow = [&](Port port) { return static_cast<float>(FlowOut(*m_ports[port], x)); };
    view->SetPressure1(pressureAt(pressure));
    view->SetPressure2(pressureAt(tank));
    view->SetPressure3(pressureAt(regulated));
    view->SetFlow1(flow(pressure));
    view->SetFlow2(flow(tank));
    view->SetFlow3(flow(regulated));
    view->SetSetting(static_cast<int>(GetKnob().GetPercent(0)));
    view->SetDataChanged(true);
}

void KxH426::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    const double setting = GetKnob().GetScaledValue(0);
    if (setting != m_lastSetting) {
        flags |= kxSolve;
        m_lastSetting = setting;
    }
    if (!IsFluid(domain)) return;
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        if (node != -1) m_savedPressures[k] = At(x, node);
    }
    ShowInCutAway(x);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}
