// The limit switch assembly end to end: mounted beside a cylinder that a single-solenoid valve drives,
// its two switches and a self-holding relay make the cylinder reciprocate on its own. The modules are
// registered by the real quor-regsvr into a private registry and created by ProgID, the hoses and
// wires made as the 3-D view makes them, and the real calculator runs them on the test's clock.
#include "ValveCircuit.h"

#include "testsupport/EquipmentParts.h"

#include <cmath>
#include <limits>

namespace {

// The assembly's jacks: contact B (right) NC, Common; contact A (left) Common, NO.
constexpr int kBNc = 1;
constexpr int kBCommon = 2;
constexpr int kACommon = 4;
constexpr int kANo = 5;
constexpr int kMountingTerminal = 7;
// The single-solenoid valve's jacks and ports, the cylinder's ports and rod.
constexpr int kSolenoidPlus = 1;
constexpr int kSolenoidMinus = 2;
constexpr int kValveT = 3;
constexpr int kValveP = 4;
constexpr int kValveA = 5;
constexpr int kValveB = 6;
using hydraulic::kCapEndPort;
using hydraulic::kRod;
using hydraulic::kRodEndPort;
using hydraulic::kStroke;
// The rollers stand 90 apart; the assembly is set so that the retracted cam sits 5 units inside the
// left roller's band, and the extended cam 6.6 units inside the right one's.
constexpr double kRetractedCam = -50.0;
constexpr double kCamOnly = 2.0;

class LimitSwitchCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module :
             {"KxH444.so", "KxWireMini.so", "KxH459.so", "KxH468.so", "KxH432.so", "KxH465.so"})
            ASSERT_EQ(circuittest::Register(module), 0) << module;
    }

    // The assembly beside the cylinder, linked to its cam zone as the bench links them when the
    // assembly is dropped there.
    void Mount(KxCOMObject& assembly, KxCOMObject& cylinder) {
        double reference = 0.0;
        cylinder.GetTerminalValue(kxSwitchingPointValue, -1, reference);
        assembly.SetPosition(KxPoint3D(reference - kRetractedCam, -80.0, 0.0, 1.0));
        int mounting = 0;
        int camZone = 0;
        assembly.SelectMountingTerminal(kxMountingCode, mounting, cylinder);
        cylinder.SelectMountingTerminal(kxMountingCode, camZone, assembly);
        ASSERT_EQ(mounting, kMountingTerminal);
        assembly.SetTerminalLink(cylinder, camZone);
        cylinder.SetTerminalLink(assembly, mounting);
    }

    // Power unit -> valve P, valve T -> unit; valve A -> the cap end, B -> the rod end: the
    // energised solenoid extends the rod. The relay's coil is fed through contact B's NC, and from
    // there through contact A's NO or the relay's own first NO contact, which holds it; its second NO
    // contact feeds the solenoid.
    void Build() {
        KxCOMObject& unit = Add("KxH414");
        KxCOMObject& valve = Add("KxH432");
        m_cylinder = &Add("KxH444");
        KxCOMObject& supply = Add("KxH459");
        KxCOMObject& relay = Add("KxH468");
        m_assembly = &Add("KxH465");
        Hose(unit, kUnitPressure, valve, kValveP);
        Hose(valve, kValveT, unit, kUnitReturn);
        Hose(valve, kValveA, *m_cylinder, kCapEndPort);
        Hose(valve, kValveB, *m_cylinder, kRodEndPort);
        // A wire starts at a free jack; it may end on a jack that has one already, on whose plug it
        // stacks.
        const std::pair<std::pair<KxCOMObject*, int>, std::pair<KxCOMObject*, int>> wires[] = {
            {{&supply, electrical::kPlus}, {m_assembly, kBCommon}},
            {{m_assembly, kBNc}, {m_assembly, kACommon}},
            {{m_assembly, kANo}, {&relay, electrical::kCoilPlus}},
            {{&relay, electrical::kCommon1}, {m_assembly, kBNc}},
            {{&relay, electrical::kNo1}, {&relay, electrical::kCoilPlus}},
            {{&relay, electrical::kCoilMinus}, {&supply, electrical::kMinus}},
            {{&relay, electrical::kCommon2}, {&supply, electrical::kPlus}},
            {{&relay, electrical::kNo2}, {&valve, kSolenoidPlus}},
            {{&valve, kSolenoidMinus}, {&supply, electrical::kMinus}},
        };
        for (const auto& [from, to] : wires)
            ASSERT_TRUE(circuittest::Wire(*from.first, from.second, *to.first, to.second).GetUnknown());
        ASSERT_NO_FATAL_FAILURE(Mount(*m_assembly, *m_cylinder));
        SwitchUnitOn();
        std::string action;
        supply.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), circuittest::Path({0, electrical::kPowerSwitch}),
                             action, 0);
        Start();
    }

    double Rod() { return Quantity(*m_cylinder, kxRodPositionValue, kRod); }

    // Runs until the rod turns back after moving the way direction says, and answers where it
    // turned; NaN when it did not turn within the budget.
    double NextTurn(double direction) {
        double far = Rod();
        double turn = std::numeric_limits<double>::quiet_NaN();
        const bool turned = PauseWhen(
            [&] {
                const double rod = Rod();
                if ((rod - far) * direction > 0.0) far = rod;
                if ((far - rod) * direction > kCamOnly) turn = far;
                return !std::isnan(turn);
            },
            kLongBoundMs);
        Resume();
        return turned ? turn : std::numeric_limits<double>::quiet_NaN();
    }

    KxCOMObject* m_cylinder = nullptr;
    KxCOMObject* m_assembly = nullptr;
};

// The rod turns where the cam reaches a roller's band, well before each end of the stroke, and does
// so again on every stroke.
TEST_F(LimitSwitchCircuit, TheCylinderReciprocatesBetweenTheTwoSwitches) {
    ASSERT_NO_FATAL_FAILURE(Build());
    for (int stroke = 0; stroke < 2; ++stroke) {
        const double out = NextTurn(1.0);
        ASSERT_FALSE(std::isnan(out)) << "stroke " << stroke << ": the rod did not turn back, at " << Rod();
        EXPECT_GT(out, 80.0) << stroke;
        EXPECT_LT(out, kStroke - 5.0) << "the right switch turns it back before the end, stroke " << stroke;
        const double in = NextTurn(-1.0);
        ASSERT_FALSE(std::isnan(in)) << "stroke " << stroke << ": the rod did not turn out, at " << Rod();
        EXPECT_GT(in, 5.0) << "the left switch turns it out before the end, stroke " << stroke;
        EXPECT_LT(in, 20.0) << stroke;
    }
}

} // namespace
