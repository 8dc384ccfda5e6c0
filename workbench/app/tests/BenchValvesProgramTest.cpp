// The valves on the running bench, each in its circuit built with the mouse: the lever valve driving
// a cylinder, the flow control valve metering that cylinder's rod end, the relief valve on the
// unit's line, the pressure-compensated flow control valve against that relief valve as its load,
// and the check valve against the unit. Each circuit runs through the real calculator on the real
// clock, is saved, reopened and runs the same.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"

#include <QTest>

#include <cmath>
#include <initializer_list>
#include <optional>

namespace benchtest::bench_valves {
namespace {

using hydraulic::kReliefP;
using hydraulic::kReliefScrew;
using hydraulic::kReliefT;
using hydraulic::kSequenceD;
using hydraulic::kSequenceP;
using hydraulic::kSequenceS;

// The placing commands of the flow control, pressure-compensated flow control and check valves,
// their ports and knobs.
constexpr UINT kFlowValveCommand = 40000;
constexpr UINT kCompensatedValveCommand = 40038;
constexpr UINT kCheckValveCommand = 40039;
constexpr int kFlowOutlet = 1;
constexpr int kFlowInlet = 2;
constexpr int kCompensatedInlet = 1;
constexpr int kCompensatedOutlet = 2;
constexpr int kCheckOutlet = 1;
constexpr int kCheckInlet = 2;
constexpr UINT kValveKnob = 3;
// The hydraulic motor's ports and flywheel.
constexpr int kMotorA = 1;
constexpr int kMotorB = 2;
constexpr int kFlywheel = 4;
// The pressure reducing and sequence valves' commands, ports and knobs.
constexpr UINT kReducingValveCommand = 40009;
constexpr UINT kSequenceValveCommand = 40037;
constexpr int kReducingP = 1;
constexpr int kReducingT = 2;
constexpr int kReducingR = 3;
constexpr UINT kThreePortKnob = 4;
// The 2.54-cm cylinder.
constexpr UINT kSmallCylinderCommand = 40010;
// The 3.81-cm cylinder's stroke.
constexpr double kStroke = 101.6;
// The relief valve's screw at 5 % passes the pump's flow at 95 psi; each hose drops 2.778 psi per
// L/min of the 3.4 L/min.
constexpr double kReliefDrop = 95.0;
constexpr double kHoseResistance = 2.778;
constexpr double kPumpFlow = 3.4;
constexpr double kReliefReading = 114.0;
// The open check valve drops 3.4596 psi per L/min.
constexpr double kCheckResistance = 3.4596;
// The hose's context menu command.
constexpr UINT kHoseDelete = 42001;
// The rod end's flow while the pump's whole flow extends the 3.81-cm cylinder.
constexpr double kRodEndFlow = kPumpFlow / 1.2141166433870576;

const KxPoint3D kFlowValveSpot(650.0, 5850.0, 0.0, 1.0);
const KxPoint3D kLoadSpot(700.0, 6100.0, 0.0, 1.0);
const KxPoint3D kSecondCylinderSpot(300.0, 6300.0, 0.0, 1.0);
const KxPoint3D kReturnsSpot(700.0, 6250.0, 0.0, 1.0);
const KxPoint3D kTankSpot(700.0, 5800.0, 0.0, 1.0);

class BenchValves : public BenchProgram {
protected:
    BenchValves()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH423.so",
                        "KxH447.so", "KxH420.so", "KxH438.so", "KxH441.so", "KxH426.so", "KxH435.so",
                        "KxH444.so", "KxH450.so"}) {}

