// The flowmeter end to end: power unit P -> pressure-compensated flow control valve -> flowmeter ->
// power unit T, through the real calculator and the built modules. The valve holds the flow at its
// setting, so the meter sees exactly the flow it is set to, whichever way it is hosed. And the plain
// flow control valve's needle closing in front of the meter, the pump pushing its flow through it
// up to the unit's relief setting.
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

constexpr UINT kNeedleKnob = 3;
// The unit's relief knob as made (700 psi), and at its lowest 200 psi.
constexpr double kUnitKnob = static_cast<double>(71.428574f);
constexpr double kLowestUnitKnob = 0.0;

struct Needle {
    double unitKnob;
    int percent;
    // The flow the meter reads, to a tenth of a litre.
    double flow;
};

std::ostream& operator<<(std::ostream& out, const Needle& c) {
    return out << "unit knob " << c.unitKnob << ", needle " << c.percent << " %";
}

// Power unit P -> flow control valve inlet, its outlet -> meter inlet, meter outlet -> power unit T.
// Only where the pump's whole flow would cost more than the unit's relief setting across the needle,
// the meter and the three hoses does the needle hold it back (the unit's relief valve leaking a
// little below its setting): turned down to 200 psi, the unit lets the needle slow the flow below
// 10 %; at its 700 psi only its last percent does.
class FlowmeterAfterNeedle : public FlowmeterCircuit, public testing::WithParamInterface<Needle> {
protected:
    void SetUp() override {
        FlowmeterCircuit::SetUp();
        ASSERT_EQ(Register("KxH420.so"), 0);
    }
};

TEST_P(FlowmeterAfterNeedle, TheMeterReadsWhatTheNeedlePassesAgainstTheUnitsSetting) {
    m_meter = &Add("KxH456");
    KxCOMObject& needle = NeedleLoop(*m_meter, kMeterInlet, kMeterOutlet, GetParam().unitKnob);
    TypeKnobPercent(needle, kNeedleKnob, GetParam().percent);
    SwitchUnitOn();
    Start();
    const auto reads = [&] { return std::fabs(Flow() - GetParam().flow) < 0.05; };
    EXPECT_TRUE(PauseWhen(reads)) << "flow " << Flow();
    const uint64_t readAt = SimulatedTime();
    Resume();
    ASSERT_TRUE(PauseWhen([&] { return SimulatedTime() > readAt + 20 * kTick; }));
    EXPECT_TRUE(reads()) << "and keeps it: flow " << Flow();
    Resume();
}

INSTANTIATE_TEST_SUITE_P(Settings, FlowmeterAfterNeedle,
                         testing::Values(Needle{kLowestUnitKnob, 20, 3.4}, Needle{kLowestUnitKnob, 10, 3.4},
                                         Needle{kLowestUnitKnob, 5, 2.8}, Needle{kLowestUnitKnob, 3, 2.2},
                                         Needle{kLowestUnitKnob, 2, 1.9}, Needle{kLowestUnitKnob, 1, 1.3},
                                         Needle{kUnitKnob, 2, 3.4}, Needle{kUnitKnob, 1, 2.8}));

} // namespace
