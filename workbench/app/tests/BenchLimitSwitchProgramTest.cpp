// The limit switch assembly on the running bench: the power unit on the floor, a work bench with a
// single-solenoid valve, a cylinder with the assembly beside it, a DC power supply and a relay, all
// placed from the Equipment menu; hoses and wires made with the mouse, the switches clicked, the
// calculator running on the real clock. The assembly's switches and the self-holding relay make the
// cylinder reciprocate on its own; saved, reopened, it does so again.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "testsupport/EquipmentParts.h"
#include "workbench/document/QuorDoc.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace benchtest {
namespace {

constexpr UINT kTwoPositionCommand = 40036;
constexpr UINT kLimitSwitchCommand = 40022;
// The single-solenoid valve's jacks and ports.
constexpr int kSolenoidPlus = 1;
constexpr int kSolenoidMinus = 2;
constexpr int kValveT = 3;
constexpr int kValveP = 4;
constexpr int kValveA = 5;
constexpr int kValveB = 6;
// The 3.81-cm cylinder's ports and rod, and where its cam stands along the bench with the rod in,
// from its origin.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;
constexpr double kCamReference = 98.0;
// The assembly's jacks: contact B (right) NC and Common, contact A (left) Common and NO.
constexpr int kBNc = 1;
constexpr int kBCommon = 2;
constexpr int kACommon = 4;
constexpr int kANo = 5;
// The assembly stands in front of the cylinder with the retracted cam at its left roller (-45 from
// its middle): its mounting zone then lies over the cylinder's cam zone.
constexpr double kRetractedCam = -45.0;
constexpr double kInFrontOfCylinder = 80.0;
// The right roller arm and a point of it in the assembly's frame, where it reaches out in front.
constexpr UINT kRightArm = 11;
const KxPoint3D kRightArmFront(21.5, -13.0, 34.5, 0.0);
constexpr double kArmDrag = 15.0;
// How near a turn seen on the real clock comes to the switching point.
constexpr double kTurnTolerance = 3.0;
// The supply, the valve and the relay in a row along the front of the table, the cylinder behind.
constexpr double kRowY = 5850.0;
constexpr double kSupplyX = 170.0;
constexpr double kRelayX = 560.0;

class BenchLimitSwitch : public BenchProgram {
protected:
    BenchLimitSwitch()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH447.so", "KxWireMini.so", "KxH459.so",
                        "KxH468.so", "KxH432.so", "KxH465.so"}) {}

    void SetUpBench() {
        LookAtFront(kOverview, kOverviewDistance);
        m_unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
        LocateSwitch(m_unit);
        m_table = PlaceTable(kTableSpot);
        m_valve = PlaceOnTable(kTwoPositionCommand, m_table, kValveSpot.x, kRowY);
        m_cylinder = PlaceOnTable(kLargeCylinderCommand, m_table, kCylinderSpot.x, kCylinderSpot.y);
        m_supply = PlaceOnTable(kSupplyCommand, m_table, kSupplyX, kRowY);
        m_relay = PlaceOnTable(kRelayCommand, m_table, kRelayX, kRowY);
        ASSERT_TRUE(m_unit.GetUnknown() && m_table.GetUnknown() && m_valve.GetUnknown() &&
                    m_cylinder.GetUnknown() && m_supply.GetUnknown() && m_relay.GetUnknown());
        KxPoint3D cylinder;
        m_cylinder.GetWorldPosition(cylinder);
        m_assembly = PlaceOnTable(kLimitSwitchCommand, m_table, cylinder.x + kCamReference - kRetractedCam,
                                  cylinder.y - kInFrontOfCylinder);
        ASSERT_TRUE(m_assembly.GetUnknown());
    }

    // Unit P -> valve P, valve T -> unit T, valve A -> cap end, valve B -> rod end: the energised
    // solenoid extends the rod. Then the relay's coil fed through contact B's NC, and from there through
    // contact A's NO or the relay's own first NO contact, which holds it; its second NO contact feeds
    // the solenoid.
    void Connect() {
        LookFromAbove();
        for (const auto& [from, fromPort, to, toPort] :
             {std::tuple{&m_unit, kUnitPressurePort, &m_valve, kValveP},
              std::tuple{&m_valve, kValveT, &m_unit, kUnitReturnPort},
              std::tuple{&m_valve, kValveA, &m_cylinder, kCapEndPort},
              std::tuple{&m_valve, kValveB, &m_cylinder, kRodEndPort}})
            ASSERT_TRUE(ConnectHose(*from, fromPort, *to, toPort).GetUnknown())
                << fromPort << " -> " << toPort;
        LookClose();
        for (const auto& [from, fromJack, to, toJack] :
             {std::tuple{&m_supply, electrical::kPlus, &m_assembly, kBCommon},
              std::tuple{&m_assembly, kBNc, &m_assembly, kACommon},
              std::tuple{&m_assembly, kANo, &m_relay, electrical::kCoilPlus},
              std::tuple{&m_relay, electrical::kCommon1, &m_assembly, kBNc},
              std::tuple{&m_relay, electrical::kNo1, &m_relay, electrical::kCoilPlus},
              std::tuple{&m_relay, electrical::kCoilMinus, &m_supply, electrical::kMinus},
              std::tuple{&m_relay, electrical::kCommon2, &m_supply, electrical::kPlus},
              std::tuple{&m_relay, electrical::kNo2, &m_valve, kSolenoidPlus},
              std::tuple{&m_valve, kSolenoidMinus, &m_supply, electrical::kMinus}})
            ASSERT_NO_FATAL_FAILURE(Wire(*from, fromJack, *to, toJack)) << fromJack << " -> " << toJack;
    }

    // Over the table from its front, close enough for the jacks to show several pixels wide.
    void LookClose() {
        KxPoint3D base;
        m_supply.GetWorldPosition(base);
        const KxPoint3D target(400.0, 5950.0, base.z + 60.0, 1.0);
        Look(KxPoint3D(target.x + 40.0, target.y - 520.0, target.z + 640.0, 1.0), target, 1.0);
    }

    // The unit's switch, then the supply's.
    void SwitchOn() {
        ToggleSwitch(m_unit);
        LookClose();
        const auto rocker = PartNear(m_supply, electrical::kPowerSwitch, kSupplySwitchTop);
        ASSERT_TRUE(rocker) << "the supply's switch does not show";
        Click(*rocker);
    }

    double Rod() const { return Value(m_cylinder, kxRodPositionValue, kRod); }

    // Waits until the rod turns back after moving the way direction says; where it turned as it was
    // seen, NaN when it did not.
    double NextTurn(double direction) {
        double far = Rod();
        double turn = std::numeric_limits<double>::quiet_NaN();
        WaitFor([&] {
            const double rod = Rod();
            if ((rod - far) * direction > 0.0) far = rod;
            if ((far - rod) * direction > 2.0) turn = far;
            return !std::isnan(turn);
        });
        return turn;
    }

    // Where the cam stands from the assembly's middle with the rod in, as they were placed.
    double RetractedCam() const {
        KxPoint3D cylinder, assembly;
        KxCOMObject(m_cylinder).GetWorldPosition(cylinder);
        KxCOMObject(m_assembly).GetWorldPosition(assembly);
        return cylinder.x + kCamReference - assembly.x;
    }

    // The x of the right roller arm in the assembly's frame, from its state record: version, the two
    // contacts, the left arm's point (a tag and four doubles), the right arm's tag and x.
    double RightArmX() const {
        KxCOMObject asked = m_assembly;
        BYTE* block = nullptr;
        if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block)
            return std::numeric_limits<double>::quiet_NaN();
        int32_t skipped = 0;
        double x = 0.0;
        {
            // The archive writes its header back into the block when it goes.
            KxMemoryArchive archive(block, 0);
            archive.ReadInt(skipped).ReadInt(skipped).ReadInt(skipped).ReadInt(skipped);
            for (int i = 0; i < 4; ++i)
                archive.ReadDouble(x);
            archive.ReadInt(skipped).ReadDouble(x);
        }
        CoTaskMemFree(block);
        return x;
    }

    // The right arm dragged with the mouse towards the left arm, along the cylinder.
    void DragRightArm() {
        const auto at = PartNear(m_assembly, kRightArm, kRightArmFront);
        ASSERT_TRUE(at) << "the right roller arm does not show";
        const KxPoint3D to(kRightArmFront.x - kArmDrag, kRightArmFront.y, kRightArmFront.z, 0.0);
        Drag(*at, Project(World(m_assembly, to)));
        EXPECT_EQ(Document().GetOperationFlags(), 0);
    }

    // Two strokes out and in, each turned where the cam enters the far roller's band (10 units from
    // the roller, which stands 23.5 outside its arm), well before the end of the stroke.
    void ExpectReciprocation() {
        const double cam = RetractedCam();
        ASSERT_GT(cam, -55.0) << "the assembly stands where the retracted cam presses its left roller";
        ASSERT_LT(cam, -35.0);
        const double outward = RightArmX() + 23.5 - 9.5 - cam;
        const double inward = -35.5 - cam;
        for (int stroke = 0; stroke < 2; ++stroke) {
            const double out = NextTurn(1.0);
            ASSERT_FALSE(std::isnan(out))
                << "stroke " << stroke << ": the rod did not turn back, at " << Rod();
            EXPECT_NEAR(out, outward, kTurnTolerance) << "the right switch turns it back, stroke " << stroke;
            const double in = NextTurn(-1.0);
            ASSERT_FALSE(std::isnan(in)) << "stroke " << stroke << ": the rod did not turn out, at " << Rod();
            EXPECT_NEAR(in, inward, kTurnTolerance) << "the left switch turns it out, stroke " << stroke;
        }
    }

    void FindReopened(QuorDoc& document) {
        ASSERT_EQ(document.GetComponents().size(), 2u);
        m_unit = document.GetComponents()[0];
        m_table = document.GetComponents()[1];
        int index = 0;
        for (KxCOMObject* component : {&m_valve, &m_cylinder, &m_supply, &m_relay, &m_assembly}) {
            *component = KxCOMObject();
            m_table.GetChild(index++, *component);
            ASSERT_TRUE(component->GetUnknown()) << "child " << index - 1 << " of the table";
        }
        LookClose();
    }

    KxCOMObject m_unit;
    KxCOMObject m_table;
    KxCOMObject m_valve;
    KxCOMObject m_cylinder;
    KxCOMObject m_supply;
    KxCOMObject m_relay;
    KxCOMObject m_assembly;
};

TEST_F(BenchLimitSwitch, TheSwitchesMakeTheCylinderReciprocateWhereTheArmsAreSetAlsoAfterReopening) {
    ASSERT_NO_FATAL_FAILURE(SetUpBench());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(SwitchOn());
    ExpectReciprocation();
    Shoot("limit-switch");
    const double cam = RetractedCam();

    // The right switch set nearer: the rod turns back sooner.
    ASSERT_NO_FATAL_FAILURE(DragRightArm());
    const double arm = RightArmX();
    EXPECT_LT(arm, 21.5 - 0.5 * kArmDrag) << "the arm moved along with the mouse";
    EXPECT_GE(arm, -21.5 + 25.0);
    ExpectReciprocation();

    Save("limitswitch.qrf");
    ASSERT_NO_FATAL_FAILURE(FindReopened(Reopen()));
    EXPECT_DOUBLE_EQ(RetractedCam(), cam) << "the assembly stands where it stood";
    EXPECT_DOUBLE_EQ(RightArmX(), arm) << "and its right arm where it was";
    ExpectReciprocation();
}

} // namespace
} // namespace benchtest
