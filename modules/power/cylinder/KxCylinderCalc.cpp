// The cylinder in the fluid network: numbering of its two ports, the state it passes on, its rows,
// the rod's motion and the time step that lands the rod on a stop or a switching point.
#include "KxCylinderModel.h"
#include "KxShaft.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/parts/KxTerminalMagnetic.h"
#include "framework/parts/KxTerminalVirtual.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace kxhyd;

namespace {

constexpr double kMagnetReference = 130.0;
// The rod-end cam's distance from the cylinder's origin at zero extension.
constexpr double kCamReference = 98.0;
// psi × cm² per newton.
constexpr double kForceUnit = 1.45;
// The load device's spring: linear up to the knee, progressive beyond.
constexpr double kKneePosition = 54.0;
constexpr double kKneeForce = 3999.996;
constexpr double kSpringA = 18.83;
constexpr double kSpringB = -1959.44;
constexpr double kSpringC = 54901.476;
constexpr double kDeadBand = 0.0001;
constexpr double kResidualSnap = 1e-10;
constexpr double kLimitChange = 0.1;
constexpr double kStopSnap = 0.1;
constexpr double kIntegrateStandstill = 0.03;
constexpr double kTimeStepStandstill = 0.01;
constexpr double kFastFlow = -0.5;
// Moving flag of a coupled rod: a redraw per millimetre of travel.
constexpr double kVisibleTravel = 1.0;
// cm/min × ms → mm; L/min over cm² → cm/min.
constexpr double kTravelUnit = 6000.0;
constexpr double kSpeedUnit = 1000.0;

bool IsNearlyEqual(double a, double b, double tolerance) {
    return a - tolerance < b && b < a + tolerance;
}

double Snapped(double value) {
    return std::fabs(value) < kDeadBand ? 0.0 : value;
}

// The state the partner at a linked port sees beyond it; a live line when it does not say.
int LinkStateOf(KxTerminal& port) {
    int state = kxFedState;
    port.GetLinkState(state);
    return state;
}

// The load device's spring force at a rod position, N.
double SpringForce(double rate, double position) {
    if (position < kKneePosition) return rate * position;
    return kSpringA * position * position + kSpringB * position + kSpringC;
}

// Where the spring balances a net force, mm.
double SpringEquilibrium(double force, double rate) {
    if (!(force > 0.0)) return 0.0;
    if (force < kKneeForce) return force / rate;
    const double c = kSpringC - force;
    const double root = std::sqrt(std::max(0.0, kSpringB * kSpringB - 4.0 * kSpringA * c));
    const double upper = (-kSpringB + root) / (2.0 * kSpringA);
    return upper >= kKneePosition ? upper : (-kSpringB - root) / (2.0 * kSpringA);
}

} // namespace

// Appends rows as the solver reads them: the residual value, and its gradient over all variables.
class KxRowWriter {
public:
    KxRowWriter(size_t variables, KxMatrix& jacobian, KxResidual residual)
        : m_variables(variables), m_jacobian(jacobian), m_residual(residual) {}

    void Add(double value, std::initializer_list<std::pair<int, double>> gradient) {
        AppendRow(&m_jacobian, m_residual, m_variables, value, gradient);
    }

private:
    size_t m_variables;
    KxMatrix& m_jacobian;
    KxResidual m_residual;
};

// The solved values at the two ports, snapped to the dead band.
struct KxCylinderModel::Solved {
    std::array<PortNodes, 2> nodes;
    std::array<double, 2> pressure;
    std::array<double, 2> flow;
};

void KxCylinderModel::ResetNodes(int domain, int& nextNode) {
    KxModelHyd::ResetNodes(domain, nextNode);
    if (!IsFluid(domain)) return;
    m_rod->ResetNodes();
    for (KxKeptLineState& kept : m_lineStates)
        kept.Forget();
}