    // The unit on the floor, the work bench, the gauge at the front of its top and the valve beside
    // the gauge, seen from the front.
    void SetUpBench(UINT valveCommand) {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_gauge = PlaceOnTable(kGaugeCommand, m_table, kGaugeSpot.x, kGaugeSpot.y);
        m_valve = PlaceOnTable(valveCommand, m_table, kValveSpot.x, kValveSpot.y);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_gauge.GetUnknown() &&
                    m_valve.GetUnknown());
    }

    // The components of the reopened bench: the unit, the table, and the table's children in the
    // order they were put on it.
    void FindReopened(QuorDoc& document, std::initializer_list<KxCOMObject*> onTable) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        int index = 0;
        for (KxCOMObject* component : onTable) {
            *component = KxCOMObject();
            m_table.GetChild(index++, *component);
            ASSERT_TRUE(component->GetUnknown()) << "child " << index - 1 << " of the table";
        }
    }

    double Reading() const { return Pressure(m_gauge, kGaugePort1); }

    // Hoses made with the mouse, one from each port to the other.
    struct HoseEnds {
        const KxCOMObject& from;
        int fromPort;
        const KxCOMObject& to;
        int toPort;
    };
    void ConnectHoses(std::initializer_list<HoseEnds> hoses) {
        for (const HoseEnds& hose : hoses)
            ASSERT_TRUE(ConnectHose(hose.from, hose.fromPort, hose.to, hose.toPort).GetUnknown())
                << hose.fromPort << " -> " << hose.toPort;
    }

    // The flow a hose carries from its first end to its second, by the drop the calculator solved
    // along it.
    static double Flow(const KxCOMObject& hose) {
        const HoseState state = ReadHose(hose);
        return (state.pressures[0] - state.pressures[1]) / kHoseResistance;
    }

    // Where a part of a component shows, near the component; nullopt when it does not.
    std::optional<QPoint> PartAt(const KxCOMObject& component, UINT part) const {
        const std::map<KxUIntArray, QPoint> parts =
            PartsShown(component, ScreenBox(component, 90.0, 160.0), 3);
        const auto found = parts.find(Names({part}));
        if (found == parts.end()) return std::nullopt;
        return found->second;
    }

    // Finds a knob of a component by a scan and keeps where it stands in the world. Every pick of a
    // scan draws the whole bench: a scan before the hoses are led takes a fraction of one after.
    // Answers where it shows now.
    std::optional<QPoint> LocateKnob(const KxCOMObject& component, UINT knob) {
        const std::optional<QPoint> at = PartAt(component, knob);
        const std::optional<KxPoint3D> world = at ? WorldAt(*at) : std::nullopt;
        if (world) m_knobs[{component.GetUnknown(), knob}] = *world;
        return at;
    }

    // A knob of a component turned by typing its percent into its setting dialog; then the user
    // is back on the view. The knob is looked for where it was found before, else by a scan.
    void TurnKnob(const KxCOMObject& component, UINT knob, int percent) {
        const auto located = m_knobs.find({component.GetUnknown(), knob});
        std::optional<QPoint> at;
        if (located != m_knobs.end()) at = FindNear(component, Names({knob}), Project(located->second), 12);
        if (!at) at = LocateKnob(component, knob);
        ASSERT_TRUE(at) << "the knob does not show";
        ASSERT_TRUE(SetKnob(*at, percent));
        FocusView();
    }

    // Where the knobs were found, by component and knob.
    std::map<std::pair<IUnknown*, UINT>, KxPoint3D> m_knobs;

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_gauge;
    KxCOMObject m_valve;
};

class BenchLeverCircuit : public BenchValves {
protected:
    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    int LeverPosition() const { return BenchProgram::LeverPosition(m_valve); }

    void LocateLever() {
        const std::optional<KxPoint3D> lever = BenchProgram::LocateLever(m_valve);
        ASSERT_TRUE(lever) << "the lever does not show";
        m_lever = *lever;
    }

