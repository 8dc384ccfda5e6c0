// The five-port manifold in the fluid network: a junction of its five ports; after the solve it
// keeps the pressure and hands the shown cut-away view the pressure and the port flows.
#include "KxH489.h"

#include "framework/parts/KxTerminalHydM.h"

using namespace kxhyd;

void KxH489::ResetNodes(int domain, int& nextNode) {
    if (!IsFluid(domain)) return;
    m_junction.ResetNodes(m_fluidState, nextNode);
    KxEquipment::ResetNodes(domain, nextNode);
}

// The ports took their node in ResetNodes.
void KxH489::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
}

void KxH489::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_refreshView.store(true);
    if (!IsFluid(domain)) return;
    m_junction.AppendRow(x, jacobian, residual, m_lastPressure.load());
}

void KxH489::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    KxEquipment::Integrate(domain, x, dt, flags, changed);
    if (!IsFluid(domain)) return;
    // The flows leaving the manifold, in the view's order: the side port, then ports 2 to 5.
    std::array<float, portCount> flows{};
    for (size_t i = 0; i < portCount; ++i) {
        const LineFlow line = PartnerFlow(*m_ports[i]);
        if (line.node != -1) flows[i] = static_cast<float>(line.sign * At(x, line.node));
    }
    const int d = m_ports[0]->GetNode(kxPressureNode);
    m_lastPressure.store(d == -1 ? 0.0 : At(x, d));
    KxCutViewH489* view = m_cutView.Shown();
    if (!view || !m_refreshView.load()) return;
    view->SetPressure1(KxWholePsi(m_lastPressure.load()));
    view->SetFlows(flows);
    view->SetDataChanged(true);
    m_refreshView.store(false);
}

void KxH489::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    state = m_junction.GetLineState(m_propagationGuard, terminal);
}
