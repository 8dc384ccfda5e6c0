// The hydraulic model layer under a scripted calculator: the rebuild of the fluid network numbers the
// junction nodes and branch variables of linked ports, leaves what no source reaches unnumbered, ends
// propagations that come round a loop, and the components then evaluate and integrate.
#include "ProtocolComponents.h"

#include <gtest/gtest.h>

namespace {

using Hyd = InProcess<TestHydModel>;
using Source = InProcess<TestSource>;

struct Numbers {
    int junction;
    int branch;
    double sign;
};

Numbers Of(TestHydPort& port) {
    return {port.GetNode(0), port.GetNode(1), port.GetValue(2)};
}

void ExpectNumbers(TestHydPort& port, Numbers expected, const char* what) {
    const Numbers actual = Of(port);
    EXPECT_EQ(actual.junction, expected.junction) << what;
    EXPECT_EQ(actual.branch, expected.branch) << what;
    if (expected.branch != -1) {
        EXPECT_EQ(actual.sign, expected.sign) << what;
    }
}

// Linked ports share the junction node and the branch variable, with opposite signs.
template <class A, class B> void ExpectShared(InProcess<A>& one, int a, InProcess<B>& other, int b) {
    const Numbers left = Of(one.model->Port(a));
    const Numbers right = Of(other.model->Port(b));
    EXPECT_NE(left.junction, -1);
    EXPECT_EQ(left.junction, right.junction);
    EXPECT_NE(left.branch, -1);
    EXPECT_EQ(left.branch, right.branch);
    EXPECT_EQ(left.sign, -right.sign);
}

class KxModelHydTest : public ::testing::Test {
protected:
    // Linked components hold each other; the test holds them too until every link is undone.
    void TearDown() override {
        for (auto& [model, component] : m_linked)
            model->DisconnectAll();
        m_linked.clear();
    }
    template <class A, class B> void Connect(InProcess<A>& one, int a, InProcess<B>& other, int b) {
        Link(one, a, other, b);
        m_linked.emplace_back(one.model, one.component);
        m_linked.emplace_back(other.model, other.component);
    }

    std::vector<std::pair<KxEquipment*, KxCOMObject>> m_linked;
};

TEST_F(KxModelHydTest, ASourceAloneGetsAJunctionPerPortAndOneSharedBranch) {
    Source source = Make<TestSource>(2, "KxSource");
    ScriptedCalculator calculator({source.component});
    EXPECT_EQ(calculator.Rebuild(), 3);
    EXPECT_EQ(source.model->FluidState(), 0);
    ExpectNumbers(source.model->Port(1), {0, 2, 1.0}, "port 1");
    ExpectNumbers(source.model->Port(2), {1, 2, -1.0}, "port 2");
}

TEST_F(KxModelHydTest, AThreePortTakesOverItsNumberedPartnersNumbersWithTheOppositeSign) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd tee = Make<TestHydModel>(3, "KxTee");
    Connect(source, 1, tee, 2);
    ScriptedCalculator calculator({source.component, tee.component});
    EXPECT_EQ(calculator.Rebuild(), 5);
    ExpectNumbers(source.model->Port(1), {0, 2, 1.0}, "source port 1");
    ExpectNumbers(tee.model->Port(1), {3, -1, 0.0}, "tee port 1");
    ExpectNumbers(tee.model->Port(2), {0, 2, -1.0}, "tee port 2");
    ExpectNumbers(tee.model->Port(3), {4, -1, 0.0}, "tee port 3");
}

TEST_F(KxModelHydTest, AChainCarriesOneFlowWhicheverComponentIsNumberedFirst) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd a = Make<TestHydModel>(2, "KxHoseA");
    Hyd b = Make<TestHydModel>(2, "KxHoseB");
    Connect(source, 1, a, 1);
    Connect(a, 2, b, 1);
    // The last component of the chain first: it creates the numbers the others take over.
    ScriptedCalculator calculator({b.component, a.component, source.component});
    EXPECT_EQ(calculator.Rebuild(), 5);
    ExpectShared(source, 1, a, 1);
    ExpectShared(a, 2, b, 1);
    ExpectNumbers(b.model->Port(1), {0, 2, 1.0}, "b port 1");
    ExpectNumbers(b.model->Port(2), {1, 2, -1.0}, "b port 2");
    ExpectNumbers(a.model->Port(1), {3, 2, 1.0}, "a port 1");
    ExpectNumbers(source.model->Port(2), {4, 2, 1.0}, "source port 2");
}

TEST_F(KxModelHydTest, WhatNoSourceReachesStaysUnnumberedAndIsolated) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd reached = Make<TestHydModel>(2, "KxReached");
    Hyd isolated = Make<TestHydModel>(2, "KxIsolated");
    Connect(source, 1, reached, 1);
    ScriptedCalculator calculator({source.component, reached.component, isolated.component});
    calculator.Rebuild();
    EXPECT_EQ(reached.model->FluidState(), 0);
    EXPECT_EQ(isolated.model->FluidState(), 1);
    for (int port : {1, 2})
        ExpectNumbers(isolated.model->Port(port), {-1, -1, 0.0}, "isolated");

    // Unlinked, the reached component is isolated on the next rebuild, and its old numbers go.
    reached.model->DisconnectAll();
    calculator.Rebuild();
    EXPECT_EQ(reached.model->FluidState(), 1);
    for (int port : {1, 2})
        ExpectNumbers(reached.model->Port(port), {-1, -1, 0.0}, "unlinked");
    EXPECT_EQ(calculator.unknowns, 3);
}