    // The cylinder on the table and the five hoses: power unit P -> gauge -> lever valve P, valve T
    // -> unit T, valve A -> cap end, valve B -> rod end.
    void BuildCircuit() {
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        ASSERT_TRUE(m_cylinder.GetUnknown());
        LocateLever();
        ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                      {m_gauge, kGaugePort2, m_valve, kLeverP},
                      {m_valve, kLeverT, m_unit, kUnitReturnPort},
                      {m_valve, kLeverA, m_cylinder, kCapEndPort},
                      {m_valve, kLeverB, m_cylinder, kRodEndPort}});
    }

    QPoint LeverSide(int position) const { return BenchProgram::LeverSide(m_valve, m_lever, position); }

    void Tilt(int position) { TiltLever(m_valve, m_lever, position); }

    // The lever led to a side and held there: the button stays down.
    void Hold(int position) {
        const auto at = FindNear(m_valve, Names({kLever}), Project(m_lever));
        ASSERT_TRUE(at) << "the lever does not show";
        Move(*at);
        Press(*at);
        Glide(*at, LeverSide(position));
        EXPECT_EQ(LeverPosition(), position);
    }

    // The highest point of the lever that the view shows, its rod's top: from where the lever shows,
    // on to the neighbouring point where the lever shows higher up, as long as there is one.
    std::optional<QPoint> TopOfLever() const {
        std::optional<QPoint> top = FindNear(m_valve, Names({kLever}), Project(m_lever));
        if (!top) return std::nullopt;
        const auto height = [&](QPoint at) -> std::optional<double> {
            if (!Shows(at, m_valve, Names({kLever}))) return std::nullopt;
            const std::optional<KxPoint3D> world = WorldAt(at);
            return world ? std::optional<double>(world->z) : std::nullopt;
        };
        std::optional<double> best = height(*top);
        if (!best) return std::nullopt;
        for (bool climbed = true; climbed;) {
            climbed = false;
            const QPoint from = *top;
            for (const QPoint step : {QPoint(0, -2), QPoint(-2, -2), QPoint(2, -2), QPoint(-2, 0), QPoint(2, 0),
                                      QPoint(0, 2), QPoint(-2, 2), QPoint(2, 2)}) {
                const std::optional<double> there = height(from + step);
                if (!there || *there <= *best) continue;
                best = there;
                top = from + step;
                climbed = true;
            }
        }
        return top;
    }

    // A click on the lever: let go without the control key, it springs back to the centre.
    void Centre() {
        const auto at = FindNear(m_valve, Names({kLever}), Project(m_lever));
        ASSERT_TRUE(at) << "the lever does not show";
        Click(*at);
        EXPECT_EQ(LeverPosition(), kCentred);
    }

    // The rod stays where it is: the gauge holds the setting and, a while later, the rod has not
    // moved.
    void ExpectStopped() {
        EXPECT_TRUE(WaitFor([&] { return std::fabs(Reading() - kDefaultSetting) < 1.0; }))
            << "centred, the valve blocks the line: " << Reading();
        const double stopped = Rod();
        // Over calculator steps, not a stretch of the clock, which a loaded machine may fill with none.
        EXPECT_TRUE(Keeps([&] { return Rod() == stopped; }))
            << "the rod stays: " << Rod() << " from " << stopped;
    }

    // Retracts fully, extends half way and stops, extends to its stop, where the gauge reads the
    // unit's setting, and retracts again.
    void Run() {
        Tilt(kRetracting);
        ASSERT_TRUE(WaitFor([&] { return Rod() == 0.0; })) << "retracted: " << Rod();
        Tilt(kExtending);
        ASSERT_TRUE(WaitFor([&] { return Rod() > 0.3 * kStroke; })) << "extending: " << Rod();
        Centre();
        ExpectStopped();
        Tilt(kExtending);
        EXPECT_TRUE(WaitFor([&] { return Rod() == kStroke && std::fabs(Reading() - kDefaultSetting) < 1.0; }))
            << "stalled at the end of its stroke: rod " << Rod() << ", gauge " << Reading();
        Tilt(kRetracting);
        EXPECT_TRUE(WaitFor([&] { return Rod() < 0.7 * kStroke; })) << "retracting: " << Rod();
        Centre();
        ExpectStopped();
    }

    // Retracts the rod, lets it extend and answers the flow the hose carries once the rod is a
    // fifth of the way out, read from one solution.
    double ExtensionFlow(const KxCOMObject& hose) {
        Tilt(kRetracting);
        EXPECT_TRUE(WaitFor([&] { return Rod() == 0.0; })) << "retracted: " << Rod();
        Tilt(kExtending);
        EXPECT_TRUE(WaitFor([&] { return Rod() > 0.2 * kStroke; })) << "extending: " << Rod();
        double flow = 0.0;
        Paused([&] {
            EXPECT_LT(Rod(), kStroke) << "still moving";
            flow = Flow(hose);
        });
        return flow;
    }

    // The unit turned down to its lowest 200 psi; the lever valve driving the cylinder, its rod end
    // returning through the flow control valve, which the rod end's line enters at the port named.
    void BuildMeterOut(int rodEndTo) {
        SetUpBench(kLeverValveCommand);
        SetUnitKnob(m_unit, 0);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        m_needle = PlaceOnTable(kFlowValveCommand, m_table, kFlowValveSpot.x, kFlowValveSpot.y);
        ASSERT_TRUE(m_cylinder.GetUnknown() && m_needle.GetUnknown());
        LocateLever();
        ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                      {m_gauge, kGaugePort2, m_valve, kLeverP},
                      {m_valve, kLeverT, m_unit, kUnitReturnPort},
                      {m_valve, kLeverA, m_cylinder, kCapEndPort},
                      {m_cylinder, kRodEndPort, m_needle, rodEndTo},
                      {m_needle, rodEndTo == kFlowInlet ? kFlowOutlet : kFlowInlet, m_valve, kLeverB}});
    }

    // The flow on the rod end's line while the rod extends, after a save and a reopening when asked.
    double MeteredFlow(int rodEndTo) { return ExtensionFlow(LinkAt(m_needle, rodEndTo)); }
    void SaveAndReopen(const std::string& name) {
        Save(name);
        FindReopened(Reopen(), {&m_gauge, &m_valve, &m_cylinder, &m_needle});
        LookAtFront(kOverview, kOverviewDistance);
    }

    KxCOMObject m_cylinder;
    KxCOMObject m_needle;
    KxPoint3D m_lever;
};

