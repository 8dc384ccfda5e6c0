// The relief valve in the fluid network: its numbering, its rows for each link pattern and vent
// pass, the two-pass vent logic and the line states it answers.
#include "KxCutViewH423.h"
#include "KxH423.h"
#include "KxReliefValve.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

using namespace kxhyd;

namespace {

// The pilot stage holds P this far above the vent line; below it nothing passes P.
constexpr double kPilotMargin = 50.0;
// The main stage: below cracking (setting - 50) it leaks up to kCrackFlow; above, the flow grows by
// 3.35 L/min over the next 50 psi, reaching the pump's 3.4 at the setting.
constexpr double kCrackFlow = 0.05;
// Both follow from the line through 0.05 L/min at cracking and 3.4 at the setting: 50 / 3.35 =
// 14.925 psi per L/min, and 0.05 * 14.925 = 0.746 psi. The leak row also gives 0.05 at cracking,
// so the flow does not jump where the branch changes.
constexpr double kOpenSlope = 14.925373134328359;
constexpr double kOpenOffset = 0.7462686567164178;

} // namespace

// Which ports are linked: A only V, B only P, C only T, D P and T, E V and P, F V and T, G all.
struct KxH423::Pattern {
    // At most one of A to G holds; with nothing linked none does.
    bool v, p, t;
    bool A() const { return v && !p && !t; }
    bool B() const { return !v && p && !t; }
    bool C() const { return !v && !p && t; }
    bool D() const { return !v && p && t; }
    bool E() const { return v && p && !t; }
    bool F() const { return v && !p && t; }
    bool G() const { return v && p && t; }
};

KxH423::Pattern KxH423::LinkPattern() const {
    return Pattern{m_ports[vent]->IsLinked(), m_ports[pressure]->IsLinked(), m_ports[tank]->IsLinked()};
}

// A vent pass left by a cycle that did not finish must not outlive a change of links.
void KxH423::BeginRebuild(int domain) {
    KxModelHyd::BeginRebuild(domain);
    if (IsFluid(domain)) m_ventState = 0;
}

// An unfed valve takes no unknowns. A port whose line already has a pressure node shares it: with
// P's line at 7 and nextNode 10, V gets 10, P 7 and T 11.
void KxH423::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (KxTerminalHydM* port : m_ports)
        NumberPressure(*port, nextNode);
}

