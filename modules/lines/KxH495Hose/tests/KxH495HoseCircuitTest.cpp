// Hoses in the real calculator between fixed-pressure test components: 100 psi across one hose
// drives 100 / 2.778 = 36.0 L/min; hoses that share their nodes share the flow as the equations
// say.
#include "ModuleTestSupport.h"

#include "contracts/KxSCalcInterfaces.h"
#include "fixtures/KxFixedPressure.h"
#include "testsupport/Waits.h"

#include <unistd.h>

#include <cmath>

namespace {

using hosetest::ReadHoseState;

// Flow through one hose across the full 100 psi, about 35.997. It follows kResistance, so only the
// test that states 36.0 outright depends on the rounded figure.
constexpr double kOneHose = 100.0 / KxH495Hose::kResistance;
constexpr double kTolerance = 0.01;

// Links real components by hoses, lets the calculator solve them, and reads flows and pressures at
// the ports. The calculator is left paused after Simulate, so the readings of a test belong to one
// solution.
class KxH495HoseCircuitTest : public hosetest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // A component can be created by name only after its module is registered, so this comes
        // before the Create calls.
        for (const char* name : {"KxSCalc", "KxH495Hose", "KxTestSource", "KxTestSink", "KxTestJunction"})
            Register(name);
        m_source = Create("KxTestSource");
        m_sink = Create("KxTestSink");
        m_junction = Create("KxTestJunction");
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISCalc,
                                   reinterpret_cast<void**>(&m_calculator)),
                  S_OK);
    }
    void TearDown() override {
        // The calculator goes before the components it was given. Libraries are freed last, when
        // the references held here are gone.
        if (m_calculator) m_calculator->Release();
        for (KxCOMObject* component : {&m_source, &m_sink, &m_junction}) {
            circuittest::DeleteComponent(*component);
            component->Release();
        }
        CoFreeUnusedLibraries();
        ModuleTest::TearDown();
    }

    KxCOMObject Connect(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
        // Pressing a port yields a new hose already attached there by one end, and dropping it on
        // the second port links the other. A test that wants a loose hose calls PressPort alone.
        KxCOMObject hose = PressPort(from, fromPort);
        EXPECT_EQ(Drop(hose, to, toPort), "\x04");
        return hose;
    }
    // Hands the components to the calculator and waits, a bounded number of times, until a solution
    // reached the source (its node shows its 100 psi); the workers are held while the values are read.
    void Simulate(std::vector<KxCOMObject> components) {
        // These are plain pointers; the components parameter keeps the objects alive during the
        // call.
        std::vector<IUnknown*> unknowns;
        for (KxCOMObject& component : components)
            unknowns.push_back(component.GetUnknown());
        ASSERT_EQ(m_calculator->SetComponents(static_cast<LONG>(unknowns.size()), unknowns.data()), S_OK);
        // Each pass pauses the workers for one reading and then sleeps 10 ms, so the wait is about
        // kWaitMs in all. Running out of passes is not reported here; the expectations of the test
        // fail instead.
        for (int i = 0; i < quortest::kWaitMs / 10; ++i) {
            m_calculator->Pause();
            const bool solved = std::abs(Value(m_source, 1, kxPressureValue) - 100.0) < kTolerance;
            m_calculator->Resume();
            if (solved) break;
            usleep(10000);
        }
        // Stays paused on return, so that the test can read the values while no worker changes
        // them.
        m_calculator->Pause();
    }
    static double Value(KxCOMObject& component, int port, int quantity) {
        double value = 0.0;
        component.GetTerminalValue(quantity, port, value);
        return value;
    }
    static double Flow(KxCOMObject& component, int port) { return Value(component, port, kxFlowValue); }

    KxCOMObject m_source;
    KxCOMObject m_sink;
    KxCOMObject m_junction;
    ISCalc* m_calculator = nullptr;
};

