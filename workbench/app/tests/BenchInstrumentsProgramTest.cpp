// The flowmeter and the manifolds on the running bench, each in its circuit built with the mouse:
// the flowmeter behind the pressure-compensated flow control valve, which sets the flow through it;
// the four-port manifold hung on the power unit's pressure port and the five-port manifold on the
// table, joined by two hoses, with the flowmeter on the way back to the tank, and both manifolds'
// cut-away windows open. Each circuit runs through the real calculator on the real clock, is saved,
// reopened and runs the same.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace benchtest::bench_instruments {
namespace {

// The placing commands.
constexpr UINT kFlowmeterCommand = 40006;
constexpr UINT kCompensatedValveCommand = 40038;
constexpr UINT kFivePortCommand = 40013;
constexpr UINT kFourPortCommand = 40004;
constexpr UINT kCutawayViewCommand = 42101;
constexpr UINT kRotateCommand = 42002;
constexpr UINT kFlaskCommand = 40015;
constexpr UINT kEmptyFlaskCommand = 42004;
// The flowmeter's, the valve's and the manifolds' ports; the valve's knob.
constexpr int kMeterOutlet = 1;
constexpr int kMeterInlet = 2;
constexpr int kValveInlet = 1;
constexpr int kValveOutlet = 2;
constexpr UINT kValveKnob = 3;
constexpr int kSidePort = 1;
constexpr int kCoupling = 4;
// Each hose drops 2.778 psi per l/min.
constexpr double kHoseResistance = 2.778;
// The valve passes 11.37 l/min at its full setting.
constexpr double kValveFlowPerSetting = 11.37;

const KxPoint3D kMeterSpot(400.0, 5850.0, 0.0, 1.0);
const KxPoint3D kManifoldSpot(50.0, 5850.0, 0.0, 1.0);

// The flowmeter's drop from its inlet to its outlet for a forward flow, psi.
double MeterDrop(double flow) {
    return 0.23549 * flow * flow + 2.184 * flow;
}

class BenchInstruments : public BenchProgram {
protected:
    BenchInstruments()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH438.so", "KxH456.so", "KxH489.so",
                        "KxH492.so", "KxH495Flask.so"}) {}

    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_meter = PlaceOnTable(kFlowmeterCommand, m_table, kMeterSpot.x, kMeterSpot.y);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_meter.GetUnknown());
    }

    // The flow through the meter, by the drop the calculator solved along the hose from its outlet,
    // and the meter's own drop, by the hoses' ends at its ports; read from one solution.
    struct Reading {
        double flow = 0.0;
        double drop = 0.0;
    };
    Reading Read() {
        Reading reading;
        Paused([&] {
            const HoseState in = ReadHose(LinkAt(m_meter, kMeterInlet));
            const HoseState out = ReadHose(LinkAt(m_meter, kMeterOutlet));
            // Each hose runs from the port it was started at.
            const double inletEnd = LinkEndAt(m_meter, kMeterInlet) == 0 ? in.pressures[0] : in.pressures[1];
            const double outletEnd =
                LinkEndAt(m_meter, kMeterOutlet) == 0 ? out.pressures[0] : out.pressures[1];
            const double far = LinkEndAt(m_meter, kMeterOutlet) == 0 ? out.pressures[1] : out.pressures[0];
            reading.flow = (outletEnd - far) / kHoseResistance;
            reading.drop = inletEnd - outletEnd;
        });
        return reading;
    }
    // Which end (0 or 1) of the hose at a component's port is there.
    static int LinkEndAt(const KxCOMObject& component, int port) {
        int end = 0;
        LinkAt(component, port, &end);
        return end - 1;
    }

    // Where the flow control valve's knob shows.
    std::optional<QPoint> KnobOf(const KxCOMObject& valve) const {
        const std::map<KxUIntArray, QPoint> parts = PartsShown(valve, ScreenBox(valve, 90.0, 160.0), 3);
        const auto knob = parts.find(Names({kValveKnob}));
        if (knob == parts.end()) return std::nullopt;
        return knob->second;
    }

    // Where the meter's marker shows for a flow: on its near side, facing the meter view's eye. The
    // meter stands unturned, its tube along x between its ports.
    QPoint MarkerOnScreen(double flow) {
        KxCOMObject meter = m_meter;
        KxPoint3D inlet, outlet;
        meter.GetTerminalWorldPosition(kMeterInlet, inlet);
        meter.GetTerminalWorldPosition(kMeterOutlet, outlet);
        EXPECT_NEAR(outlet.x - inlet.x, 156.0, 1e-6) << "the meter stands unturned";
        // The ring is 1 long from where it stands.
        const double x = -46.8 + flow * 71.6 / 3.4 + 0.5;
        // The ring's radius 15.25 about the tube's axis (17.75, 30.5), towards the eye.
        const double y = 17.75 - 15.25 * 0.926;
        const double z = 30.5 + 15.25 * 0.38;
        return Project(KxPoint3D(inlet.x + (x + 78.0), inlet.y + (y - 17.75), inlet.z + (z - 46.25), 1.0));
    }

    // The children of the reopened table and unit, in the order they were put on them.
    KxCOMObject ChildOf(const KxCOMObject& parent, int index) {
        KxCOMObject shown = parent;
        KxCOMObject child;
        shown.GetChild(index, child);
        return child;
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_meter;
};