// Writes three rows for each of the patterns A to G, in either vent pass, to match the three
// pressure nodes. The conditions below divide the cases so that the count holds, so a row added to
// one case must replace another. GetTerminalState repeats these conditions and has to change with
// them.
void KxH423::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxEquipment::Evaluate(domain, x, jacobian, residual, iteration);
    m_freshSolution = true;
    if (!IsFluid(domain)) return;
    int n[portCount];
    for (int k = 0; k < portCount; ++k)
        n[k] = m_ports[k]->GetNode(kxPressureNode);
    // An unnumbered valve has no unknowns and adds no rows.
    if (n[pressure] == -1) return;

    const Pattern link = LinkPattern();
    double p[portCount];
    for (int k = 0; k < portCount; ++k)
        p[k] = At(x, n[k]);
    const double d = p[pressure] - p[tank];
    // Kept, like m_reverse, for GetTerminalState, which is given no solution vector.
    m_lowPressure = p[pressure] < kPilotMargin;
    m_evaluationSetting = GetScrewSetting();

    int f[portCount];
    double s[portCount];
    double q[portCount];
    int st[portCount];
    for (int k = 0; k < portCount; ++k) {
        KxTerminalHydM& port = *m_ports[k];
        const LineFlow line = PartnerFlow(port);
        f[k] = line.node;
        s[k] = line.sign;
        q[k] = 0.0;
        if (line.node != -1) {
            // The sign turns the line's flow into flow out of the valve, so a positive q[tank]
            // goes with a positive d.
            port.SetValue(kxFlowSignValue, line.sign);
            port.SetNode(kxFlowNode, line.node);
            q[k] = line.sign * At(x, line.node);
        }
        st[k] = LinkState(port);
    }

    const size_t size = x.size();
    // Shuts one port off. Behind a closed line the port's pressure is held at its last integrated
    // value; otherwise its flow is set to 0. The flag set here is what GetTerminalState later
    // answers for the port.
    const auto portRow = [&](int k) {
        if (st[k] == kxClosedState) {
            AppendRow(jacobian, residual, size, p[k] - m_storedPressures[k], {{n[k], 1.0}});
            m_ports[k]->SetClosed(0);
            return;
        }
        AppendRow(jacobian, residual, size, q[k], {{f[k], s[k]}});
        m_ports[k]->SetClosed(1);
    };
    // Only pattern G gets here with the state at 1: CheckSolution sets it for G alone and
    // BeginRebuild clears it. That is why the conditions on vented do not test the links again.
    const bool vented = m_ventState == 1;
    const bool lineFed = st[vent] == kxFedState && st[pressure] == kxFedState;
    // Oil is taken as incompressible: between two lines of which neither leads to a power unit the
    // pressure trapped at P has no power behind it, and the valve passes nothing, as it passes
    // nothing against a higher T.
    const bool reverse = d < 0 || (st[pressure] != kxFedState && st[tank] != kxFedState);
    m_reverse = reverse;

    // Without both P and T there is no main-stage row to place T's pressure, so T is tied to V
    // and, by the next row, to P.
    if (!(link.p && link.t))
        AppendRow(jacobian, residual, size, p[vent] - p[tank], {{n[vent], 1.0}, {n[tank], -1.0}});
    if (!vented)
        AppendRow(jacobian, residual, size, p[pressure] - p[vent], {{n[pressure], 1.0}, {n[vent], -1.0}});
    if (link.p && link.t && !reverse && (!link.v || vented)) {
        const double h = vented ? m_ventSetting : GetScrewSetting();
        const double crack = h - kPilotMargin;
        // d is at least 0 here, so with crack at 0 this branch is not entered and leakage cannot
        // be 0. At a setting of 95, crack is 45 and leakage 45 / 0.05 = 900, so d = 30 passes
        // 0.033 L/min.
        if (d < crack) {
            const double leakage = crack / kCrackFlow;
            AppendRow(jacobian, residual, size, d - leakage * q[tank],
                      {{n[pressure], 1.0}, {n[tank], -1.0}, {f[tank], -leakage * s[tank]}});
        } else {
            // At crack 45 and d = 95, q[tank] = (95 - 45 + 0.746) / 14.925 = 3.4.
            AppendRow(jacobian, residual, size, -d + kOpenSlope * q[tank] + crack - kOpenOffset,
                      {{n[pressure], -1.0}, {n[tank], 1.0}, {f[tank], kOpenSlope * s[tank]}});
        }
    }
    // Second pass with both lines fed: V is held 50 psi under P, so P at 100 puts V at 50. The
    // vented part of the next condition is the exact complement, which leaves V one row in either
    // case.
    if (vented && p[pressure] >= kPilotMargin && lineFed) {
        AppendRow(jacobian, residual, size, p[vent] - p[pressure] + kPilotMargin,
                  {{n[vent], 1.0}, {n[pressure], -1.0}});
        m_ports[vent]->SetClosed(0);
    }
    if (link.A() || (vented && (p[pressure] < kPilotMargin || !lineFed))) portRow(vent);
    if (link.B() || (link.D() && reverse) || (vented && p[pressure] < kPilotMargin && reverse))
        portRow(pressure);
    if (link.C() || (link.D() && reverse) || (link.G() && !vented) || (vented && reverse)) portRow(tank);
    // V and P are joined while T is shut off or unlinked, so what enters at one leaves at the
    // other.
    if (link.E() || (link.G() && !vented) || (vented && reverse && p[pressure] >= kPilotMargin))
        AppendRow(jacobian, residual, size, q[vent] + q[pressure],
                  {{f[vent], s[vent]}, {f[pressure], s[pressure]}});
    if (link.F())
        AppendRow(jacobian, residual, size, q[vent] + q[tank], {{f[vent], s[vent]}, {f[tank], s[tank]}});
    if (link.D() && !reverse)
        AppendRow(jacobian, residual, size, q[pressure] + q[tank],
                  {{f[pressure], s[pressure]}, {f[tank], s[tank]}});
    // In the forward second pass all three ports carry flow, and one balance covers them.
    if (vented && !reverse)
        AppendRow(jacobian, residual, size, q[vent] + q[pressure] + q[tank],
                  {{f[vent], s[vent]}, {f[pressure], s[pressure]}, {f[tank], s[tank]}});
}

