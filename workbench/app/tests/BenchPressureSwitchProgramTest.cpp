// The hydraulic pressure switch on the running bench: placed from the Equipment menu onto a work
// bench beside the DC supply and the pilot-lamp station, hosed to the power unit and wired with the
// mouse so that its NO contact lights a lamp; its actuation setting typed into its knob's dialog,
// the unit's relief knob moving the pressure across the setting and the differential, its
// cut-away view opened from its context menu and following it; saved, reopened and the same.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace benchtest::bench_pressure_switch {
namespace {

constexpr UINT kPressureSwitchCommand = 40061;
constexpr UINT kCutawayView = 42101;
// The switch's jacks, port and knob.
constexpr int kCommon = 2;
constexpr int kNo = 3;
constexpr int kPort = 4;
constexpr UINT kKnob = 5;
// The actuation setting typed, psi (2756 kPa): the knob takes it as typed, which its box then shows,
// and with the differential's 40.5 psi the switch actuates at 440.5 psi.
constexpr int kTypedActuation = 400;
constexpr char kShownPsi[] = "400 psi";
constexpr char kShownKpa[] = "2756 kPa";
// The top of the actuation's range, as its box shows it at 100 %: typed, it is taken as it stands.
constexpr char kTopPsi[] = "500 psi";
constexpr char kTopKpa[] = "3450 kPa";
// The unit's relief setting is 200 + 7 x percent psi: 340 is under the setting, 410 between the
// setting and the actuation, 550 over it.
constexpr int kUnder = 20;
constexpr int kBetween = 30;
constexpr int kOver = 50;
const KxPoint3D kSupplySwitchTop(-1.5, 44.5, 100.0, 0.0);

// The devices in a row along the front of the table.
constexpr double kRowY = 5900.0;
constexpr double kSupplyX = 150.0;
constexpr double kSwitchX = 320.0;
constexpr double kLampsX = 490.0;

class BenchPressureSwitch : public BenchProgram {
protected:
    BenchPressureSwitch()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxWireMini.so", "KxH459.so", "KxH474.so",
                        "KxH501.so"}) {}

    // The components are let go while the program still runs: the switch's cut-away window goes
    // with the switch.
    void TearDown() override {
        for (KxCOMObject* component : {&m_unit, &m_table, &m_supply, &m_switch, &m_lamps})
            *component = KxCOMObject();
        BenchProgram::TearDown();
    }

    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
        m_switch = PlaceOnTable(kPressureSwitchCommand, m_table, kSwitchX, kRowY);
        m_lamps = PlaceOnTable(kLampsCommand, m_table, kLampsX, kRowY);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_supply.GetUnknown() &&
                    m_switch.GetUnknown() && m_lamps.GetUnknown());
        // The switch's knob, found once while nothing is wired yet: every pick of a scan draws the
        // whole bench, and a scan of the wired bench close up takes half a minute.
        const std::map<KxUIntArray, QPoint> parts = PartsShown(m_switch, ScreenBox(m_switch, 90.0, 120.0), 3);
        const auto knob = parts.find(Names({kKnob}));
        ASSERT_NE(knob, parts.end()) << "the knob does not show";
        const std::optional<KxPoint3D> world = WorldAt(knob->second);
        ASSERT_TRUE(world);
        m_knob = *world;
    }

    // Over the row of devices, close enough for their jacks to show a dozen pixels wide.
    void LookClose() {
        KxPoint3D base;
        KxCOMObject(m_switch).GetWorldPosition(base);
        const KxPoint3D target(kSwitchX, kRowY, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 420.0, target.z + 520.0, 1.0), target, 1.0);
    }

    // The components of the reopened bench: the unit, the table and the devices on it.
    void FindReopened(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        int index = 0;
        for (KxCOMObject* device : {&m_supply, &m_switch, &m_lamps}) {
            *device = KxCOMObject();
            m_table.GetChild(index++, *device);
            ASSERT_TRUE(device->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        LookClose();
    }

    void ClickSupplySwitch() {
        KxPoint3D base;
        KxCOMObject(m_supply).GetWorldPosition(base);
        const auto rocker =
            FindNear(m_supply, Names({electrical::kPowerSwitch}), Project(base.Plus(kSupplySwitchTop)), 12);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    // A click on the switch's knob opens its dialog; the top of the range and then the actuation
    // pressure are typed into the actuation row's edit box in the units it shows, each applied as the
    // keyboard moves on, the box then showing what the switch acts on, and the dialog is closed.
    void TypeActuation(int psi) {
        const std::optional<QPoint> knob = FindNear(m_switch, Names({kKnob}), Project(m_knob), 12);
        ASSERT_TRUE(knob) << "the knob does not show where it was found";
        Click(*knob);
        QLineEdit* edit = nullptr;
        const auto pressureEdit = [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible()) continue;
                const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
                if (edits.size() != 2) continue;
                for (QLineEdit* row : edits)
                    if (!row->text().endsWith('%')) edit = row;
            }
            return edit != nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor(pressureEdit, quortest::kWaitMs)) << "no two-row dialog came up";
        QWidget* dialog = edit->window();
        ASSERT_TRUE(Activate(*dialog));
        const bool metric = edit->text().endsWith(" kPa");
        EXPECT_EQ(metric, App().GetUnits() == 0) << "the dialog shows the bench's units, kPa for SI";
        const auto type = [&](const QString& typed) {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Tab);
        };
        const QString top = metric ? kTopKpa : kTopPsi;
        type(top.section(' ', 0, 0));
        EXPECT_EQ(edit->text(), top) << "the top of the range, typed";
        type(QString::number(metric ? std::lround(psi * 6.89) : psi));
        EXPECT_EQ(edit->text(), metric ? kShownKpa : kShownPsi);
        dialog->close();
        FocusView();
    }

    // The unit's relief knob turned, and the calculator run until the switch's port has the
    // pressure.
    void UnitTo(int percent) {
        SetUnitKnob(m_unit, percent);
        const double setting = 200.0 + 7.0 * percent;
        EXPECT_TRUE(WaitFor([&] { return std::fabs(Pressure(m_switch, kPort) - setting) < 5.0; }))
            << "setting " << setting << ", port " << Pressure(m_switch, kPort);
    }

    // The second int32 after the version in the lamp station's record: its upper lamp.
    bool UpperLit() const {
        KxCOMObject asked = m_lamps;
        BYTE* block = nullptr;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return false;
        int32_t version = 0, lower = 0, upper = 0;
        KxMemoryArchive(block, 0).ReadInt(version).ReadInt(lower).ReadInt(upper);
        CoTaskMemFree(block);
        return upper == 1;
    }
    // Runs on for a while and answers whether the lamp kept its state at every step.
    bool KeepsLamp(bool lit) {
        return Keeps([&] { return UpperLit() == lit; });
    }

    // The cut-away window's picture of the switch as it stands now: the switch hands its state to the
    // window at the fluid worker's next step, and the window's animation draws it at its next frame.
    QImage PictureNow(QWidget& cutaway) {
        const long from = m_steps.Count().fluid;
        // A step that began after now ended.
        EXPECT_TRUE(WaitFor([&] { return m_steps.Count().fluid > from + 1; })) << "the calculator stands";
        // A frame begun after it (the first may have been asked for before it).
        PaintWatch frames(&cutaway);
        EXPECT_TRUE(WaitFor([&] { return frames.Count() >= 2; })) << "the cut-away draws no frames";
        return cutaway.grab().toImage();
    }

    // The switch's cut-away window; null when none shows.
    static QWidget* CutawayWindow() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().startsWith("Hydraulic Pressure Switch - H477:"))
                return window;
        return nullptr;
    }

    // Between the setting and the actuation pressure the lamp keeps what it had: it lights over
    // it and goes out under the setting.
    void ExpectHysteresis() {
        UnitTo(kBetween);
        EXPECT_TRUE(KeepsLamp(false)) << "released below the actuation pressure";
        UnitTo(kOver);
        EXPECT_TRUE(WaitFor([&] { return UpperLit(); })) << "actuated over it";
        UnitTo(kBetween);
        EXPECT_TRUE(KeepsLamp(true)) << "actuated above the setting";
        UnitTo(kUnder);
        EXPECT_TRUE(WaitFor([&] { return !UpperLit(); })) << "released under the setting";
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_supply;
    KxCOMObject m_switch;
    KxCOMObject m_lamps;
    // Where the switch's knob was found, in the world.
    KxPoint3D m_knob;
};