// Right-clicked on its tube, on either port, and again at the same place, the flowmeter's context
// menu offers its Meter View, which opens its meter window.
TEST_F(BenchInstruments, TheFlowmetersContextMenuOffersItsMeterViewWhereverItIsClicked) {
    SetUpBench();
    KxPoint3D inlet, outlet;
    m_meter.GetTerminalWorldPosition(kMeterInlet, inlet);
    m_meter.GetTerminalWorldPosition(kMeterOutlet, outlet);
    // The tube's middle, between the ports and below them.
    const KxPoint3D tube((inlet.x + outlet.x) / 2.0, inlet.y, inlet.z - 15.0, 1.0);
    const std::vector<std::pair<const char*, std::optional<QPoint>>> places = {
        {"tube", FindNear(m_meter, {}, Project(tube), 20)},
        {"inlet", FindNear(m_meter, Names({kMeterInlet}), Project(inlet), 12)},
        {"outlet", FindNear(m_meter, Names({kMeterOutlet}), Project(outlet), 12)},
    };
    for (const auto& [name, at] : places) {
        ASSERT_TRUE(at) << "the flowmeter's " << name << " does not show";
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(testing::Message() << name << ", time " << time);
            QuorViewDlg* meter = OpenMeterView(*at, m_meter);
            ASSERT_NE(meter, nullptr) << "no meter view of the flowmeter";
            meter->close();
        }
    }
}

// Power unit P -> compensated valve -> flowmeter -> power unit T; the valve at 9 % passes
// 11.37 x 0.09 l/min, and the meter drops what its law gives for that flow.
TEST_F(BenchInstruments, TheFlowmeterDropsItsLawsPressureAtTheFlowTheValveSetsAlsoAfterReopening) {
    SetUpBench();
    KxCOMObject valve =
        PlaceOnTable(kCompensatedValveCommand, m_table, kValveSpot.x + 300.0, kValveSpot.y + 200.0);
    ASSERT_TRUE(valve.GetUnknown());
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, valve, kValveInlet).GetUnknown());
    ASSERT_TRUE(ConnectHose(valve, kValveOutlet, m_meter, kMeterInlet).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_meter, kMeterOutlet, m_unit, kUnitReturnPort).GetUnknown());
    const std::optional<QPoint> knob = KnobOf(valve);
    ASSERT_TRUE(knob) << "the valve's knob does not show";
    ASSERT_TRUE(SetKnob(*knob, 9));
    FocusView();
    ToggleSwitch(m_unit);
    const double flow = kValveFlowPerSetting * 0.09;
    const auto metered = [&] {
        const Reading reading = Read();
        return std::fabs(reading.flow - flow) < 1e-6 && std::fabs(reading.drop - MeterDrop(flow)) < 1e-6;
    };
    EXPECT_TRUE(WaitFor(metered)) << "flow " << Read().flow << ", drop " << Read().drop;
    Shoot("flowmeter-circuit");

    // Seen in the meter's view, the marker moves from where 1.02 l/min puts it to where 2.27 l/min
    // does, and the tube between the two places stays as it was.
    AimAt(m_meter, kxMeterViewKind);
    const QImage slow = Grab();
    Shoot("flowmeter-meter-view");
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(SetKnob(*knob, 20));
    FocusView();
    const double faster = kValveFlowPerSetting * 0.2;
    ASSERT_TRUE(WaitFor([&] { return std::fabs(Read().flow - faster) < 1e-6; })) << "flow " << Read().flow;
    AimAt(m_meter, kxMeterViewKind);
    const QImage fast = Grab();
    const QPoint before = MarkerOnScreen(flow);
    const QPoint after = MarkerOnScreen(faster);
    const QPoint between = MarkerOnScreen(0.5 * (flow + faster));
    ASSERT_TRUE(slow.rect().contains(Around(between, 5))) << "the tube between the two places shows";
    EXPECT_GT(ChangedPixels(slow, fast, Around(before, 5)), 5) << "the marker left " << before.x();
    EXPECT_GT(ChangedPixels(slow, fast, Around(after, 5)), 5) << "and came to " << after.x();
    EXPECT_EQ(ChangedPixels(slow, fast, Around(between, 5)), 0) << "nothing else moved";
    LookAtFront(kOverview, kOverviewDistance);
    const auto fastMetered = [&] {
        const Reading reading = Read();
        return std::fabs(reading.flow - faster) < 1e-6 && std::fabs(reading.drop - MeterDrop(faster)) < 1e-6;
    };

    Save("flowmeter.qrf");
    Reopen();
    m_unit = Document().GetComponents()[0];
    m_table = Document().GetComponents()[1];
    m_meter = ChildOf(m_table, 0);
    ASSERT_TRUE(m_meter.GetUnknown());
    EXPECT_TRUE(WaitFor(fastMetered)) << "flow " << Read().flow << ", drop " << Read().drop;
}

