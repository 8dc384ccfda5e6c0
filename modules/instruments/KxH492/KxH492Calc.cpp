// The four-port manifold in the fluid network: one junction of its four ports that owns two
// variables, the junction pressure and the flow through the coupling. It ties its pressure to the
// port it sits on, balances its flows, and after the solve hands the shown cut-away view the
// pressure and the port flows.
#include "KxH492.h"

#include "framework/parts/KxTerminalHydF.h"
#include "framework/parts/KxTerminalHydM.h"

#include <algorithm>

using namespace kxhyd;

namespace {

constexpr int kFree = -1;
// The coupling's flow variable counts the flow leaving the manifold through it.
constexpr double kCouplingSign = 1.0;

} // namespace

void KxH492::ResetNodes(int domain, int& nextNode) {
    if (!IsFluid(domain)) return;
    for (const auto& port : m_sidePorts)
        port->ResetNodes();
    m_coupling->ResetNodes();
    if (m_fluidState == kxFedState) {
        const int pressure = nextNode;
        for (const auto& port : m_sidePorts)
            port->SetNode(kxPressureNode, pressure);
        m_coupling->SetNode(kxPressureNode, pressure);
        m_coupling->SetNode(kxFlowNode, pressure + 1);
        m_coupling->SetValue(kxFlowSignValue, kCouplingSign);
        nextNode += 2;
    }
    KxEquipment::ResetNodes(domain, nextNode);
}

// The ports took their numbers in ResetNodes.
void KxH492::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
}

// Every value is read before the first row, so that a call that fails leaves no rows behind.
void KxH492::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_refreshView.store(true);
    if (!IsFluid(domain)) return;
    const int d = m_coupling->GetNode(kxPressureNode);
    if (d == kFree) return;
    const size_t n = x.size();
    const PortSolution coupling = ReadPort(*m_coupling, x);
    const bool mounted = m_coupling->IsLinked();
    const int tied = mounted ? PartnerNode(*m_coupling, kxPressureNode) : kFree;
    const double tiedPressure = tied == kFree ? 0.0 : At(x, tied);
    // The flows that balance: the coupling's while it is mounted, and each side port's whose line
    // has a flow variable. A line from one port back to another shares its variable.
    std::vector<std::pair<int, double>> flows;
    double sum = 0.0;
    bool sideConnected = false;
    const auto add = [&](int node, double sign, double flow) {
        sum += flow;
        const auto same =
            std::find_if(flows.begin(), flows.end(), [&](const auto& f) { return f.first == node; });
        if (same == flows.end())
            flows.emplace_back(node, sign);
        else
            same->second += sign;
    };
    if (mounted) add(coupling.flowNode, coupling.sign, coupling.flow);
    for (const auto& port : m_sidePorts) {
        const LineFlow line = PartnerFlow(*port);
        if (line.node == kFree) continue;
        port->SetValue(kxFlowSignValue, line.sign);
        add(line.node, line.sign, line.sign * At(x, line.node));
        sideConnected = true;
    }
    if (tied != kFree && tied != d)
        AppendRow(jacobian, residual, n, tiedPressure - coupling.pressure, {{d, -1.0}, {tied, 1.0}});
    // Nothing else writes an equation for the flow of a coupling that sits on no port: it is 0.
    if (!mounted) AppendRow(jacobian, residual, n, coupling.flow, {{coupling.flowNode, coupling.sign}});
    if (sideConnected) {
        AppendRow(jacobian, residual, n, sum, flows);
    } else if (mounted) {
        AppendClosedLineRow(*m_coupling, coupling, m_lastPressure.load(), *m_coupling, jacobian, residual, n);
    } else {
        AppendRow(jacobian, residual, n, coupling.pressure - m_lastPressure.load(), {{d, 1.0}});
    }
}

std::array<float, 4> KxH492::ViewFlows(KxValues x) const {
    std::array<float, 4> flows{};
    const int q = m_coupling->GetNode(kxFlowNode);
    if (m_coupling->IsLinked() && q != kFree) flows[KxCutViewH492::coupling] = static_cast<float>(At(x, q));
    for (size_t i = 0; i < sidePortCount; ++i) {
        const LineFlow line = PartnerFlow(*m_sidePorts[i]);
        // Port 1 is the view's last, port 3 its second.
        if (line.node != kFree)
            flows[KxCutViewH492::port1 - i] = static_cast<float>(line.sign * At(x, line.node));
    }
    return flows;
}

void KxH492::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    const int d = m_coupling->GetNode(kxPressureNode);
    m_lastPressure.store(d == kFree ? 0.0 : At(x, d));
    KxCutViewH492* view = m_cutView.Shown();
    if (view && m_refreshView.load()) {
        view->SetPressure1(std::max(0, KxWholePsi(m_lastPressure.load())));
        view->SetFlows(ViewFlows(x));
        view->SetDataChanged(true);
        m_refreshView.store(false);
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH492::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    state = m_junction.GetLineState(m_propagationGuard, terminal);
}
