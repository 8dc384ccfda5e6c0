// The voltage probe and the tachometer on the running bench, placed from the Equipment menu: the
// probe on a work bench beside the DC power supply, wired to it with the mouse, lighting when the
// supply is switched on and going dark when its selector is clicked over to the continuity test; the
// tachometer dropped on the flywheel of the hydraulic motor, whose display follows the motor's speed.
// Saved and reopened, each does the same; and the work bench carries what stands on it when it is
// dragged across the floor.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"


#include <cmath>

namespace benchtest::bench_probe_tachometer {
namespace {

constexpr UINT kProbeCommand = 40078;
constexpr UINT kTachometerCommand = 40059;
// The probe's jacks and selector; its functions.
constexpr int kProbeA = 1;
constexpr int kProbeB = 2;
constexpr UINT kSelector = 3;
constexpr int kVoltage = 0;
constexpr int kContinuity = 1;
// Where the parts stand in their component's frame: the selector's knob and the probe's LED, each at
// its top; the motor's flywheel face; the middle of the tachometer's display.
const KxPoint3D kSelectorTop(0.0, -27.0, 48.0, 0.0);
const KxPoint3D kLedTop(0.0, 6.5, 74.5, 0.0);
const KxPoint3D kFlywheelFace(8.0, -89.6, 95.5, 0.0);
const KxPoint3D kDisplay(0.0, -67.5, 18.5, 0.0);
// The display's face, where its picture goes: 60 mm wide, 25 mm deep.
constexpr double kDisplayHalfWidth = 30.0;
constexpr double kDisplayHalfDepth = 12.5;
// The motor's ports and flywheel, and what 3.4 L/min turns it at.
constexpr int kMotorA = 1;
constexpr int kMotorB = 2;
constexpr int kFlywheel = 4;
constexpr double kMotorSpeed = 1933.0;
constexpr double kSpeedTolerance = 10.0;
// The grid of the work bench's top in the table's frame: its origin and cell.
constexpr double kGridX = -412.0;
constexpr double kGridY = -397.53458;
constexpr double kCell = 50.0;
// The supply's footprint: its front left corner lies on a grid crossing.
constexpr double kSupplyLeft = -60.0;
constexpr double kSupplyFront = -110.0;

const KxPoint3D kUnitSpot(-750.0, 5900.0, 0.0, 1.0);
const KxPoint3D kTableSpot(400.0, 6000.0, 0.0, 1.0);
const KxPoint3D kOverview(300.0, 6000.0, 0.0, 1.0);
const KxPoint3D kMotorOverview(-150.0, 6000.0, 0.0, 1.0);
constexpr double kOverviewDistance = 1700.0;
constexpr double kRowY = 5900.0;
constexpr double kSupplyX = 230.0;
constexpr double kProbeX = 420.0;
constexpr double kMotorX = 350.0;
constexpr double kMotorY = 6000.0;

class BenchProbeTachometer : public BenchProgram {
protected:
    BenchProbeTachometer()
        : BenchProgram({"KxH411.so", "KxWireMini.so", "KxH459.so", "KxVoltProbe.so", "KxH414.so",
                        "KxH495Hose.so", "KxH450.so", "KxTachometer.so"}) {}

    // Close over the supply and the probe, their jacks a dozen pixels wide.
    void LookAtProbe() {
        KxPoint3D base;
        m_supply.GetWorldPosition(base);
        const KxPoint3D target((kSupplyX + kProbeX) / 2.0, kRowY, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 60.0, target.y - 420.0, target.z + 520.0, 1.0), target, 1.0);
    }

    // The selector's position in the probe's record: version, the selector's version, count, range,
    // spare, position.
    int Function() const {
        KxCOMObject asked = m_probe;
        BYTE* block = nullptr;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
        int32_t version = 0, selectorVersion = 0, count = 0, range = 0, position = -1;
        double spare = 0.0;
        {
            // The archive writes its header back into the block when it goes.
            KxMemoryArchive archive(block, 0);
            archive.ReadInt(version).ReadInt(selectorVersion).ReadInt(count).ReadInt(range).ReadDouble(spare);
            archive.ReadInt(position);
        }
        CoTaskMemFree(block);
        return position;
    }
    void ClickPart(const KxCOMObject& component, UINT part, const KxPoint3D& local) {
        const auto at = FindNear(component, Names({part}), Project(World(component, local)), 12);
        ASSERT_TRUE(at) << "part " << part << " does not show";
        Click(*at);
    }
    // Whether the LED shows lit: against the view grabbed while it was dark.
    bool LedLit(const QImage& dark) const {
        return ChangedPixels(dark, Grab(), Around(Project(World(m_probe, kLedTop)), 3)) > 8;
    }

