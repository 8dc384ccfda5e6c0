// The pressure gauge in the fluid network: a junction of its three ports, whose pressure it reads
// after every solve.
#include "KxH453.h"

#include "framework/parts/KxTerminalHydM.h"

#include <cmath>

using namespace kxhyd;

namespace {

// Readings this close to 0 rest the needle at 0.
constexpr double kZeroBand = 0.001;

} // namespace

void KxH453::ResetNodes(int domain, int& nextNode) {
    if (!IsFluid(domain)) return;
    m_junction.ResetNodes(m_fluidState, nextNode);
    KxEquipment::ResetNodes(domain, nextNode);
}

// The ports took their node in ResetNodes.
void KxH453::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
}

void KxH453::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain)) return;
    m_junction.AppendRow(x, jacobian, residual, m_lastPressure.load());
}

void KxH453::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    if (KxTerminalHyd* port = m_junction.NumberedPort()) {
        const double pressure = At(x, port->GetNode(kxPressureNode));
        port->SetValue(kxPressureValue, pressure);
        // The views redraw the needle once the calculator reports the change.
        if (pressure != m_lastPressure.exchange(pressure)) SetStateChanged();
    }
    const double reading = m_lastPressure.load();
    m_dial->SetValue(std::fabs(reading) < kZeroBand ? 0.0 : reading);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH453::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    state = m_junction.GetLineState(m_propagationGuard, terminal);
}