TEST_F(BenchLeverCircuit, TheLeverMovedWithTheMouseExtendsRetractsAndStopsTheCylinderAlsoAfterReopening) {
    SetUpBench(kLeverValveCommand);
    BuildCircuit();
    ToggleSwitch(m_unit);
    Run();
    Shoot("lever-circuit");

    Save("lever.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve, &m_cylinder});
    LookAtFront(kOverview, kOverviewDistance);
    EXPECT_EQ(LeverPosition(), kCentred);
    Run();
}

// The lever pressed at the very top of its rod, where the tip names it, and led a short way, as far as
// a press at its foot is led: it tilts that way as well, and springs back to the centre when let go.
TEST_F(BenchLeverCircuit, ADragBegunAtTheTopOfTheLeverTiltsIt) {
    // Two steps of the lever's swing: short of the sweep an angle about the rod's foot asked of a
    // pointer this high up the rod.
    constexpr double kShortDrag = 20.0;
    // The rod's top stands 170 above the valve's foot, its base's top 98.
    constexpr double kHighOnTheRod = 150.0;
    SetUpBench(kLeverValveCommand);
    LocateLever();
    const std::optional<QPoint> top = TopOfLever();
    ASSERT_TRUE(top) << "the lever does not show";
    const QPoint press = *top;
    EXPECT_EQ(TipTextAt(press), "Lever");
    const std::optional<KxPoint3D> grab = WorldAt(press);
    ASSERT_TRUE(grab);
    KxPoint3D foot;
    m_valve.GetWorldPosition(foot);
    ASSERT_GT(grab->z - foot.z, kHighOnTheRod) << "the press is not high on the lever's rod";
    KxPoint3D p, t;
    m_valve.GetTerminalWorldPosition(kLeverP, p);
    m_valve.GetTerminalWorldPosition(kLeverT, t);
    const KxPoint3D across = KxPoint3D(t.x - p.x, t.y - p.y, 0.0, 0.0).Normalized();
    for (const int position : {kRetracting, kExtending}) {
        SCOPED_TRACE(position == kRetracting ? "towards T" : "towards P");
        const double side = position == kRetracting ? 1.0 : -1.0;
        const QPoint to = Project(grab->Plus(across.Scaled(side * kShortDrag)));
        Move(press);
        Press(press);
        Glide(press, to);
        EXPECT_EQ(LeverPosition(), position) << "the lever did not move";
        Release(to);
        EXPECT_EQ(Document().GetOperationFlags(), 0);
        EXPECT_EQ(LeverPosition(), kCentred);
    }
}

// The lever held with the mouse until the rod stands at its stop: the pump's flow then has nowhere to
// go but over the unit's relief valve, and the gauge's needle, in the bench view and in its meter
// view, goes to the setting without the user touching anything, both ways.
TEST_F(BenchLeverCircuit, HeldToAStopTheGaugeAndItsMeterViewShowTheSettingUntouched) {
    SetUpBench(kLeverValveCommand);
    BuildCircuit();
    const auto body = FindNear(m_gauge, {}, TerminalPoint(m_gauge, kGaugePort2) + QPoint(0, 12), 12);
    ASSERT_TRUE(body) << "the gauge's block does not show";
    QuorViewDlg* meter = OpenMeterView(*body, m_gauge);
    ASSERT_NE(meter, nullptr) << "no meter view";
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return std::fabs(Reading() - kDefaultSetting) < 1.0; })) << Reading();

    const auto reading = [this] { return Reading(); };
    PaintWatch bench(&ViewWidget(), reading);
    PaintWatch dial(meter->GetSurface(), reading);
    const auto showsSetting = [](const PaintWatch& watch) {
        return watch.Shown() && std::fabs(*watch.Shown() - kDefaultSetting) < 1.0;
    };
    for (const auto& [position, stop] : {std::pair{kRetracting, 0.0}, {kExtending, kStroke}}) {
        SCOPED_TRACE(position);
        // What they paint from the hold on, while the rod moves and the pressure falls, up to the
        // stop, which may come before a slow machine looks again.
        bench.Reset();
        dial.Reset();
        Hold(position);
        ASSERT_TRUE(WaitFor([&] { return Rod() == stop; })) << "the rod at its stop: " << Rod();
        EXPECT_TRUE(WaitFor([&] { return showsSetting(bench) && showsSetting(dial); }))
            << "painted last: " << bench.Shown().value_or(-1.0) << " and "
            << dial.Shown().value_or(-1.0) << " psi, the gauge reading " << Reading();
        Release(LeverSide(position));
        EXPECT_EQ(LeverPosition(), kCentred);
    }
}

