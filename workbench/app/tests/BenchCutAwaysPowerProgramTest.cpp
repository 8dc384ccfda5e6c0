// The cut-away windows of the power unit, the lever valve, the cylinder and the motor on the running
// bench, each opened by "Cutaway View" from its context menu: the unit's window turns its gears
// while the pump runs, the valve's shows the routes of the lever's position, the cylinder's the
// piston moving with the rod, the motor's its gears turning with the oil through it.
#include "testsupport/EquipmentParts.h"
#include "workbench/app/tests/BenchProgramFixture.h"

#include <QTest>
#include <QWidget>

#include <optional>

namespace benchtest::bench_cut_aways_power {
namespace {

const QString kUnitTitle = "Power Unit - H414";
const QString kValveTitle = "Directional Control Valve - H417";
const QString kMotorTitle = "Hydraulic Motor - H450";
// The motor's ports.
using hydraulic::kMotorA;
using hydraulic::kMotorB;
const QString kCylinderTitle = "3.81-cm (1.5-in) Bore Cylinder - H447";
// The piston's colour in the cylinder's window.
constexpr QRgb kPiston = 0xFF678282;

class BenchCutAwaysPower : public BenchProgram {
protected:
    BenchCutAwaysPower()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH417.so", "KxH447.so", "KxH450.so"}) {}

    void TearDown() override {
        m_unit = m_valve = m_cylinder = KxCOMObject();
        BenchProgram::TearDown();
    }

    // The unit on the floor, the lever valve and the cylinder on the work bench, the four hoses, the
    // unit running.
    void BuildLeverCircuit() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        const KxCOMObject table = PlaceTable(kTableSpot);
        m_valve = PlaceOnTable(kLeverValveCommand, table, kValveSpot.x, kValveSpot.y);
        ASSERT_TRUE(m_unit.GetUnknown() && table.GetUnknown() && m_valve.GetUnknown());
        const std::optional<KxPoint3D> lever = LocateLever(m_valve);
        ASSERT_TRUE(lever) << "the lever does not show";
        m_lever = *lever;
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, table, kCylinderSpot.x, kCylinderSpot.y);
        ASSERT_TRUE(m_cylinder.GetUnknown());
        for (auto [from, fromPort, to, toPort] : {std::tuple{m_unit, kUnitPressurePort, m_valve, kLeverP},
                                                  std::tuple{m_valve, kLeverT, m_unit, kUnitReturnPort},
                                                  std::tuple{m_valve, kLeverA, m_cylinder, kCapEndPort},
                                                  std::tuple{m_valve, kLeverB, m_cylinder, kRodEndPort}})
            ASSERT_TRUE(ConnectHose(from, fromPort, to, toPort).GetUnknown()) << fromPort << " -> " << toPort;
        ToggleSwitch(m_unit);
    }