    // Where the tachometer's display shows, seen through its meter view's record.
    QImage Display() {
        AimAt(m_tachometer, kxMeterViewKind);
        const QImage picture = Grab();
        LookAtFront(kMotorOverview, kOverviewDistance);
        return picture;
    }
    QRect DisplayRegion() {
        AimAt(m_tachometer, kxMeterViewKind);
        const QRect region = Around(Project(World(m_tachometer, kDisplay)), 20);
        LookAtFront(kMotorOverview, kOverviewDistance);
        return region;
    }
    // The display differs from its picture with the motor standing. The reading is taken as the view
    // draws, not as the speed changes: the check waits, bounded, for a drawn frame that shows it.
    testing::AssertionResult ShowsSpeed(const QImage& standing, QRect region) {
        constexpr int kReadingPixels = 20;
        constexpr int kDrawnMs = 5000;
        int changed = 0;
        if (WaitFor([&] { return (changed = ChangedPixels(standing, Display(), region)) > kReadingPixels; },
                    kDrawnMs))
            return testing::AssertionSuccess();
        Shoot("tachometer-reading-not-shown");
        return testing::AssertionFailure() << changed << " pixels changed at " << Speed() << " r/min";
    }
    double Speed() const { return Value(m_motor, kxShaftSpeedValue, kFlywheel); }
    bool Turning() const { return std::fabs(Speed() - kMotorSpeed) < kSpeedTolerance; }
    // The tachometer among the motor's children (its hoses are there too).
    KxCOMObject TachometerOn(const KxCOMObject& motor) const {
        KxCOMObject asked = motor;
        for (int i = 0; i < 8; ++i) {
            KxCOMObject child;
            asked.GetChild(i, child);
            std::string name;
            if (child.GetUnknown()) child.GetComponentName(name);
            if (name == "KxTachometer") return child;
        }
        return {};
    }

