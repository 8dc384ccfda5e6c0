// The flow control valve metering a cylinder, end to end: power unit P -> lever valve P, lever valve
// T -> power unit T, lever valve A -> the cylinder's cap end, the rod end -> flow control valve ->
// lever valve B, through the real calculator and the built modules; or the valve in the cap end's
// line, metering the oil in. The unit's relief is turned down to its lowest 200 psi, so that the
// needle, closing, soon asks for more than the unit gives.
// And the needle's drop for the flow through it, on one unit's line and, for a flow beyond one pump,
// fed by two units and sharing their flow with a second valve.
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <cmath>
#include <map>

namespace {

using valvetest::Register;

constexpr int kLeverP = 1;
constexpr int kLeverT = 2;
constexpr int kLeverB = 3;
constexpr int kLeverA = 4;
// The lever's positions: P to A (extending), centred, P to B (retracting).
constexpr double kExtend = 0.0;
constexpr double kRetract = 2.0;
constexpr int kOutlet = 1;
constexpr int kInlet = 2;
using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;
constexpr double kInitialOpening = 20.0;
// The unit's relief knob as made, and where it gives 200 psi.
constexpr double kUnitKnob = static_cast<double>(71.428574f);
constexpr double kLowestUnitKnob = 0.0;
// The whole pump flow into the 3.81-cm cylinder's cap end (11.40 cm²) moves the rod at this speed;
// into its rod end, this much faster.
constexpr double kFullSpeed = 3.4 * 1000.0 / 60.0 / 11.400918279693698 * 10.0;
constexpr double kAreaRatio = 1.2141166433870576;

class MeterOut : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH417.so", "KxH447.so", "KxH420.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // Where the valve stands: in the rod end's line, the rod end's flow entering its inlet and
    // leaving at its outlet towards the lever valve, or hosed the other way round; or in the cap
    // end's line, the lever valve's oil entering its inlet.
    enum class Metering { out, outReversed, in };

    void Build(Metering metering) {
        KxCOMObject& unit = Add("KxH414");
        m_lever = &Add("KxH417");
        m_cylinder = &Add("KxH447");
        m_valve = &Add("KxH420");
        Hose(unit, kUnitPressure, *m_lever, kLeverP);
        Hose(*m_lever, kLeverT, unit, kUnitReturn);
        if (metering == Metering::in) {
            Hose(*m_lever, kLeverA, *m_valve, kInlet);
            Hose(*m_valve, kOutlet, *m_cylinder, kCapEndPort);
            Hose(*m_cylinder, kRodEndPort, *m_lever, kLeverB);
        } else {
            const bool forward = metering == Metering::out;
            Hose(*m_lever, kLeverA, *m_cylinder, kCapEndPort);
            Hose(*m_cylinder, kRodEndPort, *m_valve, forward ? kInlet : kOutlet);
            Hose(*m_valve, forward ? kOutlet : kInlet, *m_lever, kLeverB);
        }
        SetStateValue(unit, kUnitKnob, kLowestUnitKnob);
        SwitchUnitOn();
        Start();
    }

    double Rod() { return Quantity(*m_cylinder, kxRodPositionValue, kRod); }

    // With the calculator held: the lever moved.
    void MoveLever(double to) { SetLeverPosition(*m_lever, to); }

    // With the calculator held: the needle set.
    void SetOpening(double percent) {
        SetStateValue(*m_valve, m_opening, percent);
        m_opening = percent;
    }

    // Runs the rod fully the other way, then with the lever at the position, and answers its speed
    // in mm/s over the middle of the stroke, in simulated time; the calculator is left held at the
    // end.
    double StrokeSpeed(double lever) {
        const bool extending = lever == kExtend;
        MoveLever(extending ? kRetract : kExtend);
        Resume();
        EXPECT_TRUE(PauseWhen([&] { return Rod() == (extending ? 0.0 : kStroke); }, kLongBoundMs))
            << "at its start: " << Rod();
        MoveLever(lever);
        Resume();
        // The part of the stroke run so far.
        const auto run = [&] { return extending ? Rod() / kStroke : 1.0 - Rod() / kStroke; };
        // A nearly shut needle makes the stroke long in simulated time, and a loaded machine runs fewer
        // cycles a second: the bound is the long one.
        EXPECT_TRUE(PauseWhen([&] { return run() > 0.2; }, kLongBoundMs));
        const double from = run();
        const uint64_t start = SimulatedTime();
        m_needleFlow = FlowOut(*m_valve, kOutlet);
        Resume();
        EXPECT_TRUE(PauseWhen([&] { return run() > 0.5; }, kLongBoundMs));
        return (run() - from) * kStroke * 1000.0 / static_cast<double>(SimulatedTime() - start);
    }
    double ExtensionSpeed() { return StrokeSpeed(kExtend); }

