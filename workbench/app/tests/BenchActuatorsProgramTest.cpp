// The hydraulic motor and the load device on the running bench, each placed from the Equipment menu
// on a work bench, hosed to a power unit on the floor with the mouse and run by the real calculator
// on the real clock: the motor turns at about 1933 r/min and stops while its flywheel is held; a
// 3.81-cm cylinder dropped on the load device settles where the spring balances 700 psi, the spring
// drawn compressed. Saved and reopened, each circuit runs the same.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "testsupport/EquipmentParts.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorViewDlg.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>

namespace benchtest::bench_actuators {
namespace {

// The motor's ports and its flywheel; where the flywheel's face centre lies in the motor's frame.
using hydraulic::kFlywheel;
using hydraulic::kMotorA;
using hydraulic::kMotorB;
const KxPoint3D kFlywheelFace(8.0, -89.6, 95.5, 0.0);
// What 3.4 L/min turns the motor at, less what the unit's relief valve leaks.
constexpr double kMotorSpeed = 1933.0;
constexpr double kSpeedTolerance = 10.0;
// The load device's coupling.
constexpr int kCoupling = 1;
// Where the spring balances 700 psi on the piston, within the cylinder's 0.1 mm limit step.
constexpr double kBalance = 61.18;
constexpr double kBalanceTolerance = 0.1;

const KxPoint3D kUnitSpot(-750.0, 5900.0, 0.0, 1.0);
const KxPoint3D kTableSpot(400.0, 6000.0, 0.0, 1.0);
const KxPoint3D kOnTable(350.0, 6000.0, 0.0, 1.0);
const KxPoint3D kOverview(-150.0, 6000.0, 0.0, 1.0);
constexpr double kOverviewDistance = 1700.0;
// In the device's frame, where the body of a cylinder mounted on it lies.
const KxPoint3D kWhereTheBodyLies(-250.0, 0.0, 0.0, 0.0);

class BenchActuators : public BenchProgram {
protected:
    BenchActuators()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxH450.so", "KxH486.so"}) {}

    // The unit on the floor, the work bench and the component from the catalogue on its top.
    KxCOMObject SetUpBench(UINT command) {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        KxCOMObject placed = PlaceOnTable(command, m_table, kOnTable.x, kOnTable.y);
        EXPECT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && placed.GetUnknown());
        return placed;
    }

    // The components of the reopened bench: the unit, the table and what stands on the table.
    KxCOMObject FindReopened(QuorDoc& document) {
        EXPECT_EQ(document.GetComponents().size(), 2u);
        if (document.GetComponents().size() != 2u) return {};
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        KxCOMObject onTable;
        m_table.GetChild(0, onTable);
        EXPECT_TRUE(onTable.GetUnknown()) << "the table's child";
        return onTable;
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
};

// Power unit P -> motor B, motor A -> unit T: the oil turns the motor forwards.
TEST_F(BenchActuators, TheMotorTurnsAtAbout1933RevolutionsAndStopsWhileItsFlywheelIsHeldAlsoAfterReopening) {
    KxCOMObject motor = SetUpBench(kMotorCommand);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, motor, kMotorB).GetUnknown());
    ASSERT_TRUE(ConnectHose(motor, kMotorA, m_unit, kUnitReturnPort).GetUnknown());
    const auto speed = [&] { return Value(motor, kxShaftSpeedValue, kFlywheel); };
    const auto turning = [&] { return std::fabs(speed() - kMotorSpeed) < kSpeedTolerance; };
    EXPECT_EQ(speed(), 0.0);
    ToggleSwitch(m_unit);
    EXPECT_TRUE(WaitFor(turning)) << "the motor runs: " << speed();

    // Held with the mouse, the flywheel stops; let go, it turns again.
    const auto flywheel = FindNear(motor, Names({kFlywheel}), Project(World(motor, kFlywheelFace)), 30);
    ASSERT_TRUE(flywheel) << "the flywheel does not show";
    Move(*flywheel);
    Press(*flywheel);
    EXPECT_TRUE(WaitFor([&] { return speed() == 0.0; })) << "held: " << speed();
    // Over calculator steps, not a stretch of the clock, which a loaded machine may fill with none.
    EXPECT_TRUE(Keeps([&] { return speed() == 0.0; })) << "and stays still while it is held: " << speed();
    Release(*flywheel);
    EXPECT_TRUE(WaitFor(turning)) << "let go: " << speed();
    Shoot("motor-circuit");

    Save("motor.qrf");
    motor = FindReopened(Reopen());
    LookAtFront(kOverview, kOverviewDistance);
    std::string name;
    motor.GetComponentName(name);
    EXPECT_EQ(name, "KxH450");
    EXPECT_TRUE(WaitFor(turning)) << "the reopened motor runs: " << speed();
}