// Power unit P -> gauge -> relief valve P, relief valve T -> unit T; the screw at its 5 %.
TEST_F(BenchValves, TheReliefValvePassesThePumpsFlowAtItsSettingAndTheGaugeReadsItAlsoAfterReopening) {
    SetUpBench(kReliefValveCommand);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_gauge, kGaugePort1).GetUnknown());
    const KxCOMObject toValve = ConnectHose(m_gauge, kGaugePort2, m_valve, kReliefP);
    const KxCOMObject back = ConnectHose(m_valve, kReliefT, m_unit, kUnitReturnPort);
    ASSERT_TRUE(toValve.GetUnknown() && back.GetUnknown());
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return std::fabs(Reading() - kReliefReading) < 1.0; })) << Reading();
    double settled = 0.0;
    Paused([&] {
        const HoseState in = ReadHose(toValve);
        const HoseState out = ReadHose(back);
        const double flow = (in.pressures[0] - in.pressures[1]) / kHoseResistance;
        EXPECT_NEAR(flow, kPumpFlow, 0.02) << "the pump's flow, less the unit's own relief valve's leak";
        EXPECT_NEAR(in.pressures[1] - out.pressures[0], kReliefDrop, 0.5) << "across the valve";
        EXPECT_NEAR(Reading(), in.pressures[1] - out.pressures[0] + 2.0 * kHoseResistance * flow, 1e-6)
            << "the valve's drop and the two hoses' behind the gauge";
        settled = Reading();
    });
    Shoot("relief-circuit");

    Save("relief.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve});
    EXPECT_TRUE(WaitFor([&] { return std::fabs(Reading() - settled) < 1e-6; }))
        << "the same reading after reopening: " << Reading() << " for " << settled;
}

// The lever valve drives the cylinder with the unit turned down to its lowest 200 psi; the rod end's
// oil returns through the flow control valve, inlet to outlet. At 20 % the needle passes all the rod
// end gives; at 1 % it holds the rod end back and the rod extends more slowly.
TEST_F(BenchLeverCircuit, TheFlowControlValveSlowsTheCylinderAsItsNeedleClosesAlsoAfterReopening) {
    BuildMeterOut(kFlowInlet);
    Shoot("flow-valve-circuit");
    ToggleSwitch(m_unit);
    const double open = MeteredFlow(kFlowInlet);
    EXPECT_NEAR(open, kRodEndFlow, 0.05) << "all the rod end gives";
    TurnKnob(m_needle, kValveKnob, 1);
    const double closing = MeteredFlow(kFlowInlet);
    EXPECT_LT(closing, 0.6 * open);
    EXPECT_GT(closing, 0.2 * open) << "but the rod still moves";

    SaveAndReopen("needle.qrf");
    EXPECT_NEAR(MeteredFlow(kFlowInlet), closing, 0.02);
}