// Each port has a pressure and a flow of its own: the two flows differ by the area ratio, so the
// framework's two-port numbering, which joins them, does not serve.
void KxCylinderModel::NumberNodes(int domain, int& nextNode) {
    KxEquipment::NumberNodes(domain, nextNode);
    if (!IsFluid(domain) || m_fluidState != kxFedState) return;
    for (auto& port : m_ports) {
        const int pressure = PartnerNode(*port, kxPressureNode);
        port->SetNode(kxPressureNode, pressure != -1 ? pressure : nextNode++);
        const LineFlow line = PartnerFlow(*port);
        port->SetNode(kxFlowNode, line.node != -1 ? line.node : nextNode++);
        port->SetValue(kxFlowSignValue, line.node != -1 ? line.sign : 1.0);
    }
}

// The cylinder feeds its own variables: it marks itself and its lines at the start of every
// renumbering and does not pass on what comes in through a port.
void KxCylinderModel::PropagateState(int domain, int& state, int terminal, int first) {
    if (!IsFluid(domain) || !(first & 0xFF)) return;
    KxEquipment::PropagateState(domain, state, terminal, first);
    m_fluidState = kxFedState;
    for (size_t i = 0; i < m_ports.size(); ++i) {
        if (static_cast<int>(i) + 1 == terminal) continue;
        int pushed = kxFedState;
        m_ports[i]->PropagateState(&pushed, 0);
    }
}

// A moving piston passes on the state beyond the other port; a piston held at a stop answers with
// the closed flag its rows set.
void KxCylinderModel::GetTerminalState(int domain, int& state, int terminal) {
    if (!IsFluid(domain)) {
        KxModelHyd::GetTerminalState(domain, state, terminal);
        return;
    }
    if (m_propagationGuard != kFreeGuard || (terminal != rodEndPort + 1 && terminal != capEndPort + 1))
        return;
    KxTerminalHyd& other = *m_ports[terminal == rodEndPort + 1 ? capEndPort : rodEndPort];
    GuardScope guard(m_propagationGuard, terminal);
    if (m_stopState != moving)
        state = other.IsClosed() ? kxClosedState : kxOpenState;
    else
        other.GetLinkState(state);
}

void KxCylinderModel::Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual,
                               int& iteration) {
    KxModelHyd::Evaluate(domain, x, jacobian, residual, iteration);
    m_newSolution = true;
    if (!IsFluid(domain)) return;
    Solved solved{{NodesOf(*m_ports[rodEndPort]), NodesOf(*m_ports[capEndPort])}, {}, {}};
    if (solved.nodes[rodEndPort].flow == -1) return;
    if (!jacobian) throw pf::InvalidArgException();
    for (size_t i = 0; i < 2; ++i) {
        solved.pressure[i] = Snapped(At(x, solved.nodes[i].pressure));
        solved.flow[i] = Snapped(solved.nodes[i].sign * At(x, solved.nodes[i].flow));
    }
    const double load = LoadForce(solved);
    const double netForce = m_data.capArea * solved.pressure[capEndPort] -
                            GetRodEndArea() * solved.pressure[rodEndPort] - kForceUnit * load;
    KxRowWriter rows(x.size(), *jacobian, residual);
    AppendRows(solved, netForce, rows);
}

// The force the rod's partner puts on it, N; a spring load also moves both limits to where the
// spring balances the piston, so that the rod travels there from either side and stops.
double KxCylinderModel::LoadForce(const Solved& solved) {
    KxCalculHandle partner;
    int partnerTerminal = 0;
    const bool linked = m_rod->GetPartnerCalcul(partner, &partnerTerminal);
    double rate = 0.0;
    if (linked) partner.GetTerminalValue(kxSpringRateValue, partnerTerminal, rate);
    if (!(rate > 0.0)) {
        m_extendLimit = kxcylinder::stroke;
        m_retractLimit = 0.0;
        double force = 0.0;
        if (linked) partner.GetTerminalValue(kxLoadValue, partnerTerminal, force);
        return force;
    }
    const double pushing =
        (m_data.capArea * solved.pressure[capEndPort] - GetRodEndArea() * solved.pressure[rodEndPort]) /
        kForceUnit;
    const double equilibrium = SpringEquilibrium(pushing, rate);
    if (!IsNearlyEqual(m_extendLimit, equilibrium, kLimitChange)) {
        m_extendLimit = std::clamp(equilibrium, 0.0, kxcylinder::stroke);
        m_retractLimit = m_extendLimit;
    }
    return SpringForce(rate, m_rodPosition);
}