    // The cylinder's body lies between its two ports.
    QRect CylinderBody() const {
        return QRect(TerminalPoint(m_cylinder, kCapEndPort), TerminalPoint(m_cylinder, kRodEndPort))
            .normalized()
            .adjusted(-20, -20, 20, 20);
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    static bool HasArrows(QWidget& window) {
        return HasPixel(window.grab().toImage(), [](QRgb p) { return p == cutAwayArrow; });
    }

    // The right end of the piston and rod as the cylinder's window shows them; -1 when they do not show.
    static int RodEnd(QWidget& window) {
        const QImage shot = window.grab().toImage();
        for (int x = shot.width() - 1; x >= 0; --x)
            for (int y = 0; y < shot.height(); ++y)
                if (shot.pixel(x, y) == kPiston) return x;
        return -1;
    }

    // The window shows pressure and flow arrows, its picture is kept, and it goes on changing as the
    // gears turn.
    void ExpectTurning(QWidget& window, const std::string& shot) {
        EXPECT_TRUE(WaitFor([&] {
            return HasArrows(window) && HasPixel(window.grab().toImage(), Pressurised);
        })) << "no flow or no pressure shows";
        KeepShot(window, shot);
        const QImage before = window.grab().toImage();
        EXPECT_TRUE(WaitFor([&] { return window.grab().toImage() != before; })) << "the gears stand still";
    }

    KxCOMObject m_unit;
    KxCOMObject m_valve;
    KxCOMObject m_cylinder;
    KxPoint3D m_lever;
};

TEST_F(BenchCutAwaysPower, TheLeverValvesAndTheCylindersWindowsFollowTheLever) {
    BuildLeverCircuit();
    QWidget* valve = OpenCutAway(m_valve, kValveTitle);
    ASSERT_NE(valve, nullptr) << "no window for the valve";
    QWidget* cylinder = OpenCutAway(m_cylinder, kCylinderTitle, CylinderBody());
    ASSERT_NE(cylinder, nullptr) << "no window for the cylinder";
    // Both open beside the work, over none of the pieces worked on while they are watched.
    for (const QWidget* window : {valve, cylinder})
        ExpectBesideTheWork(*window, {Project(m_lever), TerminalPoint(m_cylinder, kCapEndPort),
                                      TerminalPoint(m_cylinder, kRodEndPort), Foot(m_valve), Foot(m_unit)});

    // Centred: the valve blocks every port, no oil moves, the pump's pressure stands at P.
    EXPECT_TRUE(WaitFor([&] { return HasPixel(valve->grab().toImage(), Pressurised); }))
        << "no pressure in the valve's window";
    EXPECT_FALSE(HasArrows(*valve));
    const int retracted = RodEnd(*cylinder);
    EXPECT_GT(retracted, 0) << "the piston does not show";

    // Extending: oil runs P to A and B to T, and the piston moves right. The rod runs its stroke in
    // some two seconds, after which no oil moves: the windows are looked at with the calculator held
    // at the steps of the rod's way, which a busy machine would otherwise let pass unseen.
    EXPECT_TRUE(ActAndLookWhileHeld([&] { TiltLever(m_valve, m_lever, kExtending); },
                                    [&] { return Rod() > 10.0; },
                                    [&] {
                                        if (!(Rod() > 10.0 && HasArrows(*valve) && HasArrows(*cylinder)))
                                            return false;
                                        KeepShot(*valve, "lever-extending");
                                        KeepShot(*cylinder, "cylinder-extending");
                                        return true;
                                    }))
        << "no flow shows while the rod extends: " << Rod();
    EXPECT_TRUE(WaitFor([&] { return RodEnd(*cylinder) > retracted + 20; }))
        << "the piston stays at " << RodEnd(*cylinder);
    const QImage extending = valve->grab().toImage();

    // Retracting: the other routes, and the piston goes back. Looked at from where the rod has come
    // back further than the ten pixels asked (about a pixel a millimetre) while it still has some way
    // to go.
    int out = 0;
    double rodOut = 0.0;
    Paused([&] {
        out = RodEnd(*cylinder);
        rodOut = Rod();
    });
    EXPECT_TRUE(ActAndLookWhileHeld([&] { TiltLever(m_valve, m_lever, kRetracting); },
                                    [&] { return Rod() < rodOut - 12.0; },
                                    [&] {
                                        if (!(RodEnd(*cylinder) < out - 10 && HasArrows(*valve)))
                                            return false;
                                        KeepShot(*valve, "lever-retracting");
                                        KeepShot(*cylinder, "cylinder-retracting");
                                        return true;
                                    }))
        << "the piston stays at " << RodEnd(*cylinder);
    EXPECT_GT(ChangedPixels(extending, valve->grab().toImage(), valve->rect()), 500)
        << "the spool and the routes look the same in both positions";
}

} // namespace
} // namespace benchtest::bench_cut_aways_power

namespace benchtest::bench_cut_aways_power {
namespace {

TEST_F(BenchCutAwaysPower, ThePowerUnitsWindowTurnsItsGearsAndShowsTheReliefFlowWhileThePumpRuns) {
    LookAtFront(kOverview, kOverviewDistance);
    m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    ASSERT_TRUE(m_unit.GetUnknown());
    LocateSwitch(m_unit);
    QWidget* window = OpenCutAway(m_unit, kUnitTitle);
    ASSERT_NE(window, nullptr) << "no window for the unit";
    // Switched off: nothing moves.
    EXPECT_FALSE(HasArrows(*window));

    // Running with P unlinked: the whole flow goes over the relief valve at the setting.
    ToggleSwitch(m_unit);
    ExpectTurning(*window, "power-unit");
    // The pocket between the gears' centres, where the pump delivers: the turning gears and the
    // arrows cover part of it, the pressure's shade all that they leave; the section's white oil
    // shows nowhere.
    const auto pocketPressurised = [&] {
        const QImage shot = window->grab().toImage();
        int shaded = 0;
        for (int y = 219; y < 249; ++y)
            for (int x = 239; x < 254; ++x) {
                if (shot.pixel(x, y) == qRgb(255, 255, 255)) return false;
                if (Pressurised(shot.pixel(x, y))) ++shaded;
            }
        return shaded >= 20;
    };
    EXPECT_TRUE(WaitFor(pocketPressurised)) << "the pocket between the gears shows no pressure";
}

TEST_F(BenchCutAwaysPower, TheMotorsWindowTurnsItsGearsWithTheOilThroughIt) {
    LookAtFront(kOverview, kOverviewDistance);
    m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    LocateSwitch(m_unit);
    const KxCOMObject table = PlaceTable(kTableSpot);
    const KxCOMObject motor = PlaceOnTable(kMotorCommand, table, kValveSpot.x, kValveSpot.y);
    ASSERT_TRUE(m_unit.GetUnknown() && table.GetUnknown() && motor.GetUnknown());
    ASSERT_TRUE(ConnectHose(m_unit, kUnitPressurePort, motor, kMotorA).GetUnknown());
    ASSERT_TRUE(ConnectHose(motor, kMotorB, m_unit, kUnitReturnPort).GetUnknown());
    QWidget* window = OpenCutAway(motor, kMotorTitle);
    ASSERT_NE(window, nullptr) << "no window for the motor";
    ToggleSwitch(m_unit);
    ExpectTurning(*window, "motor");
}

} // namespace
} // namespace benchtest::bench_cut_aways_power