// Hosed the other way, the rod end's oil enters the flow control valve at its outlet and returns
// through the check path: the needle at 1 % no longer holds the rod back.
TEST_F(BenchLeverCircuit,
       HosedTheOtherWayTheFlowControlValvesCheckPathPassesTheRodEndsOilAlsoAfterReopening) {
    BuildMeterOut(kFlowOutlet);
    TurnKnob(m_needle, kValveKnob, 1);
    ToggleSwitch(m_unit);
    EXPECT_NEAR(MeteredFlow(kFlowOutlet), kRodEndFlow, 0.05);

    SaveAndReopen("check-path.qrf");
    EXPECT_NEAR(MeteredFlow(kFlowOutlet), kRodEndFlow, 0.05);
}

// Power unit P -> gauge -> compensated valve -> motor B, motor A -> relief valve P, relief valve T ->
// unit T: the relief valve behind the motor is its load. A new valve stands closed, and the motor
// with it. At 20 % the valve passes 11.37 x 0.2 L/min, the unit's relief valve the rest, and the
// motor turns at 430.76 q + 40.531 q^2 r/min for it, whether the relief valve holds the motor's
// outlet at about 85 psi or, its screw turned to 50 %, at about 490.
TEST_F(BenchValves, TheCompensatedValveHoldsTheMotorsSpeedAsTheLoadChangesAlsoAfterReopening) {
    SetUpBench(kCompensatedValveCommand);
    KxCOMObject motor = PlaceOnTable(kMotorCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
    KxCOMObject load = PlaceOnTable(kReliefValveCommand, m_table, kLoadSpot.x, kLoadSpot.y);
    ASSERT_TRUE(motor.GetUnknown() && load.GetUnknown());
    ASSERT_TRUE(LocateKnob(m_valve, kValveKnob)) << "the valve's knob does not show";
    ASSERT_TRUE(LocateKnob(load, kReliefScrew)) << "the relief valve's screw does not show";
    ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                  {m_gauge, kGaugePort2, m_valve, kCompensatedInlet},
                  {m_valve, kCompensatedOutlet, motor, kMotorB},
                  {motor, kMotorA, load, kReliefP},
                  {load, kReliefT, m_unit, kUnitReturnPort}});
    Shoot("compensated-circuit");
    ToggleSwitch(m_unit);
    const auto speed = [&] { return Value(motor, kxShaftSpeedValue, kFlywheel); };
    EXPECT_TRUE(WaitFor([&] { return std::fabs(Reading() - kDefaultSetting) < 1.0; })) << Reading();
    EXPECT_TRUE(Keeps([&] { return speed() == 0.0; })) << "the closed valve holds the motor: " << speed();
    TurnKnob(m_valve, kValveKnob, 20);
    const double limit = 11.37 * 0.2;
    const double turning = 430.76 * limit + 40.531 * limit * limit;
    KxCOMObject toLoad = LinkAt(load, kReliefP);
    const auto loadPressure = [&] { return ReadHose(toLoad).pressures[1]; };
    const auto holds = [&](double above) {
        return std::fabs(Flow(toLoad) - limit) < 1e-6 && std::fabs(speed() - turning) < 0.01 &&
               loadPressure() > above;
    };
    ASSERT_TRUE(WaitFor([&] { return holds(50.0); }))
        << "flow " << Flow(toLoad) << ", " << speed() << " r/min against " << loadPressure();
    const double light = loadPressure();
    TurnKnob(load, kReliefScrew, 50);
    EXPECT_TRUE(WaitFor([&] { return holds(light + 300.0); }))
        << "flow " << Flow(toLoad) << ", " << speed() << " r/min against " << loadPressure();

    Save("compensated.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve, &motor, &load});
    toLoad = LinkAt(load, kReliefP);
    EXPECT_TRUE(WaitFor([&] { return holds(light + 300.0); }))
        << "flow " << Flow(toLoad) << ", " << speed() << " r/min against " << loadPressure();
}