// The level the flask's state record holds, mm; -1 when it cannot be read.
double FlaskLevel(const KxCOMObject& flask) {
    KxCOMObject asked = flask;
    BYTE* block = nullptr;
    if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1.0;
    int32_t version = 0;
    double level = -1.0;
    KxMemoryArchive(block, 0).ReadInt(version).ReadDouble(level);
    CoTaskMemFree(block);
    return version == 2 ? level : -1.0;
}

// Power unit P -> compensated valve -> flask; the valve at 9 % fills it at 11.37 x 0.09 l/min.
// Emptied from its context menu it fills again; reopened, it goes on from the level it was saved at.
TEST_F(BenchInstruments, TheFlaskFillsAtTheLinesFlowEmptiesByCommandAndKeepsItsLevelAfterReopening) {
    SetUpBench();
    KxCOMObject valve =
        PlaceOnTable(kCompensatedValveCommand, m_table, kValveSpot.x + 300.0, kValveSpot.y + 200.0);
    KxCOMObject flask = PlaceOnTable(kFlaskCommand, m_table, kManifoldSpot.x, kManifoldSpot.y);
    ASSERT_TRUE(valve.GetUnknown() && flask.GetUnknown());
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, valve, kValveInlet).GetUnknown());
    const KxCOMObject line = ConnectHose(valve, kValveOutlet, flask, 1);
    ASSERT_TRUE(line.GetUnknown());
    const std::optional<QPoint> knob = KnobOf(valve);
    ASSERT_TRUE(knob) << "the valve's knob does not show";
    ASSERT_TRUE(SetKnob(*knob, 9));
    FocusView();
    ToggleSwitch(m_unit);
    const auto filling = [&] {
        double flow = 0.0;
        Paused([&] {
            const HoseState hose = ReadHose(line);
            flow = (hose.pressures[0] - hose.pressures[1]) / kHoseResistance;
        });
        return std::fabs(flow - kValveFlowPerSetting * 0.09) < 1e-6 && FlaskLevel(flask) > 10.0;
    };
    ASSERT_TRUE(WaitFor(filling)) << "level " << FlaskLevel(flask);
    Shoot("flask-circuit");
    // The hose's end covers the port: the flask is clicked on its wall, half way down.
    KxCOMObject shown = flask;
    KxPoint3D top;
    shown.GetTerminalWorldPosition(1, top);
    const std::optional<QPoint> wall =
        FindNear(flask, {}, Project(KxPoint3D(top.x, top.y, top.z - 90.0, 1.0)), 12);
    ASSERT_TRUE(wall) << "the flask's wall does not show";
    const double full = FlaskLevel(flask);
    ASSERT_TRUE(ChooseFromContextMenu(*wall, kEmptyFlaskCommand));
    FocusView();
    EXPECT_LT(FlaskLevel(flask), 0.5 * full) << "emptied";
    AimAt(flask, kxMeterViewKind);
    Shoot("flask-meter-view");
    EXPECT_TRUE(WaitFor([&] { return FlaskLevel(flask) > 5.0; })) << "and filling again";

    // Read before saving: the file holds at least this much.
    const double saved = FlaskLevel(flask);
    Save("flask.qrf");
    Reopen();
    m_table = Document().GetComponents()[1];
    flask = ChildOf(m_table, 2);
    ASSERT_TRUE(flask.GetUnknown());
    EXPECT_GE(FlaskLevel(flask), saved);
    EXPECT_TRUE(WaitFor([&] { return FlaskLevel(flask) > saved + 5.0; })) << "it goes on filling";
    AimAt(flask, kxMeterViewKind);
    Shoot("flask-meter-view-filled");
}