void KxCylinderModel::AppendRows(const Solved& solved, double netForce, KxRowWriter& rows) {
    const PortNodes& n0 = solved.nodes[rodEndPort];
    const PortNodes& n1 = solved.nodes[capEndPort];
    const double p0 = solved.pressure[rodEndPort];
    const double q0 = solved.flow[rodEndPort];
    const double q1 = solved.flow[capEndPort];
    const double a1 = m_data.capArea;
    const double a2 = GetRodEndArea();
    const double ratio = m_data.areaRatio;
    const auto forceRow = [&] { rows.Add(netForce, {{n0.pressure, -a2}, {n1.pressure, a1}}); };
    const auto continuityRow = [&] {
        rows.Add(ratio * q0 + q1, {{n0.flow, ratio * n0.sign}, {n1.flow, n1.sign}});
    };
    const double direction = std::fabs(netForce) < kResidualSnap ? 0.0 : netForce;
    // While its rows are written the piston answers as a moving one, and the lines' states it keeps
    // are asked so; other equipment sees only the stop state the rows end with, which counts as a
    // shared change when it differs from the last.
    const int lastStopState = m_stopState;
    m_stopState = moving;
    struct StopStateChange {
        const std::atomic<int>& now;
        int last;
        ~StopStateChange() {
            if (now != last) pf::CountSharedChange();
        }
    } stopStateChange{m_stopState, lastStopState};

    const bool rodEndLinked = m_ports[rodEndPort]->IsLinked();
    const bool capEndLinked = m_ports[capEndPort]->IsLinked();
    if (!rodEndLinked || !capEndLinked) {
        if (rodEndLinked != capEndLinked) {
            AppendOpenPortRow(rodEndLinked ? capEndPort : rodEndPort, solved, rows);
        } else {
            rows.Add(q0, {{n0.flow, n0.sign}});
            rows.Add(p0, {{n0.pressure, 1.0}});
        }
        forceRow();
        continuityRow();
        return;
    }
    // Oil is taken as incompressible: a piston that no power unit reaches on either side has nowhere
    // to send its oil, and held pressures are no power to drive it, so it holds where it stands.
    if (IsTrapped()) {
        AppendStopRows(solved, rows);
        m_stopState = direction >= 0.0 ? heldExtended : heldRetracted;
        return;
    }
    if (direction >= 0.0) {
        if (m_rodPosition == m_extendLimit) {
            AppendStopRows(solved, rows);
            m_stopState = heldExtended;
            return;
        }
        const bool slow = q1 >= kFastFlow;
        const double friction = slow ? m_data.extendSlowFriction : kxcylinder::extendFastFriction;
        const double value = netForce + (slow ? friction * q1 : friction * q1 - m_data.extendFastOffset);
        rows.Add(value, {{n0.pressure, -a2}, {n1.pressure, a1}, {n1.flow, n1.sign * friction}});
        continuityRow();
        return;
    }
    if (m_rodPosition == m_retractLimit) {
        AppendStopRows(solved, rows);
        m_stopState = heldRetracted;
        return;
    }
    const bool slow = q0 >= kFastFlow;
    const double friction = slow ? m_data.retractSlowFriction : kxcylinder::retractFastFriction;
    const double value = -netForce + (slow ? friction * q0 : friction * q0 - m_data.retractFastOffset);
    rows.Add(value, {{n0.pressure, a2}, {n1.pressure, -a1}, {n0.flow, n0.sign * friction}});
    continuityRow();
}

