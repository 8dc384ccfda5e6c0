// The measuring flask in the fluid network: a source of the fed state and the network's pressure
// reference, whose level follows the flow that enters it.
#include "KxH495Flask.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace kxhyd;

namespace {

// Flows this close to 0 neither fill nor empty the flask.
constexpr double kZeroBand = 0.001;
// l/min over ms into mm of column: a litre is 10^6 mm³, a minute 60000 ms.
constexpr double kCubicMillimetresPerLitre = 1.0e6;
constexpr double kMillisecondsPerMinute = 60000.0;

} // namespace

void KxH495Flask::PropagateState(int domain, int& state, int terminal, int first) {
    if (!IsFluid(domain) || !(first & 0xFF)) return;
    KxEquipment::PropagateState(domain, state, terminal, first);
    m_fluidState = kxFedState;
    int pushed = kxFedState;
    m_port->PropagateState(&pushed, 0);
}

void KxH495Flask::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    NumberPressure(*m_port, nextNode);
}

void KxH495Flask::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain)) return;
    const int c = m_port->GetNode(kxPressureNode);
    if (c == -1) return;
    const double pressure = At(x, c);
    const LineFlow line = PartnerFlow(*m_port);
    if (line.node != -1) {
        m_port->SetNode(kxFlowNode, line.node);
        m_port->SetValue(kxFlowSignValue, line.sign);
    }
    // An open vessel: the port stands at 0 psi.
    AppendRow(jacobian, residual, x.size(), pressure, {{c, 1.0}});
}

void KxH495Flask::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    double flow = 0.0;
    const int f = m_port->GetNode(kxFlowNode);
    if (f != -1) {
        const double leaving = m_port->GetValue(kxFlowSignValue) * At(x, f);
        if (m_port->GetValue(kxFlowValue) != leaving) m_port->SetValue(kxFlowValue, leaving);
        flow = std::fabs(leaving) < kZeroBand ? 0.0 : leaving;
    }
    if (flow != 0.0) SetStateChanged();
    // Oil leaving through the port (a positive flow) lowers the column, oil entering raises it.
    const double area = std::numbers::pi * wallRadius * wallRadius;
    const double rise = -flow * dt / kMillisecondsPerMinute * kCubicMillimetresPerLitre / area;
    m_level.store(std::clamp(m_level.load() + rise, 0.0, fullLevel));
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH495Flask::GetTerminalState(int domain, int& state, int terminal) {
    if (IsFluid(domain) && terminal == 1) state = kxFedState;
}
