// The motor in the fluid network: the pressure-flow relation between its ports (free or braked),
// the rows of an unlinked port, the speed the solved flow gives, and the flywheel's turn.
#include "KxCutViewH450.h"
#include "KxFlyWheel.h"
#include "KxH450.h"

#include "framework/cutview/KxCutViewHolder.h"
#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"

#include <cmath>

using namespace kxhyd;

namespace {

// Free motor: the pressure drop is kDropLinear q − kDropSquare q² psi.
constexpr double kDropLinear = 25.641;
constexpr double kDropSquare = 2.5627;
// Held flywheel: psi per L/min.
constexpr double kBrakedDrop = 5000.0;
// Speed in r/min: kSpeedLinear q ± kSpeedSquare q², odd in q.
constexpr double kSpeedLinear = 430.76;
constexpr double kSpeedSquare = 40.531;
// A flow variable smaller than this turns nothing.
constexpr double kStandstillFlow = 0.2;
// A solved pressure below this is no state the motor can be in: the network is rebuilt.
constexpr double kLowestPressure = -0.001;
// r/min × ms → revolutions.
constexpr double kMinuteInMs = 60000.0;
constexpr double kFlywheelTurn = 360.0;

double SpeedOf(double flow) {
    return flow > 0.0 ? kSpeedLinear * flow + kSpeedSquare * flow * flow
                      : kSpeedLinear * flow - kSpeedSquare * flow * flow;
}

} // namespace

void KxH450::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) {
    KxModelHyd::Evaluate(domain, x, jacobian, residual, iteration);
    if (!IsFluid(domain)) return;
    const PortNodes a = NodesOf(*m_ports[portA]);
    const PortNodes b = NodesOf(*m_ports[portB]);
    if (a.flow == -1) return;
    const size_t n = x.size();
    const double qA = a.sign * At(x, a.flow);
    const double qB = b.sign * At(x, b.flow);
    const double pA = At(x, a.pressure);
    const double pB = At(x, b.pressure);

    // An unlinked port is sealed while the other side is live, and holds its last pressure while the
    // other side is a dead end.
    const PortNodes nodes[2] = {a, b};
    const double solved[2][2] = {{pA, qA}, {pB, qB}};
    for (size_t i = 0; i < 2; ++i) {
        KxTerminalHydM& port = *m_ports[i];
        if (port.IsLinked()) continue;
        if (LinkState(*m_ports[1 - i]) == kxClosedState) {
            AppendRow(jacobian, residual, n, solved[i][0] - m_storedPressure[i], {{nodes[i].pressure, 1.0}});
            port.SetClosed(0);
        } else {
            AppendRow(jacobian, residual, n, solved[i][1], {{nodes[i].flow, nodes[i].sign}});
            port.SetClosed(1);
        }
    }

    // The relation is written from the port the oil enters by to the one it leaves by, in the flow
    // leaving; at a standstill from B to A.
    const bool outOfB = qB > 0.0;
    const PortNodes& in = outOfB ? a : b;
    const PortNodes& out = outOfB ? b : a;
    const double q = outOfB ? qB : qA;
    const double dp = outOfB ? pA - pB : pB - pA;
    if (m_flywheel->IsHeld())
        AppendRow(jacobian, residual, n, dp - kBrakedDrop * q,
                  {{in.pressure, 1.0}, {out.pressure, -1.0}, {out.flow, -kBrakedDrop * out.sign}});
    else
        AppendRow(jacobian, residual, n, dp + kDropSquare * q * q - kDropLinear * q,
                  {{in.pressure, 1.0},
                   {out.pressure, -1.0},
                   {out.flow, (2.0 * kDropSquare * q - kDropLinear) * out.sign}});
    if (a.flow != b.flow) AppendRow(jacobian, residual, n, qA + qB, {{a.flow, a.sign}, {b.flow, b.sign}});
}

void KxH450::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) return;
    const PortNodes a = NodesOf(*m_ports[portA]);
    const PortNodes b = NodesOf(*m_ports[portB]);
    const double pA = a.pressure == -1 ? 0.0 : At(x, a.pressure);
    const double pB = b.pressure == -1 ? 0.0 : At(x, b.pressure);
    m_storedPressure[portA] = pA;
    m_storedPressure[portB] = pB;
    if (pA < kLowestPressure || pB < kLowestPressure) {
        flags |= kxRebuild;
        KxModelHyd::Integrate(domain, x, dt, flags, changed);
        return;
    }
    double speed = 0.0;
    if (a.flow != -1) {
        const double u = At(x, a.flow);
        if (std::fabs(u) >= kStandstillFlow) speed = SpeedOf(a.sign * u);
    }
    const double previous = m_speed.exchange(speed);
    m_stepRevolutions = std::fabs(dt * speed / kMinuteInMs);
    m_flywheel->SetValue(kxShaftSpeedValue, speed);
    if (speed != 0.0 || previous != 0.0) SetStateChanged();
    const double angle = std::fmod(m_flywheelAngle + speed * kFlywheelTurn * dt / kMinuteInMs, kFlywheelTurn);
    m_flywheelAngle = angle;
    m_flywheel->SetRotation(angle);
    if (auto* view = m_cutAway.Shown<KxCutViewH450>()) {
        view->SetPressure1(KxWholePsi(pA));
        view->SetPressure2(KxWholePsi(pB));
        view->SetFlow(static_cast<float>(FlowOut(*m_ports[portA], x)));
        view->SetSpeed(static_cast<float>(speed));
        view->SetDataChanged(true);
    }
    KxModelHyd::Integrate(domain, x, dt, flags, changed);
}

void KxH450::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity == kxRevolutionsValue) {
        value = m_stepRevolutions;
        return;
    }
    KxModelHyd::GetTerminalValue(quantity, terminal, value);
}

// The state beyond the motor seen from one port is the state beyond the other; asked for another
// terminal the motor answers what lies beyond port B.
void KxH450::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain) || m_propagationGuard != kFreeGuard) return;
    GuardScope guard(m_propagationGuard, terminal);
    for (int i = portA; i <= portB; ++i)
        if (i + 1 != terminal) m_ports[static_cast<size_t>(i)]->GetLinkState(state);
}