    KxCOMObject* m_lever = nullptr;
    KxCOMObject* m_cylinder = nullptr;
    KxCOMObject* m_valve = nullptr;
    double m_opening = kInitialOpening;
    // The flow leaving the valve's outlet during the last extension.
    double m_needleFlow = 0.0;
};

// Extending, the rod end's oil leaves through the needle alone: at 20 % the needle passes the pump's
// whole flow, at 3 % and 1 % it holds the rod end back against the unit's 200 psi.
TEST_F(MeterOut, TheCylinderSlowsAsTheNeedleCloses) {
    Build(Metering::out);
    ASSERT_TRUE(PauseWhen([] { return true; }));
    std::map<double, double> speeds;
    std::map<double, double> flows;
    for (double opening : {20.0, 3.0, 1.0}) {
        SetOpening(opening);
        speeds[opening] = ExtensionSpeed();
        flows[opening] = m_needleFlow;
    }
    EXPECT_NEAR(speeds[20.0], kFullSpeed, 0.02 * kFullSpeed) << "the needle at 20 % holds nothing back";
    EXPECT_LT(speeds[3.0], 0.9 * speeds[20.0]);
    EXPECT_LT(speeds[1.0], 0.7 * speeds[3.0]);
    for (double opening : {20.0, 3.0, 1.0})
        EXPECT_NEAR(flows[opening] / speeds[opening], flows[20.0] / speeds[20.0],
                    0.02 * flows[20.0] / speeds[20.0])
            << "the needle carries the rod end's flow at " << opening << " %";
    Resume();
}

// Hosed the other way, the rod end's oil enters at the outlet and returns through the check path: the
// needle, nearly closed, no longer holds the cylinder back.
TEST_F(MeterOut, HosedTheOtherWayTheFlowPassesTheCheckPath) {
    Build(Metering::outReversed);
    ASSERT_TRUE(PauseWhen([] { return true; }));
    SetOpening(1.0);
    EXPECT_NEAR(ExtensionSpeed(), kFullSpeed, 0.02 * kFullSpeed);
    EXPECT_LT(m_needleFlow, -2.0) << "the rod end's flow enters at the outlet";
    Resume();
}

using MeterIn = MeterOut;

// In the cap end's line the needle at 1 % holds the pump's oil back against the unit's 200 psi: the
// rod extends slowly; the cap end's oil comes back through the check path, and the rod retracts at
// the speed the pump's whole flow into the rod end gives.
TEST_F(MeterIn, TheRodExtendsSlowlyAndRetractsAtFullSpeed) {
    Build(Metering::in);
    ASSERT_TRUE(PauseWhen([] { return true; }));
    SetOpening(1.0);
    EXPECT_LT(ExtensionSpeed(), 0.6 * kFullSpeed);
    EXPECT_GT(m_needleFlow, 0.5) << "the needle feeds the cap end";
    EXPECT_NEAR(StrokeSpeed(kRetract), kAreaRatio * kFullSpeed, 0.02 * kAreaRatio * kFullSpeed);
    EXPECT_LT(m_needleFlow, -2.0) << "the cap end's oil leaves through the valve's inlet";
    Resume();
}

// The needle's drop for a flow Q through an opening r: (0.6604 Q^2 + 0.4164 Q) / r.
double NeedleDrop(double flow, double opening) {
    return (0.6604 * flow * flow + 0.4164 * flow) / opening;
}

constexpr double kHose = 2.778;
constexpr double kPumpFlow = 3.4;
constexpr int kSidePort = 1;

struct NeedleCase {
    // The valve's opening in percent.
    double opening;
    // Fed by two units through a manifold and sharing their flow with a second valve, whose opening
    // leaves this one the flow below; else alone on one unit's line.
    bool shared;
    double flow;
    double drop;
};

std::ostream& operator<<(std::ostream& out, const NeedleCase& c) {
    return out << c.opening << " %" << (c.shared ? " shared" : "");
}

class NeedleLaw : public valvetest::ValveCircuit, public testing::WithParamInterface<NeedleCase> {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH420.so", "KxH489.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }
};

