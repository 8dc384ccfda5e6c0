// The five-port manifold end to end, as a junction of three lines: power unit P -> side port, port 2
// -> flowmeter -> power unit T, port 4 -> a gauge's dead end; and as the splitter of the unit's line
// to two gauges and a relief valve; through the real calculator and the built modules.
#include "ValveCircuit.h"
#include "testsupport/EquipmentParts.h"

#include <cmath>

namespace {

using valvetest::Register;

constexpr int kSidePort = 1;
constexpr int kMeterOutlet = 1;
constexpr int kMeterInlet = 2;
constexpr int kGaugeIn = 1;

class ManifoldCircuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH489.so", "KxH453.so", "KxH456.so", "KxH423.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }
};

TEST_F(ManifoldCircuit, ThePumpsFlowPassesFromTheSidePortToPortTwoAndTheGaugeOnPortFourReadsTheJunction) {
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& manifold = Add("KxH489");
    KxCOMObject& meter = Add("KxH456");
    KxCOMObject& gauge = Add("KxH453");
    Hose(unit, kUnitPressure, manifold, kSidePort);
    Hose(manifold, 2, meter, kMeterInlet);
    Hose(meter, kMeterOutlet, unit, kUnitReturn);
    Hose(manifold, 4, gauge, kGaugeIn);
    SwitchUnitOn();
    Start();
    const auto pumped = [&] { return FlowOut(unit, kUnitPressure); };
    const auto metered = [&] { return FlowOut(meter, kMeterOutlet); };
    EXPECT_TRUE(PauseWhen([&] { return pumped() > 3.0 && std::fabs(metered() - pumped()) < 1e-9; }))
        << "pumped " << pumped() << ", metered " << metered();
    const double junction = Solved(manifold, kSidePort, 0);
    EXPECT_EQ(Solved(manifold, 3, 0), junction) << "one node for every port";
    EXPECT_NEAR(Quantity(gauge, kxPressureValue, kGaugeIn), junction, 1e-9);
    EXPECT_GT(Solved(unit, kUnitPressure, 0), junction) << "the oil flows from the unit";
    EXPECT_GT(junction, Solved(meter, kMeterInlet, 0)) << "on to the meter";
    Resume();
}

using hydraulic::kReliefP;
using hydraulic::kReliefT;
constexpr double kReliefScrew = 5.0;

// Power unit P -> side port, ports 2 and 3 -> a gauge each, port 4 -> relief valve P, relief valve T
// -> power unit T: both gauges read the junction, and follow the relief valve's screw together.
TEST_F(ManifoldCircuit, TwoGaugesOnItsPortsReadTheSamePressureAndFollowTheReliefValveTogether) {
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& manifold = Add("KxH489");
    KxCOMObject& first = Add("KxH453");
    KxCOMObject& second = Add("KxH453");
    KxCOMObject& relief = Add("KxH423");
    Hose(unit, kUnitPressure, manifold, kSidePort);
    Hose(manifold, 2, first, kGaugeIn);
    Hose(manifold, 3, second, kGaugeIn);
    Hose(manifold, 4, relief, kReliefP);
    Hose(relief, kReliefT, unit, kUnitReturn);
    SwitchUnitOn();
    Start();
    const auto reading = [](KxCOMObject& gauge) { return Quantity(gauge, kxPressureValue, kGaugeIn); };
    const auto together = [&](double above) {
        const double junction = Solved(manifold, kSidePort, 0);
        return junction > above && std::fabs(reading(first) - junction) < 1e-9 &&
               std::fabs(reading(second) - junction) < 1e-9;
    };
    EXPECT_TRUE(PauseWhen([&] { return together(50.0); }))
        << "gauges " << reading(first) << " and " << reading(second);
    const double light = reading(first);
    SetStateValue(relief, kReliefScrew, 50.0);
    Resume();
    EXPECT_TRUE(PauseWhen([&] { return together(light + 300.0); }))
        << "gauges " << reading(first) << " and " << reading(second);
    Resume();
}

} // namespace