// The top-level window of a cut-away view, by its title; null when none shows.
QWidget* CutawayWindow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle().startsWith(title)) return window;
    return nullptr;
}

// The shade a cut-away view gives a chamber at a pressure under 720 psi (its scale 900).
QColor ChannelShade(double pressure) {
    const int light = static_cast<int>((720.0 - pressure) / 720.0 * 200.0);
    return QColor(pressure >= 0 ? light : 0, light, 255);
}

class BenchManifolds : public BenchInstruments {
protected:
    // The manifolds' windows go with the program: the test lets go of its components first.
    void TearDown() override {
        m_four = KxCOMObject();
        m_five = KxCOMObject();
        m_unit = KxCOMObject();
        m_table = KxCOMObject();
        m_meter = KxCOMObject();
        BenchInstruments::TearDown();
    }

    // The four-port manifold hung on the unit's pressure port, the five-port one on the table.
    void PlaceManifolds() {
        const std::optional<QPoint> port = FindTerminal(m_unit, kUnitPressurePort);
        ASSERT_TRUE(port) << "the unit's pressure port does not show";
        m_four = PlaceOn(kFourPortCommand, m_unit, Names({kUnitPressurePort}), *port);
        m_five = PlaceOnTable(kFivePortCommand, m_table, kManifoldSpot.x, kManifoldSpot.y);
        ASSERT_TRUE(m_four.GetUnknown() && m_five.GetUnknown());
    }

    // The four-port manifold stands on the unit's pressure port, wherever that is.
    void ExpectHungOnThePort() {
        KxCOMObject four = m_four;
        KxCOMObject unit = m_unit;
        KxPoint3D coupling, port;
        four.GetWorldPosition(coupling);
        unit.GetTerminalWorldPosition(kUnitPressurePort, port);
        EXPECT_NEAR(coupling.x, port.x, 1e-6);
        EXPECT_NEAR(coupling.y, port.y, 1e-6);
        EXPECT_NEAR(coupling.z, port.z, 1e-6);
    }

    // A cut-away window opened from the manifold's context menu, clicked on its part.
    QWidget* OpenCutaway(const KxCOMObject& manifold, int port, const QString& title) {
        const std::optional<QPoint> at = FindTerminal(manifold, port);
        EXPECT_TRUE(at) << "the manifold's port does not show";
        if (!at) return nullptr;
        EXPECT_TRUE(ChooseFromContextMenu(*at, kCutawayViewCommand));
        QWidget* window = nullptr;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (window = CutawayWindow(title)) != nullptr; }, quortest::kWaitMs))
            << "no cut-away window " << title.toStdString();
        FocusView();
        return window;
    }

    // The junction pressures the hoses' ends solved: at the four-port manifold's side port 1 and at
    // the five-port manifold's side port.
    double PressureAt(const KxCOMObject& component, int port) {
        int end = 0;
        const HoseState hose = ReadHose(LinkAt(component, port, &end));
        return hose.pressures[end - 1];
    }

    // The window shows the channel in the shade of the junction's pressure: a pixel of the channel
    // painted since the pressure settled.
    bool ShowsPressure(const QString& title, QPoint channel, double pressure) {
        QWidget* window = CutawayWindow(title);
        if (!window) return false;
        return window->grab().toImage().pixelColor(channel) == ChannelShade(pressure);
    }

    // The window's flow paths move: a later frame differs along them. Waited for within the tests'
    // bound: a busy machine runs the window's animation late.
    bool ShowsFlows(const QString& title, QRect paths) {
        QWidget* window = CutawayWindow(title);
        if (!window) return false;
        const QImage before = window->grab().toImage();
        return WaitFor([&] { return ChangedPixels(before, window->grab().toImage(), paths) > 10; });
    }

    KxCOMObject m_four;
    KxCOMObject m_five;
};

