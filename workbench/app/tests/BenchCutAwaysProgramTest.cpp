// The valves' cut-away windows on the running bench: each valve placed on the work bench between the
// power unit's pressure and return ports, the unit switched on, and "Cutaway View" chosen from the
// valve's context menu. The window shows the running circuit: its chambers in the colours of their
// pressures and, where oil passes the valve, moving flow arrows. Saved and reopened, a bench brings
// the open window back.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "workbench/QuorIds.h"
#include "workbench/frames/KxMainFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace benchtest::bench_cut_aways {
namespace {

struct Valve {
    const char* name;
    UINT command;
    // The port the pump feeds and the one that returns to the unit.
    int fed;
    int returning;
    const char* title;
    // Whether oil passes the valve in this circuit (a sequence valve below its setting holds it).
    bool passes;
    // The knob's percent, set before the unit runs, where the valve's own is not wanted.
    std::optional<int> knob = std::nullopt;
};

// The knob of the two-port valves, as their pick names it.
constexpr UINT kValveKnob = 3;

const Valve kValves[] = {
    {"relief", kReliefValveCommand, 2, 3, "Pressure Relief Valve - H423", true},
    {"flow", 40000, 2, 1, "Flow Control Valve - H420", true},
    {"check", 40039, 2, 1, "Check Valve - H441", true},
    // It starts with its throttle closed.
    {"compensated", 40038, 1, 2, "Flow Control Valve, Pressure-Compensated - H438", true, 50},
    {"reducing", 40009, 1, 3, "Pressure Reducing Valve - H426", true},
    {"sequence", 40037, 3, 1, "Sequence Valve - H435", false},
};

class BenchCutAways : public BenchProgram {
protected:
    BenchCutAways()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH423.so", "KxH420.so", "KxH438.so",
                        "KxH441.so", "KxH426.so", "KxH435.so"}) {}

    // The components go with the program: a valve's window belongs to the program's application.
    void TearDown() override {
        m_valve = KxCOMObject();
        m_unit = KxCOMObject();
        BenchProgram::TearDown();
    }

    // The unit on the floor, the work bench, the valve at the front of its top between the unit's
    // ports, the unit running.
    void RunThrough(const Valve& valve) {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        const KxCOMObject table = PlaceTable(kTableSpot);
        m_valve = PlaceOnTable(valve.command, table, kValveSpot.x, kValveSpot.y);
        ASSERT_TRUE(m_unit.GetUnknown() && table.GetUnknown() && m_valve.GetUnknown());
        ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_valve, valve.fed).GetUnknown());
        ASSERT_TRUE(ConnectHose(m_valve, valve.returning, m_unit, kUnitReturnPort).GetUnknown());
        if (valve.knob) {
            const std::map<KxUIntArray, QPoint> parts =
                PartsShown(m_valve, ScreenBox(m_valve, 90.0, 160.0), 3);
            const auto knob = parts.find(Names({kValveKnob}));
            ASSERT_NE(knob, parts.end()) << "the knob does not show";
            ASSERT_TRUE(SetKnob(knob->second, *valve.knob));
            FocusView();
        }
        ToggleSwitch(m_unit);
    }

    QWidget* OpenCutAway(const Valve& valve) { return BenchProgram::OpenCutAway(m_valve, valve.title); }
    static QWidget* CutAwayWindow(const Valve& valve) { return BenchProgram::CutAwayWindow(valve.title); }

    // The window shows the circuit's pressures, and its arrows where oil passes.
    bool ShowsTheCircuit(QWidget& window, const Valve& valve) {
        return WaitFor([&] {
            const QImage shot = window.grab().toImage();
            return HasPixel(shot, Pressurised) &&
                   (!valve.passes || HasPixel(shot, [](QRgb p) { return p == cutAwayArrow; }));
        });
    }

    KxCOMObject m_unit;
    KxCOMObject m_valve;
};

class BenchCutAwayOfEachValve : public BenchCutAways, public ::testing::WithParamInterface<Valve> {};

TEST_P(BenchCutAwayOfEachValve, CutawayViewOpensAWindowThatAnimatesTheRunningCircuit) {
    const Valve& valve = GetParam();
    RunThrough(valve);
    QWidget* window = OpenCutAway(valve);
    ASSERT_NE(window, nullptr) << "no cut-away window came";
    EXPECT_TRUE(ShowsTheCircuit(*window, valve)) << "the window shows no pressure or no flow";
    KeepShot(*window, valve.name);

    // Its arrows move while the oil runs.
    if (!valve.passes) return;
    const QImage before = window->grab().toImage();
    EXPECT_TRUE(WaitFor([&] { return window->grab().toImage() != before; })) << "the arrows stand still";
}

INSTANTIATE_TEST_SUITE_P(Valves, BenchCutAwayOfEachValve, ::testing::ValuesIn(kValves),
                         [](const ::testing::TestParamInfo<Valve>& info) {
                             return std::string(info.param.name);
                         });

// The cut-away opens as every small window does, beside the work: in the main window's work area,
// below its menus and tool bars, over neither the valve nor the unit.
TEST_F(BenchCutAways, TheCutawayOpensBesideTheWorkOverNoPiece) {
    const Valve& relief = kValves[0];
    RunThrough(relief);
    QWidget* window = OpenCutAway(relief);
    ASSERT_NE(window, nullptr);
    ExpectBesideTheWork(*window, {Foot(m_valve), Foot(m_unit)});
}

// Escape closes the cut-away window.
TEST_F(BenchCutAways, EscapeClosesTheCutaway) {
    const Valve& relief = kValves[0];
    RunThrough(relief);
    QWidget* window = OpenCutAway(relief);
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> open(window);
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !open || !open->isVisible(); })) << "Escape left it open";
}

TEST_F(BenchCutAways, AnOpenCutawayWindowComesBackWithTheReopenedBench) {
    const Valve& relief = kValves[0];
    RunThrough(relief);
    QWidget* window = OpenCutAway(relief);
    ASSERT_NE(window, nullptr);
    Save("cutaway.qrf");
    Reopen();
    QWidget* reopened = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (reopened = CutAwayWindow(relief)) != nullptr; }))
        << "the window was not restored";
    EXPECT_TRUE(ShowsTheCircuit(*reopened, relief));
}

} // namespace
} // namespace benchtest::bench_cut_aways
