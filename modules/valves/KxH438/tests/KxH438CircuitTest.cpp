// The pressure-compensated flow control valve against a changing load, end to end: power unit P ->
// gauge -> valve inlet, valve outlet -> relief valve P, relief valve T -> power unit T, through the
// real calculator and the built modules. The relief valve's screw sets the load the valve works
// against; it also loads the hydraulic motor that the valve drives, standing behind the motor.
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kInlet = 1;
constexpr int kOutlet = 2;
constexpr UINT kKnob = 3;
using hydraulic::kReliefP;
using hydraulic::kReliefT;
constexpr double kReliefScrew = 5.0;

class CompensatedCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH453.so", "KxH423.so", "KxH438.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    void Build() {
        KxCOMObject& unit = Add("KxH414");
        m_gauge = &Add("KxH453");
        m_valve = &Add("KxH438");
        m_load = &Add("KxH423");
        Hose(unit, kUnitPressure, *m_gauge, kGaugeIn);
        Hose(*m_gauge, kGaugeOut, *m_valve, kInlet);
        Hose(*m_valve, kOutlet, *m_load, kReliefP);
        Hose(*m_load, kReliefT, unit, kUnitReturn);
        SwitchUnitOn();
        Start();
    }

    double Flow() { return FlowOut(*m_valve, kOutlet); }
    double Load() { return Solved(*m_load, kReliefP, 0); }
    double Reading() { return Quantity(*m_gauge, kxPressureValue, kGaugeIn); }

    // Waits, the calculator held at the end, until the valve's flow has settled with the load's
    // pressure above the value.
    void Settle(double load) {
        double flow = -1.0;
        EXPECT_TRUE(PauseWhen([&] {
            const bool settled = Load() > load && std::fabs(Flow() - flow) < 1e-9;
            flow = Flow();
            return settled;
        })) << "load "
            << Load() << ", flow " << Flow();
    }

    KxCOMObject* m_gauge = nullptr;
    KxCOMObject* m_valve = nullptr;
    KxCOMObject* m_load = nullptr;
};

// At 20 % the valve passes 11.37 x 0.2 = 2.274 L/min of the pump's 3.4, the rest going over the
// unit's relief valve, whether the relief valve downstream holds it at 85 psi or at 490.
TEST_F(CompensatedCircuit, TheValveHoldsItsFlowAsTheLoadChanges) {
    Build();
    TypeKnobPercent(*m_valve, kKnob, 20);
    const double limit = 11.37 * 0.2;
    Settle(50.0);
    EXPECT_NEAR(Flow(), limit, 1e-9) << "against the light load";
    EXPECT_GT(Reading(), 600.0) << "the unit's relief valve takes the rest";
    const double light = Load();
    SetStateValue(*m_load, kReliefScrew, 50.0);
    Resume();
    Settle(400.0);
    EXPECT_NEAR(Flow(), limit, 1e-9) << "against the heavy load";
    EXPECT_GT(Load() - light, 300.0);
    Resume();
}

constexpr int kMotorA = 1;
constexpr int kMotorB = 2;
constexpr UINT kFlywheel = 4;

// Power unit P -> valve inlet, valve outlet -> motor B, motor A -> relief valve P, relief valve T ->
// power unit T: the relief valve holds the motor's outlet back, the load the motor turns against.
class CompensatedMotor : public CompensatedCircuit {
protected:
    void SetUp() override {
        CompensatedCircuit::SetUp();
        ASSERT_EQ(Register("KxH450.so"), 0);
    }

    void Build() {
        KxCOMObject& unit = Add("KxH414");
        m_valve = &Add("KxH438");
        m_motor = &Add("KxH450");
        m_load = &Add("KxH423");
        Hose(unit, kUnitPressure, *m_valve, kInlet);
        Hose(*m_valve, kOutlet, *m_motor, kMotorB);
        Hose(*m_motor, kMotorA, *m_load, kReliefP);
        Hose(*m_load, kReliefT, unit, kUnitReturn);
        SwitchUnitOn();
        Start();
    }

    double Speed() { return Quantity(*m_motor, kxShaftSpeedValue, kFlywheel); }

    KxCOMObject* m_motor = nullptr;
};

// A new valve stands closed, and the motor with it, the unit's line at its setting. Opened to 20 %,
// the valve passes 2.274 L/min, which turns the motor at 430.76 q + 40.531 q^2 = 1189 r/min, whether
// the relief valve behind the motor holds it back at 85 psi or at 490.
TEST_F(CompensatedMotor, ClosedItHoldsTheMotorStillOpenedTheMotorKeepsItsSpeedAsTheLoadRises) {
    Build();
    EXPECT_TRUE(PauseWhen([&] { return Solved(*m_valve, kInlet, 0) > 690.0; }))
        << "the unit's line: " << Solved(*m_valve, kInlet, 0);
    EXPECT_EQ(Speed(), 0.0) << "the closed valve passes nothing";
    Resume();
    TypeKnobPercent(*m_valve, kKnob, 20);
    const double limit = 11.37 * 0.2;
    const double speed = 430.76 * limit + 40.531 * limit * limit;
    Settle(50.0);
    EXPECT_NEAR(Speed(), speed, 0.01) << "against the light load";
    const double light = Load();
    SetStateValue(*m_load, kReliefScrew, 50.0);
    Resume();
    Settle(400.0);
    EXPECT_NEAR(Speed(), speed, 0.01) << "against the heavy load";
    EXPECT_GT(Load() - light, 300.0);
    Resume();
}

} // namespace
