// The electrical devices on the running bench: the DC power supply, the pushbutton station, the relay,
// the time-delay relay/counter or the voltage probe, and the pilot-lamp station placed from the
// Equipment menu onto a work bench, wired jack to jack with the mouse, the counter set in its dialog,
// the switch clicked and the button held down, the calculator settling the circuit on the real clock;
// saved, reopened and run again. The circuits the help pages have the trainee try are built the same
// way and do what the pages say. Every setting dialog and meter view of the Equipment menu's pieces
// opens beside the work and shows whole.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "modules/electrical/tests/TimerTestSupport.h"
#include "platform/taskmem.h"
#include "testsupport/EquipmentParts.h"
#include "testsupport/WindowLayout.h"
#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxGLWidget.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace benchtest::bench_electrical {
namespace {

using namespace electrical;

constexpr UINT kTimerCommand = 40024;
constexpr UINT kProbeCommand = 40078;
constexpr UINT kWireProperties = 42103;
// Where the timer's display stands in its frame, at its top.
const KxPoint3D kDisplayTop(0.0, 0.0, 107.9, 0.0);
// The probe's jacks and selector, and where its selector's knob and its LED stand, each at its top.
constexpr int kProbeA = 1;
constexpr int kProbeB = 2;
constexpr UINT kSelector = 3;
const KxPoint3D kSelectorTop(0.0, -27.0, 48.0, 0.0);
const KxPoint3D kLedTop(0.0, 6.5, 74.5, 0.0);

const KxPoint3D kTableSpot(400.0, 6000.0, 0.0, 1.0);
const KxPoint3D kOverview(300.0, 6000.0, 0.0, 1.0);
constexpr double kOverviewDistance = 1700.0;
// The devices in a row along the front of the table, and the camera close over them.
constexpr double kRowY = 5900.0;
constexpr double kSupplyX = 130.0;
constexpr double kStationX = 290.0;
constexpr double kRelayX = 430.0;
constexpr double kLampsX = 590.0;
const KxPoint3D kCloseTarget(360.0, 5900.0, 0.0, 1.0);

class BenchElectrical : public BenchProgram {
protected:
    BenchElectrical()
        : BenchProgram({"KxH411.so", "KxWireMini.so", "KxH459.so", "KxH462.so", "KxH468.so", "KxH471.so",
                        "KxH474.so", "KxVoltProbe.so"}) {}

    // The work bench and the four devices on it, seen close from the front: the relay, or the
    // time-delay relay/counter or the probe in its place.
    void SetUpBench(UINT middle = kRelayCommand) {
        LookAtFront(kOverview, kOverviewDistance);
        m_table = PlaceTable(kTableSpot);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
        m_station = PlaceOnTable(kStationCommand, m_table, kStationX, kRowY);
        Middle(middle) = PlaceOnTable(middle, m_table, kRelayX, kRowY);
        m_lamps = PlaceOnTable(kLampsCommand, m_table, kLampsX, kRowY);
        ASSERT_TRUE(m_table.GetUnknown() && m_supply.GetUnknown() && m_station.GetUnknown() &&
                    Middle(middle).GetUnknown() && m_lamps.GetUnknown());
        LookClose();
    }
    KxCOMObject& Middle(UINT command) {
        if (command == kTimerCommand) return m_timer;
        return command == kProbeCommand ? m_probe : m_relay;
    }

    // Over the row of devices, close enough for their jacks to show a dozen pixels wide.
    void LookClose() {
        KxPoint3D base;
        m_supply.GetWorldPosition(base);
        const KxPoint3D target(kCloseTarget.x, kCloseTarget.y, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 420.0, target.z + 520.0, 1.0), target, 1.0);
    }

