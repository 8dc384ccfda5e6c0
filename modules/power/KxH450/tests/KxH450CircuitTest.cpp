// A power unit driving the hydraulic motor through two hoses, end to end: the built modules KxH414,
// KxH495Hose and KxH450, registered by the real quor-regsvr into a private registry and created by
// ProgID, connected as a user connects them and run by the calculator's fluid worker on a clock the
// test moves. The pump's 3.4 L/min (less what the relief valve leaks below its cracking pressure),
// fed in at port B and out at port A, turns the motor forwards at about 1933 r/min; held, the
// flywheel stops it and the pump's flow goes over the relief valve; its state record comes back
// through the module's stream.
#include "testsupport/FluidCircuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kReturnPort = 1;
constexpr int kPressurePort = 2;
constexpr int kPortA = 1;
constexpr int kPortB = 2;
constexpr UINT kFlywheel = 4;
constexpr UINT kPowerSwitch = 4;
constexpr double kPumpFlow = 3.4;
constexpr double kReliefSetting = 700.0;

using circuittest::Hose;
using circuittest::Path;

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH450_circuit_test"));

double SpeedOf(double flow) {
    return 430.76 * flow + 40.531 * flow * flow;
}

class MotorCircuit : public circuittest::FluidCircuit {
protected:
    void SetUp() override {
        Use({"KxH414.so", "KxH495Hose.so", "KxH450.so"});
        m_unit = &Add("KxH414");
        m_motor = &Add("KxH450");
        Hose(*m_unit, kPressurePort, *m_motor, kPortB);
        Hose(*m_motor, kPortA, *m_unit, kReturnPort);
        Start({*m_unit, *m_motor});
    }

    double Speed() {
        double speed = 0.0;
        m_motor->GetTerminalValue(kxShaftSpeedValue, kFlywheel, speed);
        return speed;
    }
    // The flow through the motor, leaving it at port A, and the pressure it costs from B to A.
    double Flow() {
        double sign = 0.0;
        m_motor->GetTerminalValue(kxFlowSignValue, kPortA, sign);
        return sign * Solved(*m_motor, kxFlowNode, kPortA);
    }
    double Drop() {
        return Solved(*m_motor, kxPressureNode, kPortB) - Solved(*m_motor, kxPressureNode, kPortA);
    }
    void SwitchOn() {
        std::string action;
        m_unit->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kPowerSwitch}), action, 0);
    }

    KxCOMObject* m_unit = nullptr;
    KxCOMObject* m_motor = nullptr;
};

TEST_F(MotorCircuit, ThePumpsFlowTurnsTheMotorAtAbout1933RevolutionsAMinute) {
    Cycle(20);
    EXPECT_EQ(Speed(), 0.0) << "the unit starts switched off";
    SwitchOn();
    Cycle(20);
    const double flow = Flow();
    EXPECT_NEAR(flow, kPumpFlow, 0.02) << "all but the relief valve's leak";
    EXPECT_NEAR(Speed(), SpeedOf(flow), 1e-6);
    EXPECT_NEAR(Speed(), 1933.0, 10.0);
    EXPECT_NEAR(Drop(), 25.641 * flow - 2.5627 * flow * flow, 1e-6);
    double revolutions = 0.0;
    m_motor->GetTerminalValue(kxRevolutionsValue, kPortA, revolutions);
    EXPECT_NEAR(revolutions, Speed() * cycleMs / 60000.0, 1e-9);
}

// The motor's help page gives its speed against its flow: at the pump's whole flow, the speed it
// really turns at here; each other row on the same curve.
TEST_F(MotorCircuit, TheHelpPageGivesTheSpeedTheFlowTurnsItAt) {
    SwitchOn();
    Cycle(20);
    const std::vector<std::string> full = circuittest::HelpTableRow("Hydraulics0.html", "3.4 l/min");
    ASSERT_EQ(full.size(), 2u) << "the page has no row for the pump's whole flow";
    EXPECT_NEAR(circuittest::CellNumber(full[1]), Speed(), 0.005 * Speed());
    for (const char* flow : {"1 l/min", "2 l/min", "2.27 l/min"}) {
        const std::vector<std::string> row = circuittest::HelpTableRow("Hydraulics0.html", flow);
        ASSERT_EQ(row.size(), 2u) << flow;
        EXPECT_NEAR(circuittest::CellNumber(row[1]), SpeedOf(circuittest::CellNumber(row[0])), 1.0) << flow;
    }
}

// Held, the motor lets through only what 5000 psi per L/min allows at the relief setting: too little
// to turn. Let go, it turns again.
TEST_F(MotorCircuit, HeldByTheMouseTheFlywheelStopsAndTheReliefValveTakesThePumpsFlow) {
    SwitchOn();
    Cycle(20);
    ASSERT_GT(Speed(), 1900.0);
    std::string action;
    m_motor->OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, kFlywheel}), action, 0);
    ASSERT_EQ(action, kxCautionPart);
    Cycle(20);
    EXPECT_EQ(Speed(), 0.0);
    EXPECT_NEAR(Solved(*m_unit, kxPressureNode, kPressurePort), kReliefSetting, 5.0);
    EXPECT_NEAR(Drop(), 5000.0 * Flow(), 1e-6);
    m_motor->OnButtonUp(0, KxPoint3D(), action);
    Cycle(20);
    EXPECT_NEAR(Speed(), SpeedOf(Flow()), 1e-6);
    EXPECT_GT(Speed(), 1900.0);
}

// The motor's record through its stream: a motor made afresh from it has its speed, turn and last
// step.
TEST_F(MotorCircuit, ItsRecordComesBackThroughItsStream) {
    SwitchOn();
    Cycle(23);
    const double speed = Speed();
    double revolutions = 0.0;
    m_motor->GetTerminalValue(kxRevolutionsValue, kPortA, revolutions);
    ASSERT_GT(speed, 1900.0);

    KxCOMObject& reopened = Add("KxH450");
    ASSERT_NO_FATAL_FAILURE(circuittest::StoreAndLoad(*m_motor, reopened));
    double reopenedSpeed = 0.0;
    double reopenedRevolutions = 0.0;
    reopened.GetTerminalValue(kxShaftSpeedValue, kFlywheel, reopenedSpeed);
    reopened.GetTerminalValue(kxRevolutionsValue, kPortA, reopenedRevolutions);
    EXPECT_EQ(reopenedSpeed, speed);
    EXPECT_EQ(reopenedRevolutions, revolutions);
}

} // namespace
