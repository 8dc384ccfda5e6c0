// The four-port manifold end to end, mounted on the power unit's pressure port: side port 1 ->
// flowmeter -> power unit T, side port 2 -> a gauge's dead end; through the real calculator and the
// built modules.
#include "ValveCircuit.h"

#include <cmath>
#include <deque>

namespace {

using valvetest::Register;

constexpr int kCoupling = 4;
constexpr int kMeterOutlet = 1;
constexpr int kMeterInlet = 2;
constexpr int kGaugeIn = 1;

class Manifold4Circuit : public valvetest::ValveCircuit {
protected:
    void SetUp() override {
        ValveCircuit::SetUp();
        for (const char* module : {"KxH492.so", "KxH453.so", "KxH456.so"})
            ASSERT_EQ(Register(module), 0) << module;
    }
    void TearDown() override {
        ValveCircuit::TearDown();
        m_hung.clear();
    }

    // Components that hang on another and reach the calculator through it.
    std::deque<KxCOMObject> m_hung;
};

TEST_F(Manifold4Circuit, OnTheUnitsPressurePortItPassesThePumpsFlowAtThePortsPressure) {
    KxCOMObject& unit = Add("KxH414");
    KxCOMObject& meter = Add("KxH456");
    KxCOMObject& gauge = Add("KxH453");
    KxCOMObject& manifold = circuittest::AddComponent(m_hung, "KxH492");
    manifold.AttachToParent(kxParentLink, kUnitPressure, unit);
    Hose(manifold, 1, meter, kMeterInlet);
    Hose(meter, kMeterOutlet, unit, kUnitReturn);
    Hose(manifold, 2, gauge, kGaugeIn);
    SwitchUnitOn();
    Start();
    const auto pumped = [&] { return FlowOut(unit, kUnitPressure); };
    const auto metered = [&] { return FlowOut(meter, kMeterOutlet); };
    EXPECT_TRUE(PauseWhen([&] { return pumped() > 3.0 && std::fabs(metered() - pumped()) < 1e-9; }))
        << "pumped " << pumped() << ", metered " << metered();
    const double junction = Solved(manifold, kCoupling, 0);
    EXPECT_NEAR(Solved(unit, kUnitPressure, 0), junction, 1e-9) << "tied to the port it sits on";
    EXPECT_NEAR(Solved(manifold, kCoupling, 1), -pumped(), 1e-9) << "the coupling's flow enters";
    EXPECT_NEAR(Quantity(gauge, kxPressureValue, kGaugeIn), junction, 1e-9);
    EXPECT_GT(junction, Solved(meter, kMeterInlet, 0)) << "on to the meter";
    Resume();
}

} // namespace
