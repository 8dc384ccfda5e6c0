// The five-port manifold end to end, as a junction of three lines: power unit P -> side port, port 2
// -> flowmeter -> power unit T, port 4 -> a gauge's dead end; through the real calculator and the
// built modules.
#include "ValveCircuit.h"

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
        for (const char* module : {"KxH489.so", "KxH453.so", "KxH456.so"})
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

} // namespace
