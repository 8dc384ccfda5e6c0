// The directional valve in the fluid network: its numbering, its rows for each lever position, the
// line states through its open paths and the integration step.
#include "KxDirectionalValve.h"
#include "KxCutViewH417.h"
#include "KxH417.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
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

void KxH417::Evaluate(int domain, const KxVector& x, KxMatrix* jacobian, KxVector& residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    const unsigned position = m_lever->GetPosition();

    int r[portCount];
    int n[portCount];
    double p[portCount];
    double q[portCount] = {};
    bool carries[portCount] = {};
    for (int k = 0; k < portCount; ++k) {
        r[k] = PartnerOf(position, k);
        n[k] = m_ports[k]->GetNode(kxPressureNode);
        p[k] = At(x, n[k]);
    }
    // Port k takes over the flow variable of the line at its partner port.
    for (int k = 0; k < portCount; ++k) {
        const LineFlow line = PartnerFlow(*m_ports[r[k]]);
        carries[r[k]] = line.node != -1;
        if (line.node == -1) continue;
        const double sign = -line.sign;
        q[k] = At(x, line.node) * sign;
        m_ports[k]->SetNode(kxFlowNode, line.node);
        m_ports[k]->SetValue(kxFlowSignValue, sign);
    }

    const size_t size = x.size();
    const auto flowOf = [&](int k) {
        return std::pair<int, double>{m_ports[k]->GetNode(kxFlowNode), m_ports[k]->GetValue(kxFlowSignValue)};
    };
    for (int i = 0; i < portCount; ++i) {
        const int j = r[i];
        const bool row = position == kCentre ? carries[i] : !carries[i] && carries[j];
        if (!row) continue;
        if (LinkState(*m_ports[j]) == kxClosedState) {
            AppendRow(jacobian, residual, size, p[j] - m_lastPressure[j], {{n[j], 1.0}});
            m_ports[i]->SetClosed(0);
            continue;
        }
        AppendRow(jacobian, residual, size, q[i], {flowOf(i)});
        m_ports[i]->SetClosed(1);
    }

    if (position == kCentre) {
        for (int k = 0; k < portCount; ++k)
            if (!carries[k]) AppendRow(jacobian, residual, size, p[k], {{n[k], 1.0}});
        return;
    }
    for (int s : {static_cast<int>(pressure), static_cast<int>(tank)}) {
        const int j = r[s];
        if (carries[s] && carries[j])
            AppendRow(jacobian, residual, size, q[s] + q[j], {flowOf(s), flowOf(j)});
        if (!carries[s] && !carries[j]) AppendRow(jacobian, residual, size, p[s], {{n[s], 1.0}});
        AppendRow(jacobian, residual, size, p[s] - p[j], {{n[s], 1.0}, {n[j], -1.0}});
    }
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

void KxH417::Integrate(int domain, const KxVector& x, double dt, int& flags, bool& changed) {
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

void KxH417::ShowInCutAway(const KxVector& x) {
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