TEST_F(KxH495HoseCircuitTest, OneHoseAcross100PsiCarries36LitresPerMinute) {
    KxCOMObject hose = Connect(m_source, 1, m_sink, 1);
    // Only the components at the ends are handed over. The hose is not in the list, yet its flow
    // shows in the results.
    Simulate({m_source, m_sink});
    // 100 / 2.778 is 35.997, so the rounded 36.0 needs the wide tolerance, while the exact
    // quotient below is held to 1e-6.
    EXPECT_NEAR(Flow(m_source, 1), 36.0, 0.01);
    EXPECT_NEAR(Flow(m_source, 1), kOneHose, 1e-6);
    EXPECT_NEAR(Flow(m_sink, 1), -kOneHose, 1e-6) << "what leaves the source enters the sink";
    const hosetest::HoseState state = ReadHoseState(hose);
    EXPECT_NEAR(state.pressures[0], 100.0, 1e-9);
    EXPECT_NEAR(state.pressures[1], 0.0, 1e-9);
}

TEST_F(KxH495HoseCircuitTest, TwoHosesOnOneNodeEachCarryTheFullFlow) {
    Connect(m_source, 1, m_sink, 1);
    Connect(m_source, 2, m_sink, 2);
    Simulate({m_source, m_sink});
    EXPECT_NEAR(Flow(m_source, 1), kOneHose, 1e-6);
    EXPECT_NEAR(Flow(m_source, 2), kOneHose, 1e-6);
    // Each hose sees the full 100 psi, so the sink takes in twice the flow, about 72 L/min,
    // counted as negative.
    EXPECT_NEAR(Flow(m_sink, 1) + Flow(m_sink, 2), -2.0 * kOneHose, 1e-6);
}

TEST_F(KxH495HoseCircuitTest, TwoHosesInSeriesThroughOneNodeShareTheDrop) {
    Connect(m_source, 1, m_junction, 1);
    Connect(m_junction, 2, m_sink, 1);
    Simulate({m_source, m_junction, m_sink});
    // Two equal hoses in a row halve the flow: 100 / (2 * 2.778) is about 18 L/min, and the
    // junction settles midway at 50 psi.
    EXPECT_NEAR(Flow(m_source, 1), kOneHose / 2.0, 1e-6);
    EXPECT_NEAR(Value(m_junction, 1, kxPressureValue), 50.0, 1e-6);
    // A port counts flow leaving its component as positive, so the junction shows the same amount
    // as -18 where it enters and +18 where it leaves.
    EXPECT_NEAR(Flow(m_junction, 1), -kOneHose / 2.0, 1e-6);
    EXPECT_NEAR(Flow(m_junction, 2), kOneHose / 2.0, 1e-6);
}

TEST_F(KxH495HoseCircuitTest, AHoseWithAFreeEndCarriesNothingAndHoldsThePressureAtItsEnd) {
    // This hose is pressed out of port 1 and never dropped, so its end 1 stays free.
    KxCOMObject loose = PressPort(m_source, 1);
    Connect(m_source, 2, m_sink, 1);
    Simulate({m_source, m_sink});
    EXPECT_NEAR(Flow(m_source, 2), kOneHose, 1e-6) << "the circuit around it is solved";
    EXPECT_NEAR(Flow(m_source, 1), 0.0, 1e-9);
    const hosetest::HoseState state = ReadHoseState(loose);
    // Without flow there is no drop along the hose, so the free end shows the source's 100 psi.
    EXPECT_NEAR(state.pressures[1], 100.0, 1e-9);
}

TEST_F(KxH495HoseCircuitTest, AHoseFromANodeBackToItselfCarriesNothing) {
    // Both ends take the same pressure node, which leads Evaluate to its row that sets the flow to
    // zero.
    Connect(m_source, 1, m_source, 2);
    Simulate({m_source});
    EXPECT_NEAR(Value(m_source, 1, kxPressureValue), 100.0, 1e-9);
    EXPECT_NEAR(Flow(m_source, 1), 0.0, 1e-9);
    EXPECT_NEAR(Flow(m_source, 2), 0.0, 1e-9);
}

} // namespace