    // The components of the reopened bench: the table and its children in the order they were put
    // on it.
    void FindReopened(QuorDoc& document, UINT middle = kRelayCommand) {
        ASSERT_EQ(document.GetComponents().size(), 1u);
        m_table = document.GetComponents()[0];
        int index = 0;
        for (KxCOMObject* device : {&m_supply, &m_station, &Middle(middle), &m_lamps}) {
            *device = KxCOMObject();
            m_table.GetChild(index++, *device);
            ASSERT_TRUE(device->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        LookClose();
    }

    // Supply "+" -> NO button -> the coil's jack coilIn, its jack coilOut -> supply "-"; the upper
    // lamp on the relay's NO contact 1.
    void WireButtonRelayAndLamp(int coilIn, int coilOut) {
        Wire(m_station, kNoA, m_supply, kPlus);
        Wire(m_station, kNoB, m_relay, coilIn);
        Wire(m_relay, coilOut, m_supply, kMinus);
        Wire(m_relay, kCommon1, m_supply, kPlus);
        Wire(m_relay, kNo1, m_lamps, kUpperA);
        Wire(m_lamps, kUpperB, m_supply, kMinus);
    }

    // The counter fed by the supply, with the NO button on its control input.
    void WireCounterAndButton() {
        Wire(m_timer, kTimerPlus, m_supply, kPlus);
        Wire(m_timer, kTimerMinus, m_supply, kMinus);
        Wire(m_station, kNoA, m_supply, kMinus);
        Wire(m_station, kNoB, m_timer, kTimerControl);
    }
    // The counter's settings opened with a click on its display; the display's place, none when the
    // display does not show or no settings window comes up.
    std::optional<QPoint> OpenCounterSettings() {
        const auto display = PartNear(m_timer, kTimerDisplay, kDisplayTop);
        EXPECT_TRUE(display) << "the counter's display does not show";
        if (!display) return std::nullopt;
        Click(*display);
        EXPECT_TRUE(WaitFor([] { return TimerDialog() != nullptr; })) << "no settings dialog came up";
        return TimerDialog() ? display : std::nullopt;
    }

    void ClickSwitch() {
        const auto rocker = PartNear(m_supply, kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }
    // The NO button pressed with the mouse and held.
    QPoint PressButton() {
        const auto button = PartNear(m_station, kNoButton, kButtonTop);
        EXPECT_TRUE(button) << "the NO button does not show";
        if (!button) return {};
        Move(*button);
        Press(*button);
        return *button;
    }

    // The first int32 after the version in a device's state record: the relay's energised flag, the
    // lamp station's lower lamp; the second, its upper lamp.
    static int32_t RecordValue(const KxCOMObject& device, int index) {
        KxCOMObject asked = device;
        BYTE* block = nullptr;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return 0;
        int32_t version = 0;
        int32_t value = 0;
        {
            // The archive writes its header back into the block when it goes.
            KxMemoryArchive archive(block, 0);
            archive.ReadInt(version);
            for (int i = 0; i <= index; ++i)
                archive.ReadInt(value);
        }
        CoTaskMemFree(block);
        return value;
    }
    bool Energised() const { return RecordValue(m_relay, 0) == 1; }
    bool UpperLit() const { return RecordValue(m_lamps, kUpperLamp) == 1; }
    bool LowerLit() const { return RecordValue(m_lamps, kLowerLamp) == 1; }
    // Whether the probe's LED shows lit: against the view grabbed while it was dark.
    bool LedLit(const QImage& dark) const {
        return ChangedPixels(dark, Grab(), Around(Project(World(m_probe, kLedTop)), 3)) > 8;
    }
    // The upper lamp as the view shows it.
    QRect UpperLamp() const { return Lamp(kLampTop); }
    QRect Lamp(const KxPoint3D& top) const {
        KxCOMObject shown = m_lamps;
        KxPoint3D base;
        shown.GetWorldPosition(base);
        return Around(Project(base.Plus(top)), 3);
    }
    // How bright a lens shows in the picture: the mean of its pixels' grey (qGray, 0 to 255).
    static int Brightness(const QImage& picture, QRect lens) {
        int sum = 0;
        int count = 0;
        for (int y = lens.top(); y <= lens.bottom(); ++y)
            for (int x = lens.left(); x <= lens.right(); ++x) {
                sum += qGray(picture.pixel(x, y));
                ++count;
            }
        return count ? sum / count : 0;
    }

    KxCOMObject m_table;
    KxCOMObject m_supply;
    KxCOMObject m_station;
    KxCOMObject m_relay;
    KxCOMObject m_timer;
    KxCOMObject m_probe;
    KxCOMObject m_lamps;
};

// Supply -> NO button -> relay coil -> supply; the upper lamp on the relay's NO contact 1. Held with
// the mouse, the button pulls the relay in and the lamp lights; let go, the relay drops out. Then the
// relay's NO contact 3 across the button holds it in until the supply is cut; saved and reopened, the
// bench does the same.
TEST_F(BenchElectrical, TheButtonPullsTheRelayInWhichLightsTheLampAndHoldsItselfInAlsoAfterReopening) {
    SetUpBench();
    WireButtonRelayAndLamp(kCoilPlus, kCoilMinus);
    ClickSwitch();
    EXPECT_TRUE(Keeps([&] { return !Energised() && !UpperLit(); })) << "nothing pulls the relay in yet";

    const QImage dark = Grab();
    const QPoint button = PressButton();
    EXPECT_TRUE(WaitFor([&] { return Energised() && UpperLit(); })) << "held, the button pulls the relay in";
    // The frame that shows it comes when the machine gets to draw it.
    QImage lit;
    EXPECT_TRUE(WaitFor([&] { return ChangedPixels(dark, lit = Grab(), UpperLamp()) > 10; }))
        << "the lamp shows lit: " << ChangedPixels(dark, lit, UpperLamp()) << " pixels changed";
    Shoot("electrical-lit");
    // At bench distance the lit lamp is plainly lit beside the dark one: far brighter.
    const int litBrightness = Brightness(lit, UpperLamp());
    const int darkBrightness = Brightness(lit, Lamp(kLowerLampTop));
    EXPECT_GT(litBrightness, 200) << "the lit lamp";
    EXPECT_GT(litBrightness, darkBrightness + 120) << "lit " << litBrightness << ", dark " << darkBrightness;
    Release(button);
    EXPECT_TRUE(WaitFor([&] { return !Energised() && !UpperLit(); })) << "let go, the relay drops out";

    Wire(m_relay, kCommon3, m_supply, kPlus);
    Wire(m_relay, kNo3, m_relay, kCoilPlus);
    const auto holdsItselfIn = [&] {
        // Held until the relay has pulled in: a settling pass has to see the button down.
        const QPoint held = PressButton();
        EXPECT_TRUE(WaitFor([&] { return Energised() && UpperLit(); }));
        Release(held);
        EXPECT_TRUE(Keeps([&] { return Energised() && UpperLit(); })) << "held in through its own contact";
        ClickSwitch();
        EXPECT_TRUE(WaitFor([&] { return !Energised() && !UpperLit(); })) << "the supply is cut";
        ClickSwitch();
        EXPECT_TRUE(Keeps([&] { return !Energised(); })) << "back on, it stays out until the button";
    };
    holdsItselfIn();
    Shoot("electrical-bench");

    Save("electrical.qrf");
    FindReopened(Reopen());
    EXPECT_TRUE(Keeps([&] { return !Energised() && !UpperLit(); }));
    holdsItselfIn();
}

// The close-ups of the pushbutton station and of the relay show the words on their tops upright, as
// a reader in front of them reads them: a label's baseline runs level from left to right, and its
// letters stand up the window. The station's close-up looked from the front right and showed its
// NO and NC turned aside, where the relay's showed its words upright.
TEST_F(BenchElectrical, TheCloseUpsShowTheLabelsOnTheirTopsUpright) {
    SetUpBench();
    QuorView& bench = View();
    struct Case {
        const char* name;
        KxCOMObject device;
        // Where a label's baseline starts on the device's top, in the device's own frame.
        KxPoint3D label;
    };
    const Case cases[] = {{"the station", m_station, KxPoint3D(-21.0, 30.0, 51.49, 0.0)},
                          {"the relay", m_relay, KxPoint3D(-20.0, 16.0, 75.0, 0.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench.setFocus();
        LookClose();
        const KxPoint3D at = World(c.device, KxPoint3D(0.0, 0.0, 30.0, 0.0));
        const auto body = FindNear(c.device, {}, Project(at), 40);
        ASSERT_TRUE(body) << "the body does not show";
        ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP));
        ASSERT_EQ(View().GetWindowKind(), quorui::kKindCloseUp);
        ViewWidget().repaint();
        const QPoint start = Project(World(c.device, c.label));
        const QPoint along = Project(World(c.device, c.label.Plus(KxPoint3D(10.0, 0.0, 0.0, 0.0))));
        const QPoint up = Project(World(c.device, c.label.Plus(KxPoint3D(0.0, 10.0, 0.0, 0.0))));
        const QPoint run = along - start;
        EXPECT_GT(run.x(), 0) << "the words read from right to left";
        EXPECT_LE(std::abs(run.y()), std::max(1, run.x() / 10))
            << "the baseline runs " << run.x() << " across and " << run.y() << " down";
        EXPECT_LT(up.y(), start.y()) << "the letters stand upside down";
        EXPECT_LE(std::abs(up.x() - start.x()), std::max(1, (start.y() - up.y()) / 3))
            << "the letters lean " << up.x() - start.x() << " for " << start.y() - up.y() << " up";
        Shoot(std::string("close-up-labels-") + c.name);
        Frame().GetMdiArea()->activeSubWindow()->close();
    }
}

// The coil's "+" on the supply's "-" and its "-" through the button on the supply's "+".
TEST_F(BenchElectrical, ACoilWiredTheWrongWayRoundIsNotPulledIn) {
    SetUpBench();
    WireButtonRelayAndLamp(kCoilMinus, kCoilPlus);
    ClickSwitch();
    const QPoint button = PressButton();
    EXPECT_TRUE(Keeps([&] { return !Energised() && !UpperLit(); }));
    Release(button);
}

// With two relays on the bench a wire's tip says which relay each end is in, and a lamp station's
// jack says which lamp it feeds: the tips a trainee checks a circuit by.
TEST_F(BenchElectrical, TipsNameTheEquipmentOfAWiresEndsAndTheLampAJackFeeds) {
    SetUpBench();
    const KxCOMObject second = PlaceOnTable(kRelayCommand, m_table, kRelayX, kRowY + 150.0);
    ASSERT_TRUE(second.GetUnknown());
    LookClose();
    Wire(m_relay, kNc1, second, kCommon1);
    Wire(m_relay, kNo1, m_lamps, kLowerA);
    const struct {
        int jack;
        const KxCOMObject& to;
        int toJack;
        const char* tip;
    } lines[] = {
        {kNc1, second, kCommon1, "Mini banana plug wire: Relay 1: Terminal (NC) 1 - Relay 2: Terminal (Common) 1"},
        {kNo1, m_lamps, kLowerA,
         "Mini banana plug wire: Relay 1: Terminal (NO) 1 - Pilot-Lamp Station 1: Terminal (Lamp 1)"},
    };
    for (const auto& line : lines) {
        const KxCOMObject wire = LinkAt(m_relay, line.jack);
        ASSERT_TRUE(wire.GetUnknown()) << line.tip;
        // The wire arcs over the middle between its ends.
        const QPoint middle = (TerminalPoint(m_relay, line.jack) + TerminalPoint(line.to, line.toJack)) / 2;
        const auto shown = PartsShown(wire, QRect(middle - QPoint(40, 60), middle + QPoint(40, 20)), 2);
        const auto body = shown.find(KxUIntArray());
        ASSERT_NE(body, shown.end()) << "the wire's body does not show";
        EXPECT_EQ(TipTextAt(body->second), line.tip);
    }
    const struct {
        int jack;
        const char* tip;
    } jacks[] = {{kUpperA, "Terminal (Lamp 2)"}, {kUpperB, "Terminal (Lamp 2)"},
                 {kLowerB, "Terminal (Lamp 1)"}};
    for (const auto& jack : jacks) {
        const auto shown = FindTerminal(m_lamps, jack.jack);
        ASSERT_TRUE(shown) << "lamp jack " << jack.jack << " does not show";
        EXPECT_EQ(TipTextAt(*shown), jack.tip) << "lamp jack " << jack.jack;
    }
}

// A wire just started is plainly pending: its loose plug follows the pointer, and the status bar
// says where it started until it ends in a jack or Esc takes it away; an end press on the bench's
// bare top leaves it pending, and the status bar says the click fell on the bench and the wire still
// waits.
TEST_F(BenchElectrical, APendingWireFollowsThePointerAndTheStatusBarSaysWhereItStarted) {
    SetUpBench();
    const auto status = [this] { return Frame().statusBar()->currentMessage().toStdString(); };
    const std::string pending =
        "Mini banana plug wire from Relay 1: Terminal (NC) 1: click where it ends, or press Esc to take it away.";
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "taken away" : "ended");
        const auto start = FindTerminal(m_relay, kNc1);
        const auto end = FindTerminal(m_lamps, kLowerA);
        ASSERT_TRUE(start && end) << "the jacks do not show";
        Click(*start);
        ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came out of the jack";
        EXPECT_EQ(status(), pending);
        KxCOMObject led;
        KxCOMObject(Document().GetSelection()).GetActiveComponent(led);
        ASSERT_TRUE(led.GetUnknown());
        // Over the bench's top between the devices, where nothing takes the plug.
        const QPoint bare = Project(KxPoint3D(kRelayX + 85.0, kRowY, TableTop(m_table), 1.0));
        Glide(*start, bare, 12);
        KxPoint3D plug;
        led.GetTerminalWorldPosition(2, plug);
        EXPECT_LT((Project(plug) - bare).manhattanLength(), 12) << "the loose plug stays behind the pointer";
        Click(bare);
        EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "a press on the bare top ended the wire";
        EXPECT_EQ(status(), "The click on Work Bench 1 took no end. Mini banana plug wire from Relay 1: Terminal (NC) 1 "
                            "still waits: click where it ends, or press Esc to take it away.");
        if (escape) {
            Key(Qt::Key_Escape);
        } else {
            Glide(bare, *end, 12);
            Click(*end);
            EXPECT_EQ(LinkAt(m_lamps, kLowerA), led);
        }
        EXPECT_EQ(Document().GetOperationFlags(), 0);
        EXPECT_EQ(status(), "") << "the status bar still speaks of the wire";
    }
}

// The coil fed through the relay's own NC contact 2 switches the relay off as soon as it is on: each
// calculation cycle ends its settling passes at the limit, so the relay flips from one cycle to the
// next while the bench goes on working: the lamp across the supply follows the switch.
TEST_F(BenchElectrical, ARelayFedThroughItsOwnNcContactFlipsEveryCycleAndTheBenchGoesOn) {
    SetUpBench();
    Wire(m_relay, kCommon2, m_supply, kPlus);
    Wire(m_relay, kNc2, m_relay, kCoilPlus);
    Wire(m_relay, kCoilMinus, m_supply, kMinus);
    Wire(m_lamps, kUpperA, m_supply, kPlus);
    Wire(m_lamps, kUpperB, m_supply, kMinus);
    ClickSwitch();
    bool seenIn = false;
    bool seenOut = false;
    EXPECT_TRUE(WaitFor([&] {
        (Energised() ? seenIn : seenOut) = true;
        return seenIn && seenOut && UpperLit();
    })) << "the relay flips while the lamp lights";
    ClickSwitch();
    EXPECT_TRUE(WaitFor([&] { return !UpperLit() && !Energised(); })) << "the supply cut, all goes dark";
}

// Supply -> the counter's "+" and "-"; the NO button between the supply's "-" and Control; the upper
// lamp on the counter's NO contact of set 1, whose common is on the supply's "+". A click on the
// counter's display opens its dialog, where it is set to delay on for 1.0 s ("A", "S-1", 10). A press
// of the button starts the timing, which the display counts down while the lamp stays dark; at its
// end the lamp lights and stays lit. Saved and reopened, the counter keeps its setting and does the
// same.
TEST_F(BenchElectrical, TheCounterSetInItsDialogDelaysTheLampAlsoAfterReopening) {
    SetUpBench(kTimerCommand);
    WireCounterAndButton();
    Wire(m_timer, kTimerCommon, m_supply, kPlus);
    Wire(m_timer, kTimerNo, m_lamps, kUpperA);
    Wire(m_lamps, kUpperB, m_supply, kMinus);

    const auto display = OpenCounterSettings();
    ASSERT_TRUE(display);
    ASSERT_TRUE(SetTimer('A', "S-1", 10));
    TimerDialog()->close();
    const QImage blank = Grab();
    ClickSwitch();
    EXPECT_TRUE(Keeps([&] { return !UpperLit() && !ReadTimer(m_timer).running; }));
    EXPECT_GT(ChangedPixels(blank, Grab(), Around(*display, 12)), 10) << "fed, the display shows its digits";

    // While the timing runs, the lamp is dark; once the counted time is up, it lights.
    const auto delays = [&] {
        const QPoint held = PressButton();
        bool darkWhileCounting = false;
        const bool lit = WaitFor([&] {
            const TimerRecord timer = ReadTimer(m_timer);
            const bool counting = timer.running && timer.value > 0.0 && timer.value < 1.0;
            if (counting && !UpperLit()) darkWhileCounting = true;
            return UpperLit();
        });
        Release(held);
        EXPECT_TRUE(darkWhileCounting) << "the lamp waited for the timing";
        EXPECT_TRUE(lit) << "the lamp lit at the end of the timing";
        EXPECT_TRUE(Keeps([&] { return UpperLit(); })) << "on until a reset";
    };
    delays();
    Shoot("electrical-timer");
    ClickSwitch();
    EXPECT_TRUE(WaitFor([&] { return !UpperLit(); })) << "the supply is cut";
    EXPECT_TRUE(WaitFor([&] { return ChangedPixels(blank, Grab(), Around(*display, 12)) <= 10; }))
        << "cut off, the display is blank";
    ClickSwitch();
    EXPECT_TRUE(Keeps([&] { return !UpperLit(); })) << "back on, the counter starts from its reset";

    Save("timer.qrf");
    FindReopened(Reopen(), kTimerCommand);
    const TimerRecord reopened = ReadTimer(m_timer);
    EXPECT_EQ(reopened.function + " " + reopened.range + " " + std::to_string(reopened.preset), "A S-1 10");
    EXPECT_TRUE(Keeps([&] { return !UpperLit(); }));
    delays();
}

// The tester across a live circuit, as a trainee checks a button of a running one: the supply on, the
// counter fed with its control on the NO button, whose other jack is on the supply's "-", and the
// upper lamp straight across the supply. The probe behind the station, wired across the button's
// jacks and clicked over to the continuity test, feeds its own battery: the lamp stays lit and the
// counter's display on, and the LED shows what the tester sees, dark while the button is open and lit
// while it is held.
TEST_F(BenchElectrical, TheTesterAcrossALiveCircuitChangesNothingButItsOwnLed) {
    SetUpBench(kTimerCommand);
    constexpr double kBehind = 150.0;
    m_probe = PlaceOnTable(kProbeCommand, m_table, kStationX, kRowY + kBehind);
    ASSERT_TRUE(m_probe.GetUnknown());
    LookClose();
    WireCounterAndButton();
    Wire(m_lamps, kUpperA, m_supply, kPlus);
    Wire(m_lamps, kUpperB, m_supply, kMinus);
    Wire(m_probe, kProbeA, m_station, kNoA);
    Wire(m_probe, kProbeB, m_station, kNoB);
    const auto display = PartNear(m_timer, kTimerDisplay, kDisplayTop);
    ASSERT_TRUE(display) << "the counter's display does not show";
    // The supply off: the display blank and the LED dark.
    const QImage blank = Grab();
    const auto fed = [&] { return ChangedPixels(blank, Grab(), Around(*display, 12)) > 10; };
    ClickSwitch();
    ASSERT_TRUE(WaitFor([&] { return UpperLit() && fed(); })) << "the circuit runs";

    const auto selector = FindNear(m_probe, Names({kSelector}), Project(World(m_probe, kSelectorTop)), 12);
    ASSERT_TRUE(selector) << "the probe's selector does not show";
    Click(*selector);
    EXPECT_TRUE(KeepsShowing([&] { return UpperLit() && fed() && !LedLit(blank); }))
        << "the tester on the circuit: the lamp lit " << UpperLit() << ", the display on " << fed()
        << ", the LED lit " << LedLit(blank);
    const QPoint held = PressButton();
    EXPECT_TRUE(WaitFor([&] { return LedLit(blank); })) << "the held button closes the tester's path";
    Shoot("tester-across-live-button");
    EXPECT_TRUE(UpperLit() && fed()) << "the circuit runs on while the button is held";
    Release(held);
    EXPECT_TRUE(WaitFor([&] { return !LedLit(blank); })) << "dark again once it is let go";
    EXPECT_TRUE(KeepsShowing([&] { return UpperLit() && fed(); })) << "the circuit runs on";
}

// A test that ends with a component's window still up, as one stopped by a failed assertion may,
// ends cleanly: the component it holds takes the window with it while the application still lives.
TEST_F(BenchElectrical, ATestEndingWithTheCountersSettingsUpEndsCleanly) {
    SetUpBench(kTimerCommand);
    ASSERT_TRUE(OpenCounterSettings());
    EXPECT_TRUE(TimerDialog()->isVisible());
}

// The small windows a trainee opens from the bench come up beside the work and show what they hold:
// the counter's settings, opened with a click on its display, and its meter view, opened from its
// context menu, lie in the main window's work area below its menus and tool bars, the one not over
// the other; every caption and box of the settings shows whole, and the meter view shows the whole
// readout, the first digit and the contact symbol too, at its first size and made larger. The wire's
// properties, from its context menu, open beside the work too, show every text whole and name the
// wire without a build tag.
TEST_F(BenchElectrical, SmallWindowsOpenBesideTheWorkAndShowWhatTheyHold) {
    SetUpBench(kTimerCommand);
    Wire(m_timer, kTimerPlus, m_supply, kPlus);
    Wire(m_timer, kTimerMinus, m_supply, kMinus);
    ClickSwitch();
    QMdiArea& area = *Frame().GetMdiArea();
    const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
    const auto beside = [&](const QWidget& window) {
        EXPECT_TRUE(work.contains(window.frameGeometry()))
            << window.windowTitle().toStdString() << " lies at (" << window.frameGeometry().x() << ", "
            << window.frameGeometry().y() << "), outside the work area";
    };

    const auto display = OpenCounterSettings();
    ASSERT_TRUE(display);
    QWidget& settings = *TimerDialog();
    EXPECT_THAT(apptest::LayoutFaults(settings), testing::IsEmpty());
    beside(settings);

    QuorViewDlg* meter = OpenMeterView(*display, m_timer);
    ASSERT_NE(meter, nullptr) << "no meter view";
    beside(*meter);
    EXPECT_FALSE(meter->frameGeometry().intersects(settings.frameGeometry()))
        << "the meter view covers the settings";
    // The readout's dark strokes on the light face: a stroke cut by the window's edge reaches it.
    const auto readoutWhole = [&](const char* size) {
        QImage picture;
        ASSERT_TRUE(WaitFor([&] {
            picture = meter->GetSurface()->grabFramebuffer();
            return HasPixel(picture, [](QRgb pixel) { return qGreen(pixel) < 60; });
        })) << size
            << ": the readout does not show";
        const int edge = std::max(2, picture.width() / 50);
        const QRect sides[] = {QRect(0, 0, edge, picture.height()),
                               QRect(picture.width() - edge, 0, edge, picture.height())};
        for (const QRect& side : sides)
            EXPECT_FALSE(HasPixel(picture.copy(side), [](QRgb pixel) { return qGreen(pixel) < 60; }))
                << size << ": a stroke of the readout reaches the window's side at x " << side.x();
        KeepShot(*meter, std::string("timer-meter-") + size);
    };
    readoutWhole("first");
    meter->resize(meter->size() * 2);
    readoutWhole("larger");
    settings.close();
    meter->close();

    const auto tube = HoseMiddle(LinkAt(m_timer, kTimerPlus), TerminalPoint(m_timer, kTimerPlus),
                                 TerminalPoint(m_supply, kPlus));
    ASSERT_TRUE(tube) << "the wire's tube does not show";
    bool seen = false;
    WhenModal([&](QWidget& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Properties - Mini banana plug wire");
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        // Beside the work, as every small window: at the work area's right side, as far as the
        // screen shows it, not at a fixed place over the bench.
        beside(dialog);
        const int right =
            std::min(work.right(), QGuiApplication::primaryScreen()->availableGeometry().right());
        EXPECT_EQ(dialog.frameGeometry().right(), right);
        dialog.close();
    });
    ASSERT_TRUE(ChooseFromContextMenu(*tube, kWireProperties));
    EXPECT_TRUE(seen) << "no properties dialog came up";
}

// What the X server shows: the views' own pictures, not drawn again for the asking as Grab() does.
QImage OnScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The counter counts the NO button's presses ("A", "CO", preset 2) and shows them with its output on,
// in the bench view and in its meter view. Cut off, both go blank on the screen, also where nothing
// else on the bench changes with the supply (the lamps are left unwired).
TEST_F(BenchElectrical, TheCounterCutOffGoesBlankOnScreenAlsoInItsMeterView) {
    SetUpBench(kTimerCommand);
    WireCounterAndButton();
    const auto display = OpenCounterSettings();
    ASSERT_TRUE(display);
    ASSERT_TRUE(SetTimer('A', "CO", 2));
    TimerDialog()->close();
    QuorViewDlg* meter = OpenMeterView(*display, m_timer);
    ASSERT_NE(meter, nullptr) << "no meter view";
    QWidget& dial = *meter->GetSurface();
    const QRect onBench = Around(ViewWidget().mapToGlobal(*display), 12);
    const QRect inMeter(dial.mapToGlobal(QPoint(0, 0)), dial.size());
    ASSERT_FALSE(onBench.intersects(inMeter)) << "the meter view covers the counter";
    ASSERT_TRUE(OnScreen().rect().contains(inMeter)) << "the meter view is off screen";
    // The blank display as the meter view has painted it.
    const PaintWatch painted(&dial);
    dial.update();
    ASSERT_TRUE(WaitFor([&] { return painted.Count() > 0; })) << "the meter view was not painted";
    const QImage blank = OnScreen();

    ClickSwitch();
    for (int count = 1; count <= 2; ++count) {
        const QPoint held = PressButton();
        ASSERT_TRUE(WaitFor([&] { return ReadTimer(m_timer).running; })) << "press " << count;
        Release(held);
        ASSERT_TRUE(WaitFor([&] { return ReadTimer(m_timer).value == count; })) << ReadTimer(m_timer).value;
    }
    const auto shows = [&](QRect region) { return ChangedPixels(blank, OnScreen(), region) > 10; };
    EXPECT_TRUE(WaitFor([&] { return shows(onBench) && shows(inMeter); })) << "the count shows";
    Shoot("electrical-counter-counted");

    ClickSwitch();
    EXPECT_TRUE(WaitFor([&] { return !shows(onBench) && !shows(inMeter); }))
        << "cut off, the bench view " << ChangedPixels(blank, OnScreen(), onBench) << " and the meter view "
        << ChangedPixels(blank, OnScreen(), inMeter) << " pixels still differ from the blank display";
}

// Every setting dialog and meter view the Equipment menu's pieces offer, and a hose's properties, each
// reached as the program offers it: a knob's or the counter's display's click, or "Meter View" or
// "Properties" from the piece's context menu. A row names the piece by its Equipment menu command (0
// for the hose, which is led between ports) and how the window opens.
enum class Opens { click, meterView, properties };
struct SmallWindow {
    const char* name;
    UINT command;
    Opens opens;
    UINT part = 0;
};

// Named by its case in the test's messages.
std::ostream& operator<<(std::ostream& out, const SmallWindow& row) {
    return out << row.name;
}

constexpr UINT kPowerUnit = 40001;
constexpr UINT kFlowValve = 40000;
constexpr UINT kReliefValve = 40008;
constexpr UINT kReducingValve = 40009;
constexpr UINT kSequenceValve = 40037;
constexpr UINT kCompensatedValve = 40038;
constexpr UINT kPressureSwitch = 40061;
constexpr UINT kGauge = 40005;
constexpr UINT kFlowmeter = 40006;
constexpr UINT kFlask = 40015;
constexpr UINT kLoadDevice = 40014;
constexpr UINT kMotor = 40012;
constexpr UINT kTachometer = 40059;
constexpr UINT kHose = 0;
constexpr UINT kHoseProperties = 42103;
// Where the motor's flywheel shows its face, in the motor's frame.
const KxPoint3D kFlywheelFace(8.0, -89.6, 95.5, 0.0);

const SmallWindow kSmallWindows[] = {
    {"power unit's relief knob", kPowerUnit, Opens::click, hydraulic::kUnitKnob},
    {"flow control valve's knob", kFlowValve, Opens::click, hydraulic::kFlowKnob},
    {"relief valve's screw", kReliefValve, Opens::click, 4},
    {"reducing valve's knob", kReducingValve, Opens::click, 4},
    {"sequence valve's knob", kSequenceValve, Opens::click, hydraulic::kSequenceKnob},
    {"compensated valve's knob", kCompensatedValve, Opens::click, 3},
    {"pressure switch's knobs", kPressureSwitch, Opens::click, 5},
    {"counter's settings", kTimerCommand, Opens::click, kTimerDisplay},
    {"counter's meter view", kTimerCommand, Opens::meterView},
    {"gauge's meter view", kGauge, Opens::meterView},
    {"flowmeter's meter view", kFlowmeter, Opens::meterView},
    {"flask's meter view", kFlask, Opens::meterView},
    {"load device's meter view", kLoadDevice, Opens::meterView},
    {"tachometer's meter view", kTachometer, Opens::meterView},
    {"hose's properties", kHose, Opens::properties},
};

class BenchSmallWindows : public BenchProgram {
protected:
    BenchSmallWindows()
        : BenchProgram({"KxH411.so", "KxH414.so", "KxH420.so", "KxH423.so", "KxH426.so", "KxH435.so",
                        "KxH438.so", "KxH501.so", "KxH471.so", "KxH453.so", "KxH456.so", "KxH495Flask.so",
                        "KxH486.so", "KxH450.so", "KxTachometer.so", "KxH495Hose.so"}) {}

