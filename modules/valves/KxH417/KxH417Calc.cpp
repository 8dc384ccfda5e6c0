// The directional valve in the fluid network: its numbering, its rows for each lever position, the
// line states through its open paths and the integration step.
#include "KxCutViewH417.h"
#include "KxDirectionalValve.h"
#include "KxH417.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxSpoolPaths.h"
#include "platform/exceptions.h"

#include <cmath>

using namespace kxhyd;

namespace {

constexpr unsigned kCentre = KxDirectionalValve::centre;
// Solved pressures beyond these bounds, or nearer 0 than kNegligible, are kept as 0.
constexpr double kPressureBound = 2000.0;
constexpr double kNegligible = 0.0001;

// The guard of each terminal's open path: position 0 pairs terminals 1-4 and 2-3, position 2
// pairs 1-3 and 2-4.
constexpr int kPathGuard[2][KxH417::portCount] = {{0, 1, 1, 0}, {0, 1, 0, 1}};

double Kept(double pressure) {
    if (std::fabs(pressure) < kNegligible || pressure > kPressureBound || pressure < -kPressureBound)
        return 0.0;
    return pressure;
}

} // namespace

void KxH417::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPressure(*port, nextNode);
}

void KxH417::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    const unsigned position = m_lever->GetPosition();
    kxvalve::SpoolPorts spool;
    for (int k = 0; k < portCount; ++k) {
        spool.ports[k] = m_ports[k];
        spool.partner[k] = PartnerOf(position, k);
    }
    spool.held = m_lastPressure;
    kxvalve::AppendSpoolRows(spool, x, jacobian, residual);
}

// A query that comes back through the same open path returns without answering; the caller's
// preset answer (a closed line) stands.
void KxH417::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    if (terminal < 1 || terminal > portCount) throw pf::InvalidArgException();
    const unsigned position = m_lever->GetPosition();
    const int port = terminal - 1;
    int& guard = m_pathGuard[kPathGuard[position == 0 ? 0 : 1][port]];
    if (guard != kFreeGuard) return;
    GuardScope scope(guard, terminal);
    if (position == kCentre)
        state = m_ports[port]->IsClosed() ? kxClosedState : kxOpenState;
    else
        state = LinkState(*m_ports[PartnerOf(position, port)]);
}

void KxH417::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    const int position = static_cast<int>(m_lever->GetPosition());
    KxEquipment::Integrate(domain, x, dt, flags, changed);
    if (!IsFluid(domain)) return;
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        if (node != -1) m_lastPressure[k] = At(x, node);
        m_lastPressure[k] = Kept(m_lastPressure[k]);
    }
    ShowInCutAway(x);
    if (position == m_lastPosition) return;
    m_lastPosition = position;
    m_modified.OrValue(kxSolve);
}

void KxH417::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH417>();
    if (!view) return;
    const auto flow = [&](Port port) { return static_cast<float>(FlowOut(*m_ports[port], x)); };
    view->SetPressure1(static_cast<int>(m_lastPressure[pressure]));
    view->SetPressure2(static_cast<int>(m_lastPressure[tank]));
    view->SetPressure3(static_cast<int>(m_lastPressure[portA]));
    view->SetPressure4(static_cast<int>(m_lastPressure[portB]));
    view->SetFlow1(flow(pressure));
    view->SetFlow2(flow(tank));
    view->SetFlow3(flow(portA));
    view->SetFlow4(flow(portB));
    view->SetLeverPosition(static_cast<int>(m_lever->GetPosition()));
    view->SetDataChanged(true);
}
