// The relief valve on the power unit's line, end to end: power unit P -> gauge -> relief valve P,
// relief valve T -> power unit T, through the real calculator and the built modules.
#include "ValveCircuit.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kValveVent = 1;
constexpr int kValvePressure = 2;
constexpr int kValveTank = 3;
// Pressure drop of a hose per L/min it carries.
constexpr double kHoseDrop = 2.778;

constexpr double kInitialPercent = 5.0;

class ReliefCircuit : public valvetest::ValveCircuit {
protected:
    static void SetScrewPercent(KxCOMObject& valve, double percent) {
        SetStateValue(valve, kInitialPercent, percent);
    }
};

// With the screw at its default 5 % the valve passes the pump's flow at its 95 psi setting; the
// gauge before it also reads the drop of the two hoses that carry the flow.
TEST_F(ReliefCircuit, TheValvePassesThePumpsFlowAtItsSettingAndTheGaugeReadsTheHosesDropOnTop) {
    ASSERT_EQ(Register("KxH453.so"), 0);
    ASSERT_EQ(Register("KxH423.so"), 0);
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& gauge = Add("KxH453");
    KxCOMObject& valve = Add("KxH423");
    Hose(unit, kUnitPressure, gauge, kGaugeIn);
    Hose(gauge, kGaugeOut, valve, kValvePressure);
    Hose(valve, kValveTank, unit, kUnitReturn);
    SwitchUnitOn();
    Start();
    const auto reading = [&] { return Quantity(gauge, kxPressureValue, kGaugeIn); };
    const auto across = [&] { return Solved(valve, kValvePressure, 0) - Solved(valve, kValveTank, 0); };
    ASSERT_TRUE(PauseWhen([&] {
        return std::fabs(across() - 95.0) < 0.5 && std::fabs(reading() - 114.0) < 1.0;
    })) << "across the valve "
        << across() << ", gauge " << reading();
    const double flow = FlowOut(valve, kValveTank);
    EXPECT_NEAR(flow, 3.4, 0.02) << "the pump's flow, less what the unit's own relief valve leaks";
    EXPECT_NEAR(reading(), across() + 2 * kHoseDrop * flow, 0.05);
    EXPECT_NEAR(Solved(valve, kValveVent, 0), Solved(valve, kValvePressure, 0), 1e-6)
        << "the free vent port sits at the inlet's pressure";
    Resume();
}

// All three ports linked: the vent line, held at about 300 psi by a second valve, decides the main
// valve's setting in place of its screw's 500 (solved in two passes per cycle). Both valves return
// to the tank through a second gauge, used as a junction.
TEST_F(ReliefCircuit, AVentLineHeldLowerThanTheScrewSetsTheValvesPressure) {
    ASSERT_EQ(Register("KxH453.so"), 0);
    ASSERT_EQ(Register("KxH423.so"), 0);
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& gauge = Add("KxH453");
    KxCOMObject& tank = Add("KxH453");
    KxCOMObject& main = Add("KxH423");
    KxCOMObject& pilot = Add("KxH423");
    SetScrewPercent(main, 50.0);
    SetScrewPercent(pilot, 250.0 / 9.0);
    Hose(unit, kUnitPressure, gauge, kGaugeIn);
    Hose(gauge, kGaugeOut, main, kValvePressure);
    Hose(main, kValveTank, tank, 1);
    Hose(main, kValveVent, pilot, kValvePressure);
    Hose(pilot, kValveTank, tank, 2);
    Hose(tank, 3, unit, kUnitReturn);
    SwitchUnitOn();
    Start();
    const auto reading = [&] { return Quantity(gauge, kxPressureValue, kGaugeIn); };
    const auto pilotAcross = [&] { return Solved(pilot, kValvePressure, 0) - Solved(pilot, kValveTank, 0); };
    ASSERT_TRUE(PauseWhen([&] { return reading() > 250.0; })) << reading();
    const double settled = reading();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(reading() - settled) < 1e-3; }));
    EXPECT_GT(reading(), 300.0);
    EXPECT_LT(reading(), 400.0) << "far below the screw's 500";
    EXPECT_LE(pilotAcross(), 300.0 + 1e-6) << "the pilot valve holds the vent line";
    Resume();
}

} // namespace
