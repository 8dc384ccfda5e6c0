// The flowmeter end to end: power unit P -> pressure-compensated flow control valve -> flowmeter ->
// power unit T, through the real calculator and the built modules. The valve holds the flow at its
// setting, so the meter sees exactly the flow it is set to, whichever way it is hosed.
#include "ValveCircuit.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kValveInlet = 1;
constexpr int kValveOutlet = 2;
constexpr UINT kValveKnob = 3;
constexpr int kMeterOutlet = 1;
constexpr int kMeterInlet = 2;
// The valve passes 11.37 l/min at its full setting: this percent passes one litre per minute.
constexpr double kOneLitrePercent = 100.0 / 11.37;

class FlowmeterCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH438.so", "KxH456.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }

    // The valve's outlet on the meter's port `entered`; the meter's other port back to the tank.
    void Build(int entered) {
        KxCOMObject& unit = Add("KxH414");
        KxCOMObject& valve = Add("KxH438");
        m_meter = &Add("KxH456");
        Hose(unit, kUnitPressure, valve, kValveInlet);
        Hose(valve, kValveOutlet, *m_meter, entered);
        Hose(*m_meter, entered == kMeterInlet ? kMeterOutlet : kMeterInlet, unit, kUnitReturn);
        TypeKnobPercent(valve, kValveKnob, 20);
        SetStateValue(valve, 20.0, kOneLitrePercent);
        SwitchUnitOn();
        Start();
    }

    // The flow leaving the meter at its outlet: positive from the inlet to the outlet.
    double Flow() { return FlowOut(*m_meter, kMeterOutlet); }
    double Drop() { return Solved(*m_meter, kMeterInlet, 0) - Solved(*m_meter, kMeterOutlet, 0); }

    KxCOMObject* m_meter = nullptr;
};

struct Hosing {
    const char* name;
    int entered;
    double flow;
    // P_inlet - P_outlet.
    double drop;
};

class FlowmeterHosing : public FlowmeterCircuit, public testing::WithParamInterface<Hosing> {};

// Forward, one litre per minute drops 0.23549 + 2.184 psi; backwards the meter's own law gives
// P_outlet - P_inlet = 134.34 - 33 psi.
TEST_P(FlowmeterHosing, OneLitrePerMinuteSetByTheValveGivesTheMetersDrop) {
    Build(GetParam().entered);
    EXPECT_TRUE(PauseWhen([&] { return std::fabs(Flow() - GetParam().flow) < 1e-9; })) << "flow " << Flow();
    EXPECT_NEAR(Drop(), GetParam().drop, 1e-6);
    Resume();
}

INSTANTIATE_TEST_SUITE_P(Ways, FlowmeterHosing,
                         testing::Values(Hosing{"Forward", kMeterInlet, 1.0, 2.41949},
                                         Hosing{"Backwards", kMeterOutlet, -1.0, -101.34}),
                         [](const testing::TestParamInfo<Hosing>& info) { return info.param.name; });

} // namespace