bool KxCylinderModel::IsTrapped() {
    return m_lineStates[rodEndPort].Get(*m_ports[rodEndPort]) != kxFedState &&
           m_lineStates[capEndPort].Get(*m_ports[capEndPort]) != kxFedState;
}

// An unlinked quick-connect port is sealed while the other side is live, and keeps its last
// pressure while the other side is a dead end.
void KxCylinderModel::AppendOpenPortRow(int unlinked, const Solved& solved, KxRowWriter& rows) {
    KxTerminalHydM& port = *m_ports[static_cast<size_t>(unlinked)];
    const PortNodes& nodes = solved.nodes[static_cast<size_t>(unlinked)];
    if (LinkStateOf(*m_ports[static_cast<size_t>(1 - unlinked)]) == kxClosedState) {
        const double held = unlinked == rodEndPort ? m_heldRodEndPressure : m_heldCapEndPressure;
        rows.Add(solved.pressure[static_cast<size_t>(unlinked)] - held, {{nodes.pressure, 1.0}});
        port.SetClosed(0);
        return;
    }
    rows.Add(solved.flow[static_cast<size_t>(unlinked)], {{nodes.flow, nodes.sign}});
    port.SetClosed(1);
}

// At a stop no oil passes either port, unless that port's own side is a dead end, whose pressure is
// then held.
void KxCylinderModel::AppendStopRows(const Solved& solved, KxRowWriter& rows) {
    for (size_t i = 0; i < 2; ++i) {
        const PortNodes& nodes = solved.nodes[i];
        KxTerminalHydM& other = *m_ports[1 - i];
        if (m_lineStates[i].Get(*m_ports[i]) == kxClosedState) {
            const double held = i == rodEndPort ? m_heldRodEndPressure : m_heldCapEndPressure;
            rows.Add(solved.pressure[i] - held, {{nodes.pressure, 1.0}});
            other.SetClosed(0);
        } else {
            rows.Add(solved.flow[i], {{nodes.flow, nodes.sign}});
            other.SetClosed(1);
        }
    }
}

double KxCylinderModel::SpeedOf(double capEndFlow, double rodEndFlow) const {
    return capEndFlow < 0.0 ? -kSpeedUnit * capEndFlow / m_data.capArea
                            : kSpeedUnit * rodEndFlow / GetRodEndArea();
}

// The step ends where the rod reaches its limit or the next switching point of a sensor ahead. A
// landing at or behind the rod (a rod beyond its stroke, a switching point it has passed) would run
// the clock backwards and is ignored.
void KxCylinderModel::AdjustTimeStep(int domain, KxValues x, double& dt) {
    KxModelHyd::AdjustTimeStep(domain, x, dt);
    if (!IsFluid(domain)) return;
    const PortNodes cap = NodesOf(*m_ports[capEndPort]);
    if (cap.flow == -1) return;
    const double q1 = cap.sign * At(x, cap.flow);
    if (std::fabs(q1) < kTimeStepStandstill || m_stopState != moving) return;
    const bool extending = q1 < 0.0;
    double target = extending ? m_extendLimit : m_retractLimit;
    for (const Terminal sensor : {camZone, firstMagnetSlot, secondMagnetSlot}) {
        KxCalculHandle partner;
        int partnerTerminal = 0;
        if (!GetTerminal(sensor)->GetPartnerCalcul(partner, &partnerTerminal)) continue;
        double switching = extending ? 1.0 : -1.0;
        partner.GetTerminalValue(kxSwitchingPointValue, partnerTerminal, switching);
        target = extending ? std::min(target, switching) : std::max(target, switching);
    }
    const double position = m_rodPosition;
    if (target == position) return;
    const PortNodes rodEnd = NodesOf(*m_ports[rodEndPort]);
    const double q0 = rodEnd.flow == -1 ? 0.0 : rodEnd.sign * At(x, rodEnd.flow);
    const double landing = (target - position) * kTravelUnit / SpeedOf(q1, q0);
    if (landing > 0.0 && landing < dt) dt = landing;
}