    // The components are let go while the program still runs: their windows go with them.
    void TearDown() override {
        m_placed.clear();
        BenchProgram::TearDown();
    }

    // The power unit on the floor, every other piece on the table, four to a row, the motor last; a
    // hose from the unit to the motor and the tachometer on the motor's flywheel.
    void PlaceEveryPiece() {
        LookAtFront(kOverview, kOverviewDistance);
        m_placed[kPowerUnit] = PlaceOnFloor(kPowerUnit, Project(kUnitSpot));
        const KxCOMObject table = PlaceTable(kTableSpot);
        int spot = 0;
        const auto onTable = [&](UINT command) {
            m_placed[command] =
                PlaceOnTable(command, table, 100.0 + 180.0 * (spot % 4), 5750.0 + 180.0 * (spot / 4));
            ++spot;
        };
        for (const SmallWindow& row : kSmallWindows)
            if (!m_placed.count(row.command) && row.command != kTachometer && row.command != kHose)
                onTable(row.command);
        onTable(kMotor);
        const KxCOMObject& motor = m_placed[kMotor];
        ASSERT_TRUE(motor.GetUnknown());
        m_placed[kHose] =
            ConnectHose(m_placed[kPowerUnit], hydraulic::kUnitPressurePort, motor, hydraulic::kMotorB);
        const auto face =
            FindNear(motor, Names({hydraulic::kFlywheel}), Project(World(motor, kFlywheelFace)), 30);
        ASSERT_TRUE(face) << "the flywheel does not show";
        m_placed[kTachometer] = PlaceOn(kTachometer, motor, Names({hydraulic::kFlywheel}), *face);
        for (const auto& [command, piece] : m_placed)
            ASSERT_TRUE(piece.GetUnknown()) << "piece " << command << " was not placed";
    }

