// The check valve on the power unit's line, end to end: power unit P -> gauge -> valve -> power unit
// T, the valve hosed with its inlet towards the unit and the other way round, through the real
// calculator and the built modules.
#include "ValveCircuit.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kGaugeIn = 1;
constexpr int kGaugeOut = 2;
constexpr int kOutlet = 1;
constexpr int kInlet = 2;
constexpr double kResistance = 3.4596;
constexpr double kHoseDrop = 2.778;
constexpr double kUnitSetting = 700.0;

class CheckCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH453.so", "KxH441.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // The valve between the gauge and the unit's return, its port from facing the gauge.
    void Build(int from) {
        KxCOMObject& unit = Add("KxH414");
        m_gauge = &Add("KxH453");
        m_valve = &Add("KxH441");
        Hose(unit, kUnitPressure, *m_gauge, kGaugeIn);
        Hose(*m_gauge, kGaugeOut, *m_valve, from);
        Hose(*m_valve, from == kInlet ? kOutlet : kInlet, unit, kUnitReturn);
        SwitchUnitOn();
        Start();
    }

    double Reading() { return Quantity(*m_gauge, kxPressureValue, kGaugeIn); }

    KxCOMObject* m_gauge = nullptr;
    KxCOMObject* m_valve = nullptr;
};

// From inlet to outlet the pump's flow passes with the valve's linear drop; the gauge reads that and
// the two hoses behind it.
TEST_F(CheckCircuit, FromItsInletTheValvePassesThePumpsFlow) {
    Build(kInlet);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(FlowOut(*m_valve, kOutlet) - 3.4) < 0.02; }))
        << FlowOut(*m_valve, kOutlet);
    const double flow = FlowOut(*m_valve, kOutlet);
    const double across = Solved(*m_valve, kInlet, 0) - Solved(*m_valve, kOutlet, 0);
    EXPECT_NEAR(across, kResistance * flow, 1e-6);
    EXPECT_NEAR(Reading(), across + 2 * kHoseDrop * flow, 0.05);
    Resume();
}

// From the outlet the valve blocks the line: no flow passes and the unit's relief valve holds its
// setting on the gauge.
TEST_F(CheckCircuit, FromItsOutletTheValveBlocksTheLine) {
    Build(kOutlet);
    ASSERT_TRUE(PauseWhen([&] { return std::fabs(Reading() - kUnitSetting) < 1.0; })) << Reading();
    EXPECT_NEAR(FlowOut(*m_valve, kOutlet), 0.0, 1e-9);
    EXPECT_NEAR(FlowOut(*m_valve, kInlet), 0.0, 1e-9);
    const uint64_t settledAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > settledAt + 20 * kTick; }));
    EXPECT_NEAR(Reading(), kUnitSetting, 1.0) << "and keeps blocking it";
    EXPECT_NEAR(FlowOut(*m_valve, kOutlet), 0.0, 1e-9);
    Resume();
}

} // namespace
