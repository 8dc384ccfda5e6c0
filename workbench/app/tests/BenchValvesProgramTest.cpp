// The first valves on the running bench, each in its circuit built with the mouse: the lever valve
// driving a cylinder, and the relief valve on the unit's line. Each circuit runs through the real
// calculator on the real clock, is saved, reopened and runs the same.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"

#include <QOpenGLWidget>

#include <QTest>

#include <cmath>
#include <initializer_list>
#include <optional>

namespace benchtest {
namespace {

// The lever valve's ports and lever; its lever positions.
constexpr int kLeverP = 1;
constexpr int kLeverT = 2;
constexpr int kLeverB = 3;
constexpr int kLeverA = 4;
constexpr UINT kLever = 5;
constexpr int kExtending = 0;
constexpr int kCentred = 1;
constexpr int kRetracting = 2;
// How far the pointer is led across the valve to tilt the lever.
constexpr double kLeverReach = 100.0;
// The relief valve's ports.
constexpr int kReliefP = 2;
constexpr int kReliefT = 3;
// The 3.81-cm cylinder.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
// The relief valve's screw at 5 % passes the pump's flow at 95 psi; each hose drops 2.778 psi per
// L/min of the 3.4 L/min.
constexpr double kReliefDrop = 95.0;
constexpr double kHoseResistance = 2.778;
constexpr double kPumpFlow = 3.4;
constexpr double kReliefReading = 114.0;

class BenchValves : public BenchProgram {
protected:
    BenchValves()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so", "KxH423.so",
                        "KxH447.so"}) {}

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

    double Reading() const { return Pressure(m_gauge, kGaugeIn); }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_gauge;
    KxCOMObject m_valve;
};

class BenchLeverCircuit : public BenchValves {
protected:
    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    // The lever position the valve's state record holds (version, window flag, position).
    int LeverPosition() const {
        KxCOMObject valve = m_valve;
        BYTE* block = nullptr;
        if (FAILED(valve.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
        int32_t version = 0, window = 0;
        double position = -1.0;
        KxMemoryArchive(block, 0).ReadInt(version).ReadInt(window).ReadDouble(position);
        CoTaskMemFree(block);
        return static_cast<int>(position);
    }

    // The lever tilts across the valve: towards the T port's side for position 2, the P port's for
    // position 0. The direction from P to T on the floor.
    KxPoint3D Across() const {
        KxCOMObject valve = m_valve;
        KxPoint3D p, t;
        valve.GetTerminalWorldPosition(kLeverP, p);
        valve.GetTerminalWorldPosition(kLeverT, t);
        return KxPoint3D(t.x - p.x, t.y - p.y, 0.0, 0.0).Normalized();
    }

    // A point of the lever in the world, where it shows on the valve: a tilt moves it little, so later
    // presses look for the lever near it.
    void LocateLever() {
        const std::map<KxUIntArray, QPoint> parts = PartsShown(m_valve, ScreenBox(m_valve, 90.0, 160.0), 3);
        const auto lever = parts.find(Names({kLever}));
        ASSERT_NE(lever, parts.end()) << "the lever does not show";
        const std::optional<KxPoint3D> world = WorldAt(lever->second);
        ASSERT_TRUE(world);
        m_lever = *world;
    }

    // The cylinder on the table and the five hoses: power unit P -> gauge -> lever valve P, valve T
    // -> unit T, valve A -> cap end, valve B -> rod end.
    void BuildCircuit() {
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        ASSERT_TRUE(m_cylinder.GetUnknown());
        LocateLever();
        const struct {
            const KxCOMObject& from;
            int fromPort;
            const KxCOMObject& to;
            int toPort;
        } hoses[] = {{m_unit, kUnitPressurePort, m_gauge, kGaugeIn},
                     {m_gauge, kGaugeOut, m_valve, kLeverP},
                     {m_valve, kLeverT, m_unit, kUnitReturnPort},
                     {m_valve, kLeverA, m_cylinder, kCapEndPort},
                     {m_valve, kLeverB, m_cylinder, kRodEndPort}};
        for (const auto& hose : hoses)
            ASSERT_TRUE(ConnectHose(hose.from, hose.fromPort, hose.to, hose.toPort).GetUnknown())
                << hose.fromPort << " -> " << hose.toPort;
    }

    // Where the pointer leads the lever to reach a position.
    QPoint LeverSide(int position) const {
        const double side = position == kRetracting ? 1.0 : -1.0;
        return Project(m_lever.Plus(Across().Scaled(side * kLeverReach)));
    }

    // The lever led to a side and let go with the control key held, so that it stays there.
    void Tilt(int position) {
        const auto at = FindNear(m_valve, Names({kLever}), Project(m_lever));
        ASSERT_TRUE(at) << "the lever does not show";
        Drag(*at, LeverSide(position), Qt::ControlModifier);
        EXPECT_EQ(Document().GetOperationFlags(), 0);
        EXPECT_EQ(LeverPosition(), position);
    }

    // The lever led to a side and held there: the button stays down.
    void Hold(int position) {
        const auto at = FindNear(m_valve, Names({kLever}), Project(m_lever));
        ASSERT_TRUE(at) << "the lever does not show";
        Move(*at);
        Press(*at);
        Glide(*at, LeverSide(position));
        EXPECT_EQ(LeverPosition(), position);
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
        QTest::qWait(300);
        EXPECT_DOUBLE_EQ(Rod(), stopped) << "the rod stays";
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

    KxCOMObject m_cylinder;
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

// The lever held with the mouse until the rod stands at its stop: the pump's flow then has nowhere to
// go but over the unit's relief valve, and the gauge's needle, in the bench view and in its meter
// view, goes to the setting without the user touching anything, both ways.
TEST_F(BenchLeverCircuit, HeldToAStopTheGaugeAndItsMeterViewShowTheSettingUntouched) {
    SetUpBench(kLeverValveCommand);
    BuildCircuit();
    const auto body = FindNear(m_gauge, {}, TerminalPoint(m_gauge, kGaugeOut) + QPoint(0, 12), 12);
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
        Hold(position);
        ASSERT_TRUE(WaitFor([&] { return Rod() == stop; })) << "the rod at its stop: " << Rod();
        bench.Reset();
        dial.Reset();
        EXPECT_TRUE(WaitFor([&] { return showsSetting(bench) && showsSetting(dial); }, 10000))
            << "painted since the stop: " << bench.Shown().value_or(-1.0) << " and "
            << dial.Shown().value_or(-1.0) << " psi, the gauge reading " << Reading();
        Release(LeverSide(position));
        EXPECT_EQ(LeverPosition(), kCentred);
    }
}

// Power unit P -> gauge -> relief valve P, relief valve T -> unit T; the screw at its 5 %.
TEST_F(BenchValves, TheReliefValvePassesThePumpsFlowAtItsSettingAndTheGaugeReadsItAlsoAfterReopening) {
    SetUpBench(kReliefValveCommand);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_gauge, kGaugeIn).GetUnknown());
    const KxCOMObject toValve = ConnectHose(m_gauge, kGaugeOut, m_valve, kReliefP);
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

} // namespace
} // namespace benchtest