class BenchLoadDevice : public BenchActuators {
protected:
    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }
    // The rod position the device last drew its spring and coupling for.
    double Shown() const { return Value(m_device, kxRodPositionValue, kCoupling); }
    bool Settled() const { return std::fabs(Rod() - kBalance) < kBalanceTolerance; }

    // The camera in front of the device, close; the device's own frame turned with it.
    void LookAtDevice() {
        Look(World(m_device, KxPoint3D(40.0, -700.0, 250.0, 0.0)),
             World(m_device, KxPoint3D(40.0, 0.0, 50.0, 0.0)), 1.0);
    }
    // The pixels of the spring's colour (blue without red, unlike the table top seen through the
    // frame) where the first half of the free spring shows: the part that the rod pushed in at
    // 700 psi leaves.
    int SpringPixelsWhereItYields() {
        const QImage picture = Grab();
        const QRect region = QRect(Project(World(m_device, KxPoint3D(-12.0, -28.0, 30.0, 0.0))),
                                   Project(World(m_device, KxPoint3D(25.0, -28.0, 70.0, 0.0))))
                                 .normalized();
        int count = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if (qRed(pixel) < 25 && qBlue(pixel) > 60) ++count;
            }
        return count;
    }

    // In front of the device, the spring is drawn compressed and the coupling where the rod is. The
    // calculator is held meanwhile: a rod still creeping the last tenth of a millimetre towards
    // the balance would otherwise have moved on between the picture and the reading.
    void ExpectDrawnCompressed(const char* when) {
        LookAtDevice();
        Paused([&] {
            EXPECT_EQ(SpringPixelsWhereItYields(), 0) << when << ": the spring drawn compressed";
            EXPECT_EQ(Shown(), Rod()) << when << ": the device drew the rod's position";
        });
    }

    // Where the view shows the device's body block, the part a cylinder is dropped on.
    std::optional<QPoint> Body() const {
        return FindNear(m_device, {}, Project(World(m_device, KxPoint3D(-45.0, 3.0, 75.0, 0.0))), 20);
    }

    KxCOMObject m_device;
    KxCOMObject m_cylinder;
};

// The cylinder dropped on the device's body couples its rod to it, retracted. Power unit P -> cap end,
// rod end -> unit T: at 700 psi the rod settles where the spring balances it, the spring drawn
// compressed; the same after reopening, and the device's meter view opens from its context menu.
TEST_F(BenchLoadDevice, ACylinderOnTheDeviceSettlesWhereTheSpringBalances700PsiAlsoAfterReopening) {
    m_device = SetUpBench(kLoadDeviceCommand);
    const auto body = Body();
    ASSERT_TRUE(body) << "the device's body does not show";
    m_cylinder = PlaceOn(kLargeCylinderCommand, m_device, {}, *body);
    ASSERT_TRUE(m_cylinder.GetUnknown());
    KxCOMObject parent;
    m_cylinder.GetParent(parent);
    EXPECT_EQ(parent, m_device) << "the cylinder hangs on the device";
    EXPECT_EQ(Rod(), 0.0);
    LookAtFront(kOverview, kOverviewDistance);
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, m_cylinder, kCapEndPort).GetUnknown());
    ASSERT_TRUE(ConnectHose(m_cylinder, kRodEndPort, m_unit, kUnitReturnPort).GetUnknown());

    LookAtDevice();
    EXPECT_GT(SpringPixelsWhereItYields(), 100) << "the free spring's first coils";
    LookAtFront(kOverview, kOverviewDistance);
    ToggleSwitch(m_unit);
    ASSERT_TRUE(WaitFor([&] { return Settled(); })) << "the rod settles: " << Rod();
    EXPECT_TRUE(Keeps([&] { return Settled(); })) << "and stays: " << Rod();
    ExpectDrawnCompressed("settled");
    Shoot("load-device-circuit");

    Save("load.qrf");
    m_device = FindReopened(Reopen());
    ASSERT_TRUE(m_device.GetUnknown());
    m_cylinder = KxCOMObject();
    m_device.GetChild(0, m_cylinder);
    ASSERT_TRUE(m_cylinder.GetUnknown()) << "the cylinder is on the reopened device";
    ASSERT_TRUE(WaitFor([&] { return Settled(); })) << "the reopened rod settles: " << Rod();
    EXPECT_TRUE(Keeps([&] { return Settled(); })) << "and stays: " << Rod();
    ExpectDrawnCompressed("reopened");

    const auto reopenedBody = Body();
    ASSERT_TRUE(reopenedBody) << "the reopened device's body does not show";
    EXPECT_NE(OpenMeterView(*reopenedBody, m_device), nullptr) << "the device's meter view";
}

// The motor stands on the top where a cylinder mounted on the device would lie: the mount is refused
// as a drop over the motor is, with the reason, and the cylinder goes on following the mouse.
TEST_F(BenchLoadDevice, ACylinderIsNotMountedWhereItsBodyWouldStandInAnotherPiece) {
    m_device = SetUpBench(kLoadDeviceCommand);
    const KxPoint3D beside = World(m_device, kWhereTheBodyLies);
    const KxCOMObject motor = PlaceOnTable(kMotorCommand, m_table, beside.x, beside.y);
    ASSERT_TRUE(motor.GetUnknown());
    const auto body = Body();
    ASSERT_TRUE(body) << "the device's body does not show";
    const std::string told = RefusedDrop(kLargeCylinderCommand, *body);
    EXPECT_NE(told.find("no room"), std::string::npos) << told;
    Shoot("cylinder-mount-refused");
}

// The hydraulic motor dropped on the load device is refused in the help's words: the device couples
// a cylinder only. (The bench's message told the trainee to drop it on a free place of the top.)
TEST_F(BenchLoadDevice, AMotorDroppedOnTheDeviceIsToldTheDeviceCouplesACylinderOnly) {
    m_device = SetUpBench(kLoadDeviceCommand);
    const auto body = Body();
    ASSERT_TRUE(body) << "the device's body does not show";
    const std::string told = RefusedDrop(kMotorCommand, *body);
    EXPECT_NE(told.find("couples a cylinder only"), std::string::npos) << told;
    KxCOMObject coupled;
    m_device.GetChild(0, coupled);
    EXPECT_FALSE(coupled.GetUnknown()) << "something was coupled";
}

} // namespace
} // namespace benchtest::bench_actuators