const QString kFourTitle = QStringLiteral("4-Port Manifold - H492");
const QString kFiveTitle = QStringLiteral("5-Port Manifold - H489");
// A pixel of each channel clear of the arrows, and the band of each view's port paths.
const QPoint kFourChannel(170, 74);
const QPoint kFiveChannel(234, 73);
const QRect kFourPaths(24, 35, 200, 40);
const QRect kFivePaths(40, 25, 260, 70);

// Unit P <- four-port manifold; its side ports 1 and 2 -> the five-port manifold's side port and
// port 4; the five-port manifold's port 2 -> flowmeter -> unit T. The pump's whole flow passes both
// manifolds and the meter.
TEST_F(BenchManifolds, ManifoldsJoinTheLinesAndTheirCutawayWindowsShowPressureAndFlowsAlsoAfterReopening) {
    SetUpBench();
    PlaceManifolds();
    ExpectHungOnThePort();
    ASSERT_TRUE(ConnectHose(m_four, 1, m_five, kSidePort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_four, 2, m_five, 4).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_five, 2, m_meter, kMeterInlet).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_meter, kMeterOutlet, m_unit, kUnitReturnPort).GetUnknown());
    ASSERT_NE(OpenCutaway(m_four, 3, kFourTitle), nullptr);
    ASSERT_NE(OpenCutaway(m_five, 3, kFiveTitle), nullptr);
    ToggleSwitch(m_unit);
    const auto running = [&] {
        const Reading reading = Read();
        return reading.flow > 3.0 && std::fabs(reading.drop - MeterDrop(reading.flow)) < 1e-6;
    };
    const auto shown = [&] {
        double four = 0.0, five = 0.0;
        Paused([&] {
            four = PressureAt(m_four, 1);
            five = PressureAt(m_five, kSidePort);
        });
        return four > five && ShowsPressure(kFourTitle, kFourChannel, std::trunc(four)) &&
               ShowsPressure(kFiveTitle, kFiveChannel, std::trunc(five));
    };
    ASSERT_TRUE(WaitFor(running)) << "flow " << Read().flow << ", drop " << Read().drop;
    EXPECT_TRUE(WaitFor(shown)) << "the channels in the junctions' shades";
    EXPECT_TRUE(ShowsFlows(kFourTitle, kFourPaths));
    EXPECT_TRUE(ShowsFlows(kFiveTitle, kFivePaths));
    Shoot("manifold-circuit");

    // Turned, the unit takes the manifold round with it.
    const std::optional<QPoint> body =
        FindNear(m_unit, {}, Project(m_switches[m_unit.GetUnknown()]) + QPoint(30, 0), 12);
    ASSERT_TRUE(body) << "the unit's body does not show";
    ASSERT_TRUE(ChooseFromContextMenu(*body, kRotateCommand));
    FocusView();
    QTest::qWait(100);
    ExpectHungOnThePort();

    Save("manifolds.qrf");
    Reopen();
    LookAtFront(kOverview, kOverviewDistance);
    m_unit = Document().GetComponents()[0];
    m_table = Document().GetComponents()[1];
    m_meter = ChildOf(m_table, 0);
    m_five = ChildOf(m_table, 1);
    m_four = ChildOf(m_unit, 0);
    ASSERT_TRUE(m_meter.GetUnknown() && m_five.GetUnknown() && m_four.GetUnknown());
    ExpectHungOnThePort();
    EXPECT_TRUE(WaitFor(running)) << "flow " << Read().flow << ", drop " << Read().drop;
    EXPECT_TRUE(WaitFor(shown)) << "the windows came back and show the junctions again";
}

} // namespace
} // namespace benchtest::bench_instruments