    // The checks of every window: inside the work area, below the main window's menus and tool bars,
    // on no title bar of the windows there, every text whole and no control over another.
    void CheckShowsWhole(const SmallWindow& row, const QWidget& window) {
        QMdiArea& area = *Frame().GetMdiArea();
        const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
        EXPECT_THAT(apptest::LayoutFaults(window), testing::IsEmpty()) << row;
        EXPECT_TRUE(work.contains(window.frameGeometry()))
            << row << " lies at (" << window.frameGeometry().x() << ", " << window.frameGeometry().y()
            << "), outside the work area";
        ExpectNoTitleBarCovered(window);
    }

    // The modal properties dialog, checked while it is up and closed.
    void CheckProperties(const SmallWindow& row, const std::function<void(QWidget&)>& check) {
        bool seen = false;
        WhenModal([&](QWidget& dialog) {
            seen = true;
            check(dialog);
            dialog.close();
        });
        View().SetContextComponent(m_placed[row.command]);
        View().OnComponentCommand(kHoseProperties);
        EXPECT_TRUE(seen) << row << ": no window came up";
    }

    // The window the row opens, checked; null for the properties dialog, modal, which is checked while
    // it is up and closed, and when no window came up.
    QWidget* OpenChecked(const SmallWindow& row, const std::function<void(QWidget&)>& check) {
        if (row.opens == Opens::properties) {
            CheckProperties(row, check);
            return nullptr;
        }
        QWidget* window = Open(row);
        if (!window) {
            ADD_FAILURE() << row << ": no window came up";
            return nullptr;
        }
        check(*window);
        return window;
    }