// Runs the two passes of a fully linked valve. The first solution's vent pressure becomes the
// setting if it lies strictly between 50 and the screw's: with the screw at 95, 70 gives 70, while
// 30, 50 and 300 give 95. The early return keeps the base's check for the second pass's solution.
void KxH423::CheckSolution(int domain, KxValues x, int reserved, int& restart) {
    if (!IsFluid(domain)) {
        KxEquipment::CheckSolution(domain, x, reserved, restart);
        return;
    }
    if (LinkPattern().G()) {
        const int ventNode = m_ports[vent]->GetNode(kxPressureNode);
        if (m_ventState == 0 && ventNode != -1) {
            const double pV = At(x, ventNode);
            const double screw = GetScrewSetting();
            m_ventSetting = pV > kPilotMargin && pV < screw ? pV : screw;
            m_ventState = 1;
            restart = 1;
            return;
        }
        // The next cycle has to start with V joined to P again.
        if (m_ventState == 1) m_ventState = 0;
    }
    if (restart == 0) KxEquipment::CheckSolution(domain, x, reserved, restart);
}

void KxH423::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) {
        KxEquipment::Integrate(domain, x, dt, flags, changed);
        return;
    }
    for (int k = 0; k < portCount; ++k) {
        const int node = m_ports[k]->GetNode(kxPressureNode);
        m_storedPressures[k] = node == -1 ? 0.0 : At(x, node);
    }
    // Must follow the loop above, because the window's pressures come from m_storedPressures and
    // not from x.
    ShowInCutAway(x);
    const double setting = GetScrewSetting();
    // A turned screw changes the rows, so a new solution is requested, once for each change seen.
    if (setting != m_lastSetting) {
        flags |= kxSolve;
        m_lastSetting = setting;
    }
    KxEquipment::Integrate(domain, x, dt, flags, changed);
}

void KxH423::ShowInCutAway(KxValues x) {
    auto* view = m_cutAway.Shown<KxCutViewH423>();
    if (!view) return;
    view->SetPressure1(static_cast<int>(m_storedPressures[pressure]));
    view->SetPressure2(static_cast<int>(m_storedPressures[tank]));
    view->SetFlow1(static_cast<float>(FlowOut(*m_ports[pressure], x)));
    view->SetFlow2(static_cast<float>(FlowOut(*m_ports[tank], x)));
    view->SetKnobPercent(static_cast<int>(GetScrew().GetPercent(0)));
    view->SetSetting(static_cast<int>(m_evaluationSetting));
    view->SetDataChanged(true);
}

// Answers what a line meets at this port, by the conditions Evaluate used for its rows: a port
// shut off answers from its own flag, a joined port answers with what lies beyond the other one.
// Later assignments override earlier ones, as for V in a reversed second pass above 50 psi.
void KxH423::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    const Pattern link = LinkPattern();
    state = kxClosedState;
    // The query has come back round a loop of lines; answering closed here ends the recursion.
    if (m_propagationGuard != kFreeGuard) return;
    GuardScope scope(m_propagationGuard, terminal);
    // Terminals count from 1, ports from 0.
    const int i = terminal - 1;
    const bool vented = m_ventState == 1;
    const auto own = [&](int k) { return m_ports[k]->IsClosed() ? kxClosedState : kxOpenState; };
    const auto beyond = [&](int k) { return LinkState(*m_ports[k]); };
    if ((link.A() || vented) && i == vent) state = own(vent);
    if ((link.B() || (link.D() && m_reverse) || (vented && m_lowPressure && m_reverse)) && i == pressure)
        state = own(pressure);
    if ((link.C() || (link.D() && m_reverse) || (link.G() && !vented) || (vented && m_reverse)) && i == tank)
        state = own(tank);
    if (link.E() || (link.G() && !vented) || (vented && m_reverse && !m_lowPressure)) {
        if (i == vent) state = beyond(pressure);
        if (i == pressure) state = beyond(vent);
    }
    if (link.F()) {
        if (i == vent) state = beyond(tank);
        if (i == tank) state = beyond(vent);
    }
    if ((link.D() && !m_reverse) || (vented && !m_reverse)) {
        if (i == pressure) state = beyond(tank);
        if (i == tank) state = beyond(pressure);
    }
}