TEST_F(KxModelHydTest, APropagationRoundALoopEndsAndTheLoopSharesOneFlow) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd a = Make<TestHydModel>(2, "KxHoseA");
    Hyd b = Make<TestHydModel>(2, "KxHoseB");
    Connect(source, 1, a, 1);
    Connect(a, 2, b, 1);
    Connect(b, 2, source, 2);
    ScriptedCalculator calculator({source.component, a.component, b.component});
    EXPECT_EQ(calculator.Rebuild(), 4);
    ExpectShared(source, 1, a, 1);
    ExpectShared(a, 2, b, 1);
    ExpectShared(b, 2, source, 2);
    EXPECT_EQ(a.model->Port(1).GetNode(1), source.model->Port(2).GetNode(1));
    // Each: the calculator's own call, then one entry from each way round the ring. The two returns
    // into the source, which is still passing the state on, go no further.
    EXPECT_EQ(source.model->propagations, 3);
    EXPECT_EQ(a.model->propagations, 3);
    EXPECT_EQ(b.model->propagations, 3);
    for (TestHydModel* model : {static_cast<TestHydModel*>(source.model), a.model, b.model}) {
        EXPECT_EQ(model->FluidState(), 0);
        EXPECT_EQ(model->Guard(), -1);
    }
}

TEST_F(KxModelHydTest, MountedComponentsAreNumberedThroughTheirCarrier) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd carrier = Make<TestHydModel>(0, "KxManifold");
    Hyd valve = Make<TestHydModel>(2, "KxValve");
    carrier.model->AddChild(valve.component);
    Connect(source, 1, valve, 1);
    ScriptedCalculator calculator({source.component, carrier.component});
    EXPECT_EQ(calculator.Rebuild(), 4);
    EXPECT_EQ(valve.model->FluidState(), 0);
    ExpectShared(source, 1, valve, 1);
    ExpectNumbers(valve.model->Port(2), {3, 2, 1.0}, "valve port 2");
}

TEST_F(KxModelHydTest, OnlyTheHydraulicDomainTouchesThePorts) {
    Hyd model = Make<TestHydModel>(2, "KxValve");
    model.model->SetFluidState(0);
    int next = 7;
    model.model->NumberNodes(2, next);
    EXPECT_EQ(next, 7);
    ExpectNumbers(model.model->Port(1), {-1, -1, 0.0}, "other domain");
    model.model->NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 10);
    model.model->ResetNodes(2, next);
    EXPECT_EQ(model.model->Port(1).GetNode(0), 7);
    model.model->ResetNodes(kxHydraulicDomain, next);
    EXPECT_EQ(model.model->Port(1).GetNode(0), -1);

    model.model->BeginRebuild(kxElectricalDomain);
    EXPECT_EQ(model.model->FluidState(), 0);
    model.model->BeginRebuild(2);
    EXPECT_EQ(model.model->FluidState(), 1);
    int state = 0;
    model.model->PropagateState(2, state, 1, 0);
    EXPECT_EQ(model.model->FluidState(), 1);
}

TEST_F(KxModelHydTest, TheComponentsEvaluateTheirRowsAndReportChangesWhenIntegrating) {
    Source source = Make<TestSource>(2, "KxSource");
    Hyd hose = Make<TestHydModel>(2, "KxHose");
    Connect(source, 1, hose, 1);
    ScriptedCalculator calculator({source.component, hose.component});
    ASSERT_EQ(calculator.Rebuild(), 4);
    KxVector x(4);
    calculator.Evaluate(x);
    // Junction 0 is shared by source port 1 and hose port 1 (1 + 1), junction 1 is source port 2,
    // junction 3 hose port 2.
    EXPECT_EQ(static_cast<const std::vector<double>&>(calculator.residual),
              (std::vector<double>{2, 2, 0, 2}));

    const int branch = hose.model->Port(1).GetNode(1);
    hose.model->limit = 5.0;
    x[static_cast<size_t>(branch)] = 6.0;
    calculator.Integrate(x, 0.01);
    EXPECT_EQ(calculator.flags, kxDiscretePass);
    EXPECT_TRUE(calculator.changed);

    // Handed over once to the fluid worker; still waiting for the discrete-control worker.
    calculator.changed = false;
    x[static_cast<size_t>(branch)] = 0.0;
    calculator.Integrate(x, 0.01);
    EXPECT_EQ(calculator.flags, 0);
    EXPECT_FALSE(calculator.changed);
    calculator.CollectChanges(kxDiscreteControlCode);
    EXPECT_EQ(calculator.flags, kxDiscretePass);
    EXPECT_TRUE(calculator.changed);
}

} // namespace