TEST_F(BenchPressureSwitch, TheSwitchLightsTheLampWithItsHysteresisShowsItInItsCutawayAndComesBackFromAFile) {
    SetUpBench();
    SetUnitKnob(m_unit, kUnder);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_switch, kPort).GetUnknown());
    LookClose();
    Wire(m_supply, electrical::kPlus, m_switch, kCommon);
    Wire(m_switch, kNo, m_lamps, electrical::kUpperA);
    Wire(m_lamps, electrical::kUpperB, m_supply, electrical::kMinus);
    TypeActuation(kTypedActuation);
    ClickSupplySwitch();
    ToggleSwitch(m_unit);
    LookClose();
    EXPECT_TRUE(KeepsLamp(false)) << "340 psi is under the setting";
    ExpectHysteresis();

    KxPoint3D base;
    KxCOMObject(m_switch).GetWorldPosition(base);
    const auto body = FindNear(m_switch, {}, Project(base.Plus(KxPoint3D(40.0, -30.0, 70.0, 0.0))), 20);
    ASSERT_TRUE(body) << "the switch's housing does not show";
    ASSERT_TRUE(ChooseFromContextMenu(*body, kCutawayView));
    ASSERT_TRUE(QTest::qWaitFor([] { return CutawayWindow() != nullptr; }, quortest::kWaitMs))
        << "no cut-away window";
    QWidget* cutaway = CutawayWindow();
    const QImage released = PictureNow(*cutaway);
    UnitTo(kOver);
    EXPECT_TRUE(WaitFor([&] { return UpperLit(); }));
    const QImage actuated = PictureNow(*cutaway);
    EXPECT_GT(ChangedPixels(released, actuated, released.rect()), 200) << "the view follows the switch";
    Shoot("pressure-switch");
    UnitTo(kUnder);
    EXPECT_TRUE(WaitFor([&] { return !UpperLit(); }));

    // Back on the bench from the cut-away window, as a click on the view brings the user.
    FocusView();
    Save("pressure-switch.qrf");
    FindReopened(Reopen());
    EXPECT_TRUE(QTest::qWaitFor([] { return CutawayWindow() != nullptr; }, quortest::kWaitMs))
        << "the cut-away window is back";
    EXPECT_TRUE(KeepsLamp(false));
    ExpectHysteresis();
}

} // namespace
} // namespace benchtest::bench_pressure_switch