TEST_P(NeedleLaw, TheNeedleDropsTheSquareLawForItsFlow) {
    const NeedleCase& c = GetParam();
    KxCOMObject& first = Add("KxH414");
    KxCOMObject& valve = Add("KxH420");
    if (c.shared) {
        // Both units into one manifold, each valve from it into a second manifold that returns to
        // the first unit. The other valve takes the rest of the two pumps' flow at the drop this one
        // needs, its hoses carrying their own flow.
        KxCOMObject& second = Add("KxH414");
        KxCOMObject& other = Add("KxH420");
        KxCOMObject& from = Add("KxH489");
        KxCOMObject& to = Add("KxH489");
        Hose(first, kUnitPressure, from, kSidePort);
        Hose(second, kUnitPressure, from, 2);
        Hose(from, 3, valve, kInlet);
        Hose(valve, kOutlet, to, 2);
        Hose(from, 4, other, kInlet);
        Hose(other, kOutlet, to, 3);
        Hose(to, kSidePort, first, kUnitReturn);
        const double rest = 2 * kPumpFlow - c.flow;
        const double otherOpening = NeedleDrop(rest, 1.0) / (c.drop + 2 * kHose * (c.flow - rest));
        SetStateValue(other, kInitialOpening, 100.0 * otherOpening);
        SwitchUnitOn();
        m_unit = &first;
    } else {
        Hose(first, kUnitPressure, valve, kInlet);
        Hose(valve, kOutlet, first, kUnitReturn);
    }
    if (c.opening != kInitialOpening) SetStateValue(valve, kInitialOpening, c.opening);
    SwitchUnitOn();
    Start();

    const auto flow = [&] { return FlowOut(valve, kOutlet); };
    // The units' relief valves leak a little below their setting.
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(flow() - c.flow) < 0.02; })) << flow();
    const double drop = Solved(valve, kInlet, 0) - Solved(valve, kOutlet, 0);
    EXPECT_NEAR(drop, NeedleDrop(flow(), c.opening / 100.0), 1e-6 * drop);
    EXPECT_NEAR(drop, c.drop, 0.01 * c.drop);
    Resume();
}

INSTANTIATE_TEST_SUITE_P(Openings, NeedleLaw,
                         testing::Values(
                             // The needle at 0.2 under 50 psi passes about 3.59 L/min.
                             NeedleCase{20.0, true, 3.59, 50.0},
                             // The pump's whole flow at 20 % and at 5 %.
                             NeedleCase{20.0, false, kPumpFlow, 45.25},
                             NeedleCase{5.0, false, kPumpFlow, 181.0}));

// The tachometer page's circuit: power unit P -> the needle's inlet, its outlet -> the motor's B port,
// the motor's A port -> the unit's R port. The needle holds the flow back only where passing the
// pump's whole flow would cost more than the unit's relief setting: at the unit's 700 psi the motor
// turns as fast at 2 % as at 10 %; with the relief turned down to 200 psi first, it slows to about
// half.
struct TachometerPage {
    double unitKnob;
    // The speed at 2 % over the speed at 10 %, within 0.05.
    double ratio;
};

std::ostream& operator<<(std::ostream& out, const TachometerPage& c) {
    return out << "unit knob " << c.unitKnob;
}

class NeedleMotor : public valvetest::ValveCircuit, public testing::WithParamInterface<TachometerPage> {
protected:
    static constexpr int kMotorA = 1;
    static constexpr int kMotorB = 2;
    static constexpr UINT kFlywheel = 4;

    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH420.so", "KxH450.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // Runs until the speed stays put; held there.
    double SteadySpeed() {
        double previous = -1.0;
        const bool steady = PauseWhen([&] {
            const double now = Quantity(*m_motor, kxShaftSpeedValue, kFlywheel);
            const bool same = now > 0.0 && std::fabs(now - previous) < 1e-6;
            previous = now;
            return same;
        });
        EXPECT_TRUE(steady) << "the speed settles: " << previous;
        return previous;
    }

    KxCOMObject* m_motor = nullptr;
};

TEST_P(NeedleMotor, AsTheTachometerPageSaysTheMotorSlowsWithTheNeedleOnceTheUnitIsTurnedDown) {
    m_motor = &Add("KxH450");
    KxCOMObject& needle = NeedleLoop(*m_motor, kMotorB, kMotorA, GetParam().unitKnob);
    SetStateValue(needle, kInitialOpening, 10.0);
    SwitchUnitOn();
    Start();
    const double open = SteadySpeed();
    SetStateValue(needle, 10.0, 2.0);
    const uint64_t turnedAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > turnedAt + 20 * kTick; }));
    Resume();
    const double closed = SteadySpeed();
    EXPECT_NEAR(closed / open, GetParam().ratio, 0.05) << open << " then " << closed << " r/min";
    Resume();
}

INSTANTIATE_TEST_SUITE_P(UnitSettings, NeedleMotor,
                         testing::Values(TachometerPage{kUnitKnob, 1.0},
                                         TachometerPage{kLowestUnitKnob, 0.5}));

} // namespace