    // The window the row opens: the click on its part, or the meter view from its context menu.
    QWidget* Open(const SmallWindow& row) {
        std::set<QWidget*> before;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) before.insert(window);
        KxCOMObject& piece = m_placed[row.command];
        if (row.opens == Opens::click) {
            // The pick's path as the view hands it on: the piece's own name, then its part.
            std::string action;
            piece.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Names({0, row.part}), action, 0);
        } else {
            View().SetContextComponent(piece);
            View().OnComponentCommand(ID_COMPONENT_METER);
        }
        QWidget* opened = nullptr;
        WaitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && !before.count(window) && !qobject_cast<QMenu*>(window) &&
                    window->windowType() != Qt::ToolTip)
                    opened = window;
            return opened != nullptr;
        });
        return opened;
    }

    std::map<UINT, KxCOMObject> m_placed;
};

// Each piece's small windows open in the main window's work area, below its menus and tool bars, and
// not over one another; no text in them is cut and no control covers another.
TEST_F(BenchSmallWindows, EverySettingAndMeterWindowShowsWholeBesideTheWork) {
    PlaceEveryPiece();
    std::vector<QWidget*> pieceWindows;
    UINT piece = 0;
    for (const SmallWindow& row : kSmallWindows) {
        if (row.command != piece) {
            for (QWidget* window : pieceWindows)
                window->close();
            pieceWindows.clear();
            piece = row.command;
        }
        QWidget* window = OpenChecked(row, [&](QWidget& opened) { CheckShowsWhole(row, opened); });
        if (!window) continue;
        for (QWidget* other : pieceWindows)
            EXPECT_FALSE(window->frameGeometry().intersects(other->frameGeometry()))
                << row << " covers " << other->windowTitle().toStdString();
        pieceWindows.push_back(window);
    }
}

