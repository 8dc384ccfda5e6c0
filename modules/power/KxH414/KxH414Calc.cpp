// The power unit in the fluid network: its numbering, its three equations and its integration step.
#include "KxCutViewH414.h"
#include "KxH414.h"
#include "KxReliefValveH414.h"
#include "KxSwitch0.h"

#include "framework/cutview/KxCutViewHolder.h"
#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

using namespace kxhyd;

namespace {

// The relief valve's characteristic: two straight lines meeting at (kCrackFlow, s - kCrackMargin).
// Below the cracking pressure it leaks up to kCrackFlow; above it the flow grows by 1 / kOpenSlope
// per psi, so that the whole pump flow passes exactly at the setting s.
constexpr double kCrackMargin = 50.0;
constexpr double kCrackFlow = 0.05;
constexpr double kOpenSlope = 14.925373134328359;
constexpr double kOpenOffset = kCrackMargin + kCrackFlow * kOpenSlope;

// A port takes over the flow variable of the line linked to it, with the opposite sign, so that
// sign × variable is the flow leaving the unit there. Returns the node, -1 when there is none.
int TakePartnerFlow(KxTerminal& port) {
    const LineFlow line = PartnerFlow(port);
    if (line.node == -1) return -1;
    port.SetNode(kxFlowNode, line.node);
    port.SetValue(kxFlowSignValue, line.sign);
    return line.node;
}

} // namespace

double KxH414::GetReliefSetting() const {
    return lowestSetting + (highestSetting - lowestSetting) * m_reliefKnob->GetValue(0);
}

void KxH414::ResetNodes(int domain, int& nextNode) {
    if (!IsFluid(domain)) return;
    KxModelHyd::ResetNodes(domain, nextNode);
    m_reliefNode = -1;
}

void KxH414::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    for (KxTerminalHydM* port : {m_returnPort, m_pressurePort}) {
        const int shared = PartnerNode(*port, kxPressureNode);
        port->SetNode(kxPressureNode, shared != -1 ? shared : nextNode++);
    }
    m_reliefNode = nextNode++;
}

void KxH414::PropagateState(int domain, int& state, int terminal, int first) {
    if (!IsFluid(domain) || !(first & 0xFF)) return;
    KxEquipment::PropagateState(domain, state, terminal, first);
    m_fluidState = kxFedState;
    for (KxTerminalHydM* port : {m_returnPort, m_pressurePort}) {
        int pushed = kxFedState;
        port->PropagateState(&pushed, 0);
    }
}

void KxH414::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    state = kxFedState;
}

void KxH414::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    const bool on = m_powerSwitch->GetState() == 1;
    if (!IsFluid(domain)) return;
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    const int nT = m_returnPort->GetNode(kxPressureNode);
    if (nT == -1) return;
    const int nP = m_pressurePort->GetNode(kxPressureNode);
    const double pT = At(x, nT);
    const double pP = At(x, nP);
    const double qR = At(x, m_reliefNode);
    const size_t n = x.size();
    TakePartnerFlow(*m_returnPort);
    // Flow balance at P: the pump's flow goes over the relief valve or out into the line at P.
    const double delivered = on ? pumpFlow : stoppedFlow;
    const int line = TakePartnerFlow(*m_pressurePort);
    if (line != -1) {
        const double c = m_pressurePort->GetValue(kxFlowSignValue);
        AppendRow(jacobian, residual, n, qR + c * At(x, line) - delivered, {{m_reliefNode, 1.0}, {line, c}});
    } else {
        AppendRow(jacobian, residual, n, qR - delivered, {{m_reliefNode, 1.0}});
    }
    AppendReliefRow(on, pP - pT, qR, nT, nP, jacobian, residual, n);
    // The reservoir is the pressure reference.
    AppendRow(jacobian, residual, n, pT, {{nT, 1.0}});
}

// The branch is chosen from the current iterate. With the motor stopped the valve is a plain
// resistance, so that the stopped unit still has a regular network.
void KxH414::AppendReliefRow(bool on, double dp, double qR, int nT, int nP, KxMatrix* jacobian,
                             KxResidual residual, size_t n) const {
    if (!on) {
        AppendRow(jacobian, residual, n, dp + qR, {{nP, 1.0}, {nT, -1.0}, {m_reliefNode, 1.0}});
        return;
    }
    const double s = GetReliefSetting();
    if (s - kCrackMargin < dp) {
        AppendRow(jacobian, residual, n, dp - kOpenSlope * qR - (s - kOpenOffset),
                  {{nP, 1.0}, {nT, -1.0}, {m_reliefNode, -kOpenSlope}});
        return;
    }
    const double leakage = (s - kCrackMargin) / kCrackFlow;
    AppendRow(jacobian, residual, n, dp - leakage * qR, {{nP, 1.0}, {nT, -1.0}, {m_reliefNode, -leakage}});
}

void KxH414::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    const double s = GetReliefSetting();
    if (s != m_lastSetting) {
        flags |= kxSolve;
        m_lastSetting = s;
    }
    ShowInCutAway(x);
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH414::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH414>();
    if (!view) return;
    const bool on = m_powerSwitch->GetState() == 1;
    // Without a line at P the pump's whole flow goes over the relief valve at its setting.
    const bool lineAtP = m_pressurePort->GetNode(kxFlowNode) != -1;
    const double delivered = on ? pumpFlow : stoppedFlow;
    double pressure = 0.0;
    if (on) pressure = lineAtP ? At(x, m_pressurePort->GetNode(kxPressureNode)) : m_lastSetting.load();
    const double relief = !lineAtP ? delivered : m_reliefNode == -1 ? 0.0 : At(x, m_reliefNode);
    view->SetReturnFlow(static_cast<float>(FlowOut(*m_returnPort, x)));
    view->SetPressureLineFlow(static_cast<float>(FlowOut(*m_pressurePort, x)));
    view->SetPressure(KxWholePsi(pressure));
    view->SetReliefFlow(static_cast<float>(relief));
    view->SetPumpFlow(static_cast<float>(delivered));
    view->SetMotorRunning(on ? 1 : 0);
    view->SetKnob(static_cast<float>(m_reliefKnob->GetValue(0)));
    view->SetDataChanged(true);
}
