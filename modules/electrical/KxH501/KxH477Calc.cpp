// The pressure switch in the fluid network, a dead end at its port, and its contact in the
// electrical network.
#include "KxCutViewH477.h"
#include "KxH477.h"
#include "KxPressureSwitch2.h"

#include "framework/electrical/KxContacts.h"
#include "framework/parts/KxTerminalHydM.h"

using namespace kxhyd;

namespace {

// A port without a node in the solution.
constexpr int kNoNode = -1;

} // namespace

void KxH477::ResetNodes(int domain, int& nextNode) {
    if (!IsFluid(domain)) return;
    m_junction.ResetNodes(m_fluidState, nextNode);
    KxEquipment::ResetNodes(domain, nextNode);
}

// The port took its node in ResetNodes.
void KxH477::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
}

// A port closed beyond its line holds the last pressure; on any other line no flow passes it.
void KxH477::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain)) return;
    m_refresh = true;
    m_junction.AppendRow(x, jacobian, residual, m_pressure.load());
}

void KxH477::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (IsFluid(domain)) {
        const int node = m_port->GetNode(kxPressureNode);
        const double pressure = node == kNoNode ? 0.0 : At(x, node);
        m_pressure = pressure;
        m_port->SetValue(kxPressureValue, pressure);
        const double actuation = Actuation(m_knob->GetValue(0));
        const double differential = Differential(m_knob->GetValue(1));
        // A turned knob asks for another solve, once.
        const bool actuationTurned = actuation != m_actuation.exchange(actuation);
        const bool differentialTurned = differential != m_differential.exchange(differential);
        if (actuationTurned || differentialTurned) flags |= kxSolve;
        if (pressure >= actuation + differential)
            m_contactState = actuated;
        else if (pressure <= actuation)
            m_contactState = released;
        RefreshCutView();
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH477::RefreshCutView() {
    if (!m_cutView->IsWindowVisible() || !m_refresh.exchange(false)) return;
    m_cutView->SetValues({static_cast<int>(m_pressure.load()), static_cast<int>(m_knob->GetValue(0) * 100.0),
                          m_contactState.load() == actuated ? 100 : 0, m_port->IsLinked() ? 100 : 0});
    m_cutView->PostRefresh();
}

void KxH477::GetTerminalState(int domain, int& state, int terminal) {
    if (domain == kxElectricalDomain) {
        const bool closedToNo = m_contactState.load() == actuated;
        const kxelec::Contact contacts[] = {{common, nc, !closedToNo}, {common, no, closedToNo}};
        state = kxelec::ContactState(*this, contacts, terminal);
        return;
    }
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    if (terminal == pressurePort) state = m_junction.GetLineState(m_propagationGuard, 1);
}