// Every small window follows one rule, whichever piece opens it: the first ones stack down the column
// at the work area's right side; once that column is full, each next one goes where it covers no
// piece on the bench and no other window. The valves' knobs, every meter view and the hose's
// properties are opened one after the other and kept open, so that the column fills; a window beside
// the work ends at the work area's right edge (as far as the screen shows it), any other covers no
// piece's foot on the screen.
TEST_F(BenchSmallWindows, EverySmallWindowOpensBesideTheWorkOrOverNoPiece) {
    PlaceEveryPiece();
    QMdiArea& area = *Frame().GetMdiArea();
    const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
    const int workRight =
        std::min(work.right(), QGuiApplication::primaryScreen()->availableGeometry().right());
    std::map<UINT, QPoint> feet;
    for (const auto& [command, piece] : m_placed) {
        KxPoint3D foot;
        KxCOMObject(piece).GetWorldPosition(foot);
        if (command != kHose) feet[command] = ViewWidget().mapToGlobal(Project(foot));
    }
    std::vector<QWidget*> shown;
    const auto check = [&](const SmallWindow& row, const QWidget& window) {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(work.contains(frame))
            << row << " lies at (" << frame.x() << ", " << frame.y() << "), outside the work area";
        ExpectNoTitleBarCovered(window);
        for (const QWidget* other : shown)
            EXPECT_FALSE(frame.intersects(other->frameGeometry()))
                << row << " covers " << other->windowTitle().toStdString();
        if (frame.right() == workRight) return;
        for (const auto& [command, foot] : feet)
            EXPECT_FALSE(frame.contains(foot))
                << row << " at (" << frame.x() << ", " << frame.y() << ") covers piece " << command << " at ("
                << foot.x() << ", " << foot.y() << ")";
    };
    for (const SmallWindow& row : kSmallWindows) {
        if (row.opens == Opens::click && row.command != kFlowValve && row.command != kSequenceValve &&
            row.command != kCompensatedValve)
            continue;
        if (QWidget* window = OpenChecked(row, [&](QWidget& opened) { check(row, opened); }))
            shown.push_back(window);
    }
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QWidget* window) {
        return window->frameGeometry().right() != workRight;
    })) << "the column beside the work never filled";
}