    KxCOMObject m_table;
    KxCOMObject m_supply;
    KxCOMObject m_probe;
    KxCOMObject m_unit;
    KxCOMObject m_motor;
    KxCOMObject m_tachometer;
};

// The probe across the supply: dark while the supply is off, lit once it is on; clicked over to the
// continuity test it goes dark: no path leads from one of its jacks to the other. Saved and reopened, the
// selector is still on the continuity test, and a click brings back the lit voltage test. Dragged,
// the work bench carries the supply and the probe along, the supply on a grid crossing of the top.
TEST_F(BenchProbeTachometer,
       TheProbeLightsAcrossThePoweredSupplyUntilItsSelectorTurnsToContinuityAlsoAfterReopening) {
    LookAtFront(kOverview, kOverviewDistance);
    m_table = PlaceTable(kTableSpot);
    m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
    m_probe = PlaceOnTable(kProbeCommand, m_table, kProbeX, kRowY);
    ASSERT_TRUE(m_table.GetUnknown() && m_supply.GetUnknown() && m_probe.GetUnknown());
    KxPoint3D onTop;
    m_supply.GetPosition(onTop);
    for (const double edge :
         {(onTop.x + kSupplyLeft - kGridX) / kCell, (onTop.y + kSupplyFront - kGridY) / kCell})
        EXPECT_NEAR(edge, std::round(edge), 1e-6) << "the supply's front left corner on a grid crossing";

    LookAtProbe();
    Wire(m_probe, kProbeA, m_supply, electrical::kPlus);
    Wire(m_probe, kProbeB, m_supply, electrical::kMinus);
    const QImage dark = Grab();
    EXPECT_EQ(Function(), kVoltage);
    ClickPart(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
    EXPECT_TRUE(WaitFor([&] { return LedLit(dark); })) << "the supply is on";
    Shoot("probe-lit");
    ClickPart(m_probe, kSelector, kSelectorTop);
    EXPECT_EQ(Function(), kContinuity);
    EXPECT_TRUE(WaitFor([&] { return !LedLit(dark); })) << "no path from one jack to the other";

    Save("probe.qrf");
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 1u);
    m_table = reopened.GetComponents()[0];
    m_supply = KxCOMObject();
    m_probe = KxCOMObject();
    m_table.GetChild(0, m_supply);
    m_table.GetChild(1, m_probe);
    ASSERT_TRUE(m_supply.GetUnknown() && m_probe.GetUnknown());
    LookAtProbe();
    EXPECT_EQ(Function(), kContinuity);
    // Dark at every frame the view draws while the calculator takes its steps on the reopened bench.
    EXPECT_TRUE(KeepsShowing([&] { return !LedLit(dark); })) << "the probe lit in the continuity test";
    ClickPart(m_probe, kSelector, kSelectorTop);
    EXPECT_EQ(Function(), kVoltage);
    EXPECT_TRUE(WaitFor([&] { return LedLit(dark); })) << "the reopened supply is still on";

    LookAtFront(kOverview, kOverviewDistance);
    KxPoint3D table, supply, probe;
    m_table.GetWorldPosition(table);
    m_supply.GetWorldPosition(supply);
    m_probe.GetWorldPosition(probe);
    const QPoint grip = Project(KxPoint3D(table.x + 300.0, table.y + 250.0, TableTop(m_table), 1.0));
    ASSERT_TRUE(Shows(grip, m_table, {}));
    Drag(grip, grip + QPoint(-120, 40));
    KxPoint3D movedTable, movedSupply, movedProbe;
    m_table.GetWorldPosition(movedTable);
    m_supply.GetWorldPosition(movedSupply);
    m_probe.GetWorldPosition(movedProbe);
    const KxPoint3D shift = movedTable.Minus(table);
    EXPECT_GT(std::hypot(shift.x, shift.y), 50.0) << "the table moved";
    for (const auto& [before, after] : {std::pair{supply, movedSupply}, std::pair{probe, movedProbe}}) {
        EXPECT_NEAR(after.x - before.x, shift.x, 1e-6);
        EXPECT_NEAR(after.y - before.y, shift.y, 1e-6);
        EXPECT_NEAR(after.z - before.z, shift.z, 1e-6);
    }
}

// The tachometer dropped on the motor's flywheel couples to it. Its display, seen through its meter
// view's record, shows the motor standing, turning, and standing again while the flywheel is held;
// saved and reopened, it is coupled again, shows the motor turning and opens its meter view, which
// at the size it opens shows the whole display: the widest reading and the unit reach its edges.
TEST_F(BenchProbeTachometer, TheTachometerOnTheFlywheelShowsTheMotorsSpeedAlsoAfterReopening) {
    LookAtFront(kMotorOverview, kOverviewDistance);
    m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    LocateSwitch(m_unit);
    m_table = PlaceTable(kTableSpot);
    m_motor = PlaceOnTable(kMotorCommand, m_table, kMotorX, kMotorY);
    ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_motor.GetUnknown());
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_motor, kMotorB).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_motor, kMotorA, m_unit, kUnitReturnPort).GetUnknown());
    const auto face = FindNear(m_motor, Names({kFlywheel}), Project(World(m_motor, kFlywheelFace)), 30);
    ASSERT_TRUE(face) << "the flywheel does not show";
    m_tachometer = PlaceOn(kTachometerCommand, m_motor, Names({kFlywheel}), *face);
    ASSERT_TRUE(m_tachometer.GetUnknown());
    int coupling = 0;
    EXPECT_EQ(LinkAt(m_motor, kFlywheel, &coupling), m_tachometer) << "on the flywheel";
    EXPECT_EQ(coupling, 1);

    const QRect region = DisplayRegion();
    const QImage standing = Display();
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return Turning(); })) << "the motor runs: " << Speed();
    EXPECT_TRUE(ShowsSpeed(standing, region)) << "the display shows the speed";
    Shoot("tachometer-on-motor");

    const auto flywheel = FindNear(m_motor, Names({kFlywheel}), Project(World(m_motor, kFlywheelFace)), 80);
    ASSERT_TRUE(flywheel) << "the flywheel's rim does not show";
    Move(*flywheel);
    Press(*flywheel);
    EXPECT_TRUE(WaitFor([&] { return Speed() == 0.0; })) << "held: " << Speed();
    EXPECT_EQ(ChangedPixels(standing, Display(), region), 0) << "the display shows the motor standing";
    Release(*flywheel);
    ASSERT_TRUE(WaitFor([&] { return Turning(); })) << "let go: " << Speed();

    Save("tachometer.qrf");
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 2u);
    m_unit = reopened.GetComponents()[0];
    m_table = reopened.GetComponents()[1];
    m_motor = KxCOMObject();
    m_table.GetChild(0, m_motor);
    m_tachometer = TachometerOn(m_motor);
    ASSERT_TRUE(m_tachometer.GetUnknown()) << "the tachometer is on the reopened motor";
    EXPECT_EQ(LinkAt(m_motor, kFlywheel), m_tachometer) << "coupled again";
    LookAtFront(kMotorOverview, kOverviewDistance);
    ASSERT_TRUE(WaitFor([&] { return Turning(); })) << "the reopened motor runs: " << Speed();
    EXPECT_TRUE(ShowsSpeed(standing, DisplayRegion())) << "the display shows the speed";
    const auto shown = FindNear(m_tachometer, {}, Project(World(m_tachometer, kDisplay)), 20);
    ASSERT_TRUE(shown) << "the reopened tachometer does not show";
    QuorViewDlg* meter = OpenMeterView(*shown, m_tachometer);
    ASSERT_NE(meter, nullptr) << "the tachometer's meter view";
    const QRect window = meter->GetSurface()->rect();
    for (const double across : {-kDisplayHalfWidth, kDisplayHalfWidth})
        for (const double along : {-kDisplayHalfDepth, kDisplayHalfDepth}) {
            POINT corner{0, 0};
            meter->ProjectToWindow(corner,
                                   World(m_tachometer, kDisplay.Plus(KxPoint3D(across, along, 0.0, 0.0))));
            EXPECT_TRUE(window.contains(QPoint(corner.x, corner.y)))
                << "the display's corner (" << across << ", " << along << ") shows at (" << corner.x << ", "
                << corner.y << ") in a window of " << window.width() << " x " << window.height();
        }
    // Kept to be looked at.
    meter->GetSurface()->grabFramebuffer().save(
        QString::fromStdString(apptest::ShotPath("tachometer-meter").string()));
}

} // namespace
} // namespace benchtest::bench_probe_tachometer