void KxCylinderModel::Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) {
    if (!IsFluid(domain)) {
        KxModelHyd::Integrate(domain, x, dt, flags, changed);
        return;
    }
    const PortNodes rodEnd = NodesOf(*m_ports[rodEndPort]);
    const PortNodes capEnd = NodesOf(*m_ports[capEndPort]);
    const double previous = m_rodPosition;
    m_previousPosition = previous;
    // A rod dragged by hand since the last step is taken over here.
    double position = m_rod->GetValue(kxRodPositionValue);
    if (rodEnd.pressure != -1 && capEnd.pressure != -1) {
        m_heldRodEndPressure = At(x, rodEnd.pressure);
        m_heldCapEndPressure = At(x, capEnd.pressure);
    }
    const double q0 = rodEnd.flow == -1 ? 0.0 : rodEnd.sign * At(x, rodEnd.flow);
    const double q1 = capEnd.flow == -1 ? 0.0 : capEnd.sign * At(x, capEnd.flow);
    m_rodEndFlow = q0;
    m_capEndFlow = q1;
    double speed = 0.0;
    // A piston its rows held passes no oil of its own: a flow at a port that holds a dead end's
    // pressure does not move it.
    const bool held = m_stopState != moving;
    if (capEnd.flow != -1 && (held || std::fabs(q1) < kIntegrateStandstill)) {
        if (IsNearlyEqual(position, m_extendLimit, kStopSnap))
            position = m_extendLimit;
        else if (IsNearlyEqual(position, m_retractLimit, kStopSnap))
            position = m_retractLimit;
    } else if (capEnd.flow != -1) {
        m_modified.OrValue(kxSolve);
        const double limit = q1 < 0.0 ? m_extendLimit : m_retractLimit;
        if (IsNearlyEqual(position, limit, kStopSnap))
            position = limit;
        else
            speed = SpeedOf(q1, q0);
    }
    if (speed != 0.0) position += speed * dt / kTravelUnit;
    if (position < m_retractLimit && speed < 0.0)
        position = m_retractLimit;
    else if (position > m_extendLimit && speed > 0.0)
        position = m_extendLimit;
    m_rodPosition = position;
    m_rod->SetValue(kxRodPositionValue, position);

    const bool moved = m_rod->IsLinked() ? !IsNearlyEqual(previous, position, kVisibleTravel) : speed != 0.0;
    if (moved) m_modified.SetStateChanged();
    const bool arrived = (m_retractLimit != previous && position == m_retractLimit) ||
                         (m_extendLimit != previous && position == m_extendLimit);
    if (position != previous && arrived) flags |= kxSolve;
    ShowInCutAway();
    KxModelHyd::Integrate(domain, x, dt, flags, changed);
}

void KxCylinderModel::GetTerminalValue(int quantity, int terminal, double& value) {
    switch (quantity) {
    case kxRodPositionValue:
        value = m_rod->GetValue(kxRodPositionValue);
        return;
    case kxMagnetReferenceValue:
        value = kMagnetReference;
        return;
    case kxSwitchingPointValue: {
        const double angle = GetAngle() * std::numbers::pi / 180.0;
        const KxPoint3D origin = GetPosition();
        value = std::fabs(std::sin(angle)) * origin.y + std::fabs(std::cos(angle)) * origin.x +
                (std::cos(angle) + std::sin(angle)) * kCamReference;
        return;
    }
    default:
        KxModelHyd::GetTerminalValue(quantity, terminal, value);
    }
}