// The bench's window not maximized but filling the work area, its title bar and buttons along the
// area's top: every small window opens clear of that bar, where it once hid the window's own buttons.
TEST_F(BenchSmallWindows, NoSmallWindowCoversTheBenchWindowsTitleBar) {
    PlaceEveryPiece();
    QMdiArea& area = *Frame().GetMdiArea();
    QMdiSubWindow* bench = area.activeSubWindow();
    ASSERT_NE(bench, nullptr);
    bench->showNormal();
    bench->setGeometry(QRect(QPoint(0, 0), area.viewport()->size()));
    ASSERT_GT(bench->widget()->mapTo(bench, QPoint(0, 0)).y(), 0) << "the window shows no title bar";
    for (const SmallWindow& row : kSmallWindows)
        if (QWidget* window = OpenChecked(row, [&](QWidget& opened) { ExpectNoTitleBarCovered(opened); }))
            window->close();
}

// A help page's "Try" as the trainee builds it on the bench above: the wires led jack to jack, the
// probe's selector clicked over to the continuity test, the supply switched on, and what then shows:
// lit at once, or lit only while the NO button is held.
enum class Device { supply, station, middle, lamps };
struct Join {
    Device from;
    int fromJack;
    Device to;
    int toJack;
};
enum class Shows { upperLamp, bothLamps, probeLed };
struct PageTry {
    const char* name;
    UINT middle;
    std::vector<Join> wires;
    bool continuity;
    bool supplyOn;
    bool whileHeld;
    Shows shows;
};