// Power unit P -> gauge -> check valve inlet, check valve outlet -> unit T: the oil passes, and the
// gauge reads the valve's linear drop and the two hoses behind the gauge. The valve turned round as
// its help page says, its two hoses deleted from their context menus and led the other way: it
// blocks the line, the gauge reads the unit's setting and no oil passes.
TEST_F(BenchValves, TheCheckValvePassesFromItsInletAndTurnedRoundBlocksTheLineAlsoAfterReopening) {
    SetUpBench(kCheckValveCommand);
    ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                  {m_gauge, kGaugePort2, m_valve, kCheckInlet},
                  {m_valve, kCheckOutlet, m_unit, kUnitReturnPort}});
    ToggleSwitch(m_unit);
    const auto passing = [&] {
        const double flow = Flow(LinkAt(m_valve, kCheckOutlet));
        return flow > kPumpFlow - 0.05 &&
               std::fabs(Reading() - (kCheckResistance + 2.0 * kHoseResistance) * flow) < 0.5;
    };
    EXPECT_TRUE(WaitFor(passing)) << Reading() << ", flow " << Flow(LinkAt(m_valve, kCheckOutlet));
    EXPECT_LT(Reading(), 35.0) << "the small drop of the open valve";

    for (const int port : {kCheckInlet, kCheckOutlet}) {
        const int partnerPort = port == kCheckInlet ? kGaugePort2 : kUnitReturnPort;
        const KxCOMObject& partner = port == kCheckInlet ? m_gauge : m_unit;
        const KxCOMObject hose = LinkAt(m_valve, port);
        const auto middle =
            HoseMiddle(hose, TerminalPoint(partner, partnerPort), TerminalPoint(m_valve, port));
        ASSERT_TRUE(middle) << "the hose at port " << port << " does not show";
        ASSERT_TRUE(ChooseFromContextMenu(*middle, kHoseDelete));
        EXPECT_FALSE(LinkAt(m_valve, port).GetUnknown()) << "deleted";
    }
    ConnectHoses(
        {{m_gauge, kGaugePort2, m_valve, kCheckOutlet}, {m_valve, kCheckInlet, m_unit, kUnitReturnPort}});
    const auto blocked = [&] {
        const double flow = Flow(LinkAt(m_valve, kCheckOutlet));
        return std::fabs(Reading() - kDefaultSetting) < 1.0 && std::fabs(flow) < 1e-6;
    };
    EXPECT_TRUE(WaitFor(blocked)) << Reading() << ", flow " << Flow(LinkAt(m_valve, kCheckOutlet));
    Shoot("check-circuit");

    Save("check.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve});
    EXPECT_TRUE(WaitFor(blocked)) << Reading() << ", flow " << Flow(LinkAt(m_valve, kCheckOutlet));
}

// Power unit P -> gauge -> reducing valve P, valve T -> unit T, valve R -> a second gauge whose other
// ports are free. The unit's line stands at its 700 psi, the second gauge at the valve's setting:
// 150 psi with the knob at its 5 %, 400 with it turned to 30 %.
TEST_F(BenchValves, TheReducingValveHoldsItsOutletAtTheSettingAlsoAfterReopening) {
    SetUpBench(kReducingValveCommand);
    KxCOMObject reduced = PlaceOnTable(kGaugeCommand, m_table, kLoadSpot.x, kLoadSpot.y);
    ASSERT_TRUE(reduced.GetUnknown());
    ASSERT_TRUE(LocateKnob(m_valve, kThreePortKnob)) << "the valve's knob does not show";
    ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                  {m_gauge, kGaugePort2, m_valve, kReducingP},
                  {m_valve, kReducingT, m_unit, kUnitReturnPort},
                  {m_valve, kReducingR, reduced, kGaugePort1}});
    ToggleSwitch(m_unit);
    const auto holds = [&](double setting) {
        return std::fabs(Pressure(reduced, kGaugePort1) - setting) < 1e-6 && Reading() > 690.0;
    };
    EXPECT_TRUE(WaitFor([&] { return holds(150.0); }))
        << Pressure(reduced, kGaugePort1) << " from " << Reading();
    Shoot("reducing-circuit");
    TurnKnob(m_valve, kThreePortKnob, 30);
    EXPECT_TRUE(WaitFor([&] { return holds(400.0); }))
        << Pressure(reduced, kGaugePort1) << " from " << Reading();

    Save("reducing.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve, &reduced});
    EXPECT_TRUE(WaitFor([&] { return holds(400.0); }))
        << Pressure(reduced, kGaugePort1) << " from " << Reading();
}

