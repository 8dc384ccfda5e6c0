// The solenoid valve in the calculation: the solenoids read in the settling passes, the spool's
// rows in the fluid network, the line states through its paths and the kept pressures.
#include "framework/electrical/KxCoil.h"
#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxSolenoidCutView.h"
#include "framework/valves/KxSolenoidValve.h"

using namespace kxhyd;

namespace {

// Solved pressures beyond this bound are a diverging solve: kept as 0, so that a trapped line never
// takes one as its reference.
constexpr double kPressureBound = 2000.0;

} // namespace

const KxSolenoidValveDesign::Position& KxSolenoidValve::Pairing() const {
    return m_design.positions[static_cast<size_t>(m_position.load())];
}

bool KxSolenoidValve::IsEnergised(int solenoid) const {
    return KxIsPowered(*m_jacks[2 * solenoid], *m_jacks[2 * solenoid + 1]);
}

void KxSolenoidValve::UpdateStates(int code, int& flags, bool& changed) {
    KxModelHyd::UpdateStates(code, flags, changed);
    if (code != kxStateUpdateCode) return;
    unsigned energised = 0;
    for (int solenoid = 0; solenoid < m_design.solenoids; ++solenoid)
        if (IsEnergised(solenoid)) energised |= 1U << solenoid;
    const int position = m_design.positionFor[energised];
    const int current = m_position.load();
    if (position == current) return;
    m_previous = current;
    m_position = position;
    // The ports pair anew: line states kept elsewhere are asked again.
    pf::CountSharedChange();
    flags |= kxSolve;
}

void KxSolenoidValve::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (const auto& port : m_ports)
        NumberPressure(*port, nextNode);
}

void KxSolenoidValve::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual,
                               int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    kxvalve::SpoolPorts spool;
    for (int k = 0; k < portCount; ++k)
        spool.ports[k] = m_ports[k].get();
    spool.partner = Pairing().partner;
    spool.held = m_kept;
    kxvalve::AppendSpoolRows(spool, x, jacobian, residual);
}

void KxSolenoidValve::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    KxEquipment::Integrate(domain, x, dt, flags, changed);
    if (!IsFluid(domain)) return;
    const double negligible = m_design.negligible;
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        if (node != -1) m_kept[k] = At(x, node);
        const double kept = m_kept[k];
        if ((kept >= -negligible && kept < negligible) || kept > kPressureBound || kept < -kPressureBound)
            m_kept[k] = 0.0;
    }
    ShowInCutAway(x);
}

void KxSolenoidValve::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxSolenoidCutView>();
    if (!view) return;
    const auto pressure = [&](int k) { return static_cast<int>(m_kept[k]); };
    // The port's flow as the spool's rows give it leaves the valve there.
    const auto entering = [&](int k) { return -static_cast<float>(FlowOut(*m_ports[k], x)); };
    const auto coupling = [&](int k) { return m_ports[k]->IsLinked() ? 100 : 0; };
    view->SetPressureT(pressure(KxSolenoidValveDesign::tank));
    view->SetPressureP(pressure(KxSolenoidValveDesign::pressure));
    view->SetPressureA(pressure(KxSolenoidValveDesign::portA));
    view->SetPressureB(pressure(KxSolenoidValveDesign::portB));
    view->SetFlowT(entering(KxSolenoidValveDesign::tank));
    view->SetFlowP(entering(KxSolenoidValveDesign::pressure));
    view->SetFlowA(entering(KxSolenoidValveDesign::portA));
    view->SetFlowB(entering(KxSolenoidValveDesign::portB));
    view->SetSpoolPercent(Pairing().spoolPercent);
    view->SetCouplings(coupling(KxSolenoidValveDesign::tank), coupling(KxSolenoidValveDesign::pressure),
                       coupling(KxSolenoidValveDesign::portA), coupling(KxSolenoidValveDesign::portB));
    view->SetDataChanged(true);
}

// A query that comes back through the same path returns without answering; the caller's preset
// answer (a closed line) stands.
void KxSolenoidValve::GetTerminalState(int domain, int& state, int terminal) {
    if (domain & kxElectricalDomain) {
        state = kxLoadInput;
        return;
    }
    if (!IsFluid(domain)) return;
    const int k = terminal - 1 - GetJackCount();
    if (k < 0 || k >= portCount) return;
    const KxSolenoidValveDesign::Position& pairing = Pairing();
    int& guard = m_pathGuard[static_cast<size_t>(pairing.guard[k])];
    if (guard != kFreeGuard) return;
    GuardScope scope(guard, k);
    const int partner = pairing.partner[k];
    if (partner == k)
        state = m_ports[k]->IsClosed() ? kxClosedState : kxOpenState;
    else
        state = LinkState(*m_ports[partner]);
}