// Named by its case in the test's name and messages.
void PrintTo(const PageTry& page, std::ostream* out) {
    *out << page.name;
}

class BenchElectricalTry : public BenchElectrical, public testing::WithParamInterface<PageTry> {
protected:
    KxCOMObject& Of(Device device) {
        switch (device) {
        case Device::supply:
            return m_supply;
        case Device::station:
            return m_station;
        case Device::middle:
            return Middle(GetParam().middle);
        case Device::lamps:
            break;
        }
        return m_lamps;
    }
    bool Shown(const QImage& dark) const {
        switch (GetParam().shows) {
        case Shows::upperLamp:
            return UpperLit();
        case Shows::bothLamps:
            return UpperLit() && LowerLit();
        case Shows::probeLed:
            break;
        }
        return LedLit(dark);
    }
    // Nothing of what shows lit is lit.
    bool Dark(const QImage& dark) const {
        return GetParam().shows == Shows::probeLed ? !LedLit(dark) : !UpperLit() && !LowerLit();
    }
    // Keeps for the lamps' records, which hold at every step; the probe's LED is read from the view's
    // picture, which only the interface's thread may take.
    bool KeepsLighting(const std::function<bool()>& holds) {
        return GetParam().shows == Shows::probeLed ? KeepsShowing(holds) : Keeps(holds);
    }
};

TEST_P(BenchElectricalTry, TheCircuitDoesWhatItsHelpPageSays) {
    const PageTry& page = GetParam();
    SetUpBench(page.middle);
    for (const Join& join : page.wires)
        Wire(Of(join.from), join.fromJack, Of(join.to), join.toJack);
    if (page.continuity) {
        const auto selector =
            FindNear(m_probe, Names({kSelector}), Project(World(m_probe, kSelectorTop)), 12);
        ASSERT_TRUE(selector) << "the probe's selector does not show";
        Click(*selector);
    }
    const QImage dark = Grab();
    EXPECT_TRUE(KeepsLighting([&] { return Dark(dark); })) << "nothing lit before the supply is on";
    if (page.supplyOn) ClickSwitch();
    if (!page.whileHeld) {
        EXPECT_TRUE(WaitFor([&] { return Shown(dark); })) << "lit once the supply is on";
        EXPECT_TRUE(KeepsLighting([&] { return Shown(dark); }));
        return;
    }
    EXPECT_TRUE(KeepsLighting([&] { return Dark(dark); })) << "dark until the button is held";
    const QPoint held = PressButton();
    EXPECT_TRUE(WaitFor([&] { return Shown(dark); })) << "lit while the button is held";
    Release(held);
    EXPECT_TRUE(WaitFor([&] { return Dark(dark); })) << "dark again once it is let go";
}

const PageTry kPageTries[] = {
    // The supply's page: its + to a lamp and the lamp back to its -; the wires' page: a second lamp
    // with its plugs stacked on the first lamp's in the supply's jacks.
    {"SupplyLightsALampAndASecondStackedOnItsJacks",
     kRelayCommand,
     {{Device::lamps, kUpperA, Device::supply, kPlus},
      {Device::lamps, kUpperB, Device::supply, kMinus},
      {Device::lamps, kLowerA, Device::supply, kPlus},
      {Device::lamps, kLowerB, Device::supply, kMinus}},
     false,
     true,
     false,
     Shows::bothLamps},
    // The pushbutton station's page: supply +, NO button, lamp, supply -.
    {"NoButtonLightsTheLampWhileHeld",
     kRelayCommand,
     {{Device::station, kNoA, Device::supply, kPlus},
      {Device::station, kNoB, Device::lamps, kUpperA},
      {Device::lamps, kUpperB, Device::supply, kMinus}},
     false,
     true,
     true,
     Shows::upperLamp},
    // The probe's page: in C, across the NO button, with the supply off.
    {"ProbeInContinuityAcrossTheNoButtonLightsWhileHeld",
     kProbeCommand,
     {{Device::middle, kProbeA, Device::station, kNoA}, {Device::middle, kProbeB, Device::station, kNoB}},
     true,
     false,
     true,
     Shows::probeLed},
};

INSTANTIATE_TEST_SUITE_P(HelpPages, BenchElectricalTry, testing::ValuesIn(kPageTries),
                         [](const testing::TestParamInfo<PageTry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace benchtest::bench_electrical