// Two cylinders: the unit's line feeds the first cylinder and the sequence valve through the gauge,
// the valve's S feeds the second; the rod ends and the valve's drain return to the unit through two
// more gauges used as junctions. A new valve stands at 900 psi, above the unit's 700: the first
// cylinder extends to its stop and the second stays. Turned to 515 psi, the valve lets the second
// extend.
TEST_F(BenchValves, TheSequenceValveLetsTheSecondCylinderMoveOnlyAfterTheFirstStallsAlsoAfterReopening) {
    SetUpBench(kSequenceValveCommand);
    KxCOMObject first = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
    KxCOMObject second =
        PlaceOnTable(kSmallCylinderCommand, m_table, kSecondCylinderSpot.x, kSecondCylinderSpot.y);
    KxCOMObject returns = PlaceOnTable(kGaugeCommand, m_table, kReturnsSpot.x, kReturnsSpot.y);
    KxCOMObject tank = PlaceOnTable(kGaugeCommand, m_table, kTankSpot.x, kTankSpot.y);
    ASSERT_TRUE(first.GetUnknown() && second.GetUnknown() && returns.GetUnknown() && tank.GetUnknown());
    ASSERT_TRUE(LocateKnob(m_valve, kThreePortKnob)) << "the valve's knob does not show";
    // The reopened valve stands where this one does.
    const KxPoint3D knobWorld = m_knobs.at({m_valve.GetUnknown(), kThreePortKnob});
    ConnectHoses({{m_unit, kUnitPressurePort, m_gauge, kGaugePort1},
                  {m_gauge, kGaugePort2, first, kCapEndPort},
                  {m_gauge, 3, m_valve, kSequenceP},
                  {m_valve, kSequenceS, second, kCapEndPort},
                  {first, kRodEndPort, returns, 1},
                  {second, kRodEndPort, returns, 2},
                  {returns, 3, tank, 1},
                  {m_valve, kSequenceD, tank, 2},
                  {tank, 3, m_unit, kUnitReturnPort}});
    Shoot("sequence-circuit");
    const auto rod = [](const KxCOMObject& cylinder) { return Value(cylinder, kxRodPositionValue, kRod); };
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return rod(first) == kStroke; })) << "the first extends: " << rod(first);
    EXPECT_TRUE(WaitFor([&] { return std::fabs(Reading() - kDefaultSetting) < 1.0; })) << Reading();
    EXPECT_TRUE(Keeps([&] { return rod(second) == 0.0; }))
        << "at 900 psi the valve stays shut: " << rod(second);
    TurnKnob(m_valve, kThreePortKnob, 50);
    EXPECT_TRUE(WaitFor([&] { return rod(second) == kStroke; })) << "the second extends: " << rod(second);
    const auto bothStalled = [&] { return std::fabs(Reading() - kDefaultSetting) < 1.0; };
    EXPECT_TRUE(WaitFor(bothStalled)) << "both stalled, the unit's line at its setting: " << Reading();

    Save("sequence.qrf");
    FindReopened(Reopen(), {&m_gauge, &m_valve, &first, &second, &returns, &tank});
    LookAtFront(kOverview, kOverviewDistance);
    EXPECT_EQ(rod(first), kStroke);
    EXPECT_EQ(rod(second), kStroke);
    EXPECT_TRUE(WaitFor(bothStalled)) << Reading();
    std::optional<QPoint> knob = FindNear(m_valve, Names({kThreePortKnob}), Project(knobWorld), 12);
    if (!knob) knob = PartAt(m_valve, kThreePortKnob);
    ASSERT_TRUE(knob);
    EXPECT_EQ(KnobText(*knob), "50%") << "the valve keeps its setting";
}

} // namespace
} // namespace benchtest::bench_valves
