// The hose in the fluid network, between two boards of ports whose numbers, states and values the
// tests choose as the models on the far sides would have left them.
#include "HoseTestSupport.h"

#include "framework/core/KxMatrix.h"
#include "platform/exceptions.h"

namespace {

using hosetest::Board;
using hosetest::MakeComponent;

// A port's numbers as a model left them: -1 where it has none.
struct PortNumbers {
    // Node number of the pressure variable, which is also its index in the solution vector x.
    int pressure;
    int flow;
    // Factor that turns the flow variable into the flow as this port counts it.
    double sign;
};

// Holds one hose and two boards. Tests set the numbers on the boards, run the hose's network calls
// directly without a calculator, and read back its ends or the rows it wrote.
class KxH495HoseCalcTest : public hosetest::RegistryTest {
protected:
    void SetUp() override {
        // The private registry has to be in place before the hose is made, since new hoses take
        // their defaults from the registry.
        RegistryTest::SetUp();
        m_a = MakeComponent(a);
        m_b = MakeComponent(b);
        m_hose = MakeComponent(hose);
    }
    void TearDown() override {
        std::string answer;
        m_hose.PrepareDelete(answer);
        RegistryTest::TearDown();
    }

    // The first link joins end 0 to port 1 of a, the second joins end 1 to port 1 of b. Tests that
    // need a free end make only the first.
    void LinkBothEnds() {
        m_hose.AttachToParent(kxParentLink, 1, m_a);
        m_hose.AttachToParent(kxWeakLink, 1, m_b);
    }
    // Nodes 0 and 1 are pressure and flow, and value 2 is the flow sign. Only the first port of a
    // board is numbered, because that is where the hose is linked.
    static void Number(Board* board, const PortNumbers& numbers) {
        board->ports[0]->SetNode(0, numbers.pressure);
        board->ports[0]->SetNode(1, numbers.flow);
        board->ports[0]->SetValue(2, numbers.sign);
    }
    // As the fluid worker renumbers: the state is pushed into end 1, then the nodes are numbered from
    // first on. Answers the counter afterwards.
    int Renumber(int first, int state = 0) {
        // The order matters: BeginRebuild makes the hose unfed, so the state must come after it,
        // and old numbers must be cleared before new ones are given. The default state 0 is the
        // fed one; with any other the hose takes no numbers.
        hose->BeginRebuild(kxFluidDomain);
        hose->PropagateState(kxFluidDomain, state, 1, 0);
        int next = first;
        hose->ResetNodes(kxFluidDomain, next);
        hose->NumberNodes(kxFluidDomain, next);
        return next;
    }
    PortNumbers End(int end) const {
        const KxTerminalHydF& terminal = hose->GetEnd(end);
        return {terminal.GetNode(0), terminal.GetNode(1), terminal.GetValue(2)};
    }
    // The rows the hose writes at x.
    void Evaluate(const KxVector& x, int domain = kxFluidDomain) {
        // The hose appends its rows, so those of an earlier call have to go first.
        m_residual.clear();
        m_jacobian.Resize(0, 0);
        int iteration = 0;
        hose->Evaluate(domain, x, &m_jacobian, m_residual, iteration);
    }
    double Cell(int row, int column) const {
        // The cells are stored row by row.
        return m_jacobian.GetData()[column + row * m_jacobian.GetColumns()];
    }
    void ExpectRow(int row, const std::vector<double>& cells, double residual) const {
        // A wrong width ends the check here, before a cell outside the matrix could be read.
        ASSERT_EQ(m_jacobian.GetColumns(), static_cast<int>(cells.size()));
        for (size_t c = 0; c < cells.size(); ++c)
            EXPECT_DOUBLE_EQ(Cell(row, static_cast<int>(c)), cells[c]) << "row " << row << " column " << c;
        EXPECT_DOUBLE_EQ(m_residual[static_cast<size_t>(row)], residual) << "row " << row;
    }

    Board* a = nullptr;
    Board* b = nullptr;
    KxH495Hose* hose = nullptr;
    KxCOMObject m_a;
    KxCOMObject m_b;
    KxCOMObject m_hose;
    KxMatrix m_jacobian;
    KxVector m_residual;
};

TEST_F(KxH495HoseCalcTest, AStatePushedIntoOneEndLeavesThroughTheOther) {
    LinkBothEnds();
    // A hose that has been given no state yet reports 2, the unfed state.
    EXPECT_EQ(hose->GetNetworkState(), 2);
    int state = 1;
    // The nonzero first sends this call to the base class, so neither the hose's own state nor
    // board b sees the 1.
    hose->PropagateState(kxFluidDomain, state, -1, 1);
    EXPECT_EQ(hose->GetNetworkState(), 2) << "a propagation the calculator starts only reaches children";
    EXPECT_EQ(b->received, -1);

    state = 0;
    hose->PropagateState(kxFluidDomain, state, 1, 0);
    EXPECT_EQ(hose->GetNetworkState(), 0);
    EXPECT_EQ(b->received, 0);
    // The board counts its own terminals, so this 1 is port 1 of b and not an end of the hose.
    EXPECT_EQ(b->receivedAt, 1);
    EXPECT_EQ(a->received, -1) << "not back where it came from";

    state = 5;
    hose->PropagateState(kxElectricalDomain, state, 1, 0);
    EXPECT_EQ(hose->GetNetworkState(), 0) << "only the fluid network";
    hose->BeginRebuild(kxElectricalDomain);
    EXPECT_EQ(hose->GetNetworkState(), 2) << "a rebuild of any network";
}

TEST_F(KxH495HoseCalcTest, TheStateAtOneEndIsTheStateBeyondTheOther) {
    LinkBothEnds();
    b->state = 3;
    a->state = 0;
    int state = -1;
    // Terminal 1 is the side of a, so the answer is b's 3; asking at terminal 2 gives a's 0.
    hose->GetTerminalState(kxFluidDomain, state, 1);
    EXPECT_EQ(state, 3);
    hose->GetTerminalState(kxFluidDomain, state, 2);
    EXPECT_EQ(state, 0);
    state = -1;
    hose->GetTerminalState(kxElectricalDomain, state, 1);
    EXPECT_EQ(state, -1) << "only the fluid network";
}

TEST_F(KxH495HoseCalcTest, BehindAFreeEndTheStateIsItsClosedFlag) {
    // Only end 0 is linked, so the question asked at terminal 1 ends at the free end 1.
    m_hose.AttachToParent(kxParentLink, 1, m_a);
    int state = -1;
    hose->GetTerminalState(kxFluidDomain, state, 1);
    EXPECT_EQ(state, 1) << "open";
    hose->GetEnd(1).SetClosed(1);
    hose->GetTerminalState(kxFluidDomain, state, 1);
    EXPECT_EQ(state, 3);
}

TEST_F(KxH495HoseCalcTest, AnUnfedHoseNumbersNothing) {
    LinkBothEnds();
    // State 1 is not the fed state, so the counter comes back as 10 and the ends keep -1.
    EXPECT_EQ(Renumber(10, 1), 10);
    EXPECT_EQ(End(0).pressure, -1);
    EXPECT_EQ(End(0).flow, -1);
}

TEST_F(KxH495HoseCalcTest, EndsShareThePartnersNumbersOrMakeTheirOwn) {
    LinkBothEnds();
    struct Case {
        const char* what;
        PortNumbers a, b;
        int added;
        PortNumbers end0, end1;
    };
    // Each row gives the boards' numbers, how far the counter moves from 10, and the numbers
    // expected at the ends. With both boards numbered the flows cross over: end 0 takes flow 8
    // with sign -1 from b, and end 1 takes flow 7 with sign 1 from a.
    const Case cases[] = {
        {"nobody numbered", {-1, -1, 1}, {-1, -1, 1}, 3, {10, 12, 1}, {11, 12, -1}},
        {"a numbered", {4, 7, -1}, {-1, -1, 1}, 1, {4, 7, 1}, {10, 7, -1}},
        {"b numbered", {-1, -1, 1}, {5, 8, 1}, 1, {10, 8, 1}, {5, 8, -1}},
        {"both numbered", {4, 7, 1}, {5, 8, -1}, 0, {4, 8, -1}, {5, 7, 1}},
        {"pressures only", {4, -1, 1}, {5, -1, 1}, 1, {4, 10, 1}, {5, 10, -1}},
    };
    // All cases use the same hose, so they also show that numbers of one case do not leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Number(a, c.a);
        Number(b, c.b);
        EXPECT_EQ(Renumber(10), 10 + c.added);
        const PortNumbers ends[] = {End(0), End(1)};
        const PortNumbers expected[] = {c.end0, c.end1};
        for (int end = 0; end < 2; ++end) {
            EXPECT_EQ(ends[end].pressure, expected[end].pressure) << end;
            EXPECT_EQ(ends[end].flow, expected[end].flow) << end;
            EXPECT_EQ(ends[end].sign, expected[end].sign) << end;
        }
    }
}

TEST_F(KxH495HoseCalcTest, TheFlowThroughMakesTheDropBetweenTheEnds) {
    LinkBothEnds();
    Number(a, {0, -1, 1});
    Number(b, {1, -1, 1});
    // Both pressures are shared, so the single new number, 2, is the flow.
    ASSERT_EQ(Renumber(2), 3);
    KxVector x(3);
    x[0] = 100.0;
    x[1] = 20.0;
    x[2] = -10.0;
    Evaluate(x);
    ASSERT_EQ(m_jacobian.GetRows(), 1) << "the ends share one flow variable";
    // End 0 has sign +1, so q0 is -10 and the residual is 80 - 27.78 = 52.22.
    ExpectRow(0, {1.0, -1.0, 2.778}, 100.0 - 20.0 + 2.778 * -10.0);
}

TEST_F(KxH495HoseCalcTest, EndsOnOneNodeCarryNoFlow) {
    LinkBothEnds();
    Number(a, {0, -1, 1});
    Number(b, {0, -1, 1});
    Renumber(1);
    KxVector x(2);
    x[0] = 50.0;
    x[1] = 4.0;
    Evaluate(x);
    ASSERT_EQ(m_jacobian.GetRows(), 1);
    // With one shared pressure node the drop equation gives way to q0 = 0. The pressure column
    // stays 0 and the residual is the flow itself, 4.
    ExpectRow(0, {0.0, 1.0}, 4.0);
}

TEST_F(KxH495HoseCalcTest, TwoFlowsOfTheirOwnAreTiedByContinuity) {
    LinkBothEnds();
    Number(a, {0, 2, 1});
    Number(b, {1, 3, -1});
    Renumber(4);
    KxVector x(4);
    x[0] = 30.0;
    x[1] = 10.0;
    x[2] = 2.0;
    x[3] = 5.0;
    Evaluate(x);
    ASSERT_EQ(m_jacobian.GetRows(), 2);
    // End 0 counts b's flow (-1), end 1 counts a's (+1).
    ExpectRow(0, {1.0, -1.0, 0.0, -2.778}, 30.0 - 10.0 + 2.778 * -5.0);
    ExpectRow(1, {0.0, 0.0, 1.0, -1.0}, 2.0 - 5.0);
}

TEST_F(KxH495HoseCalcTest, AFreeEndCarriesNoFlowOrHoldsItsPressureBehindAClosedEnd) {
    m_hose.AttachToParent(kxParentLink, 1, m_a);
    Number(a, {0, 1, 1});
    // The board supplies pressure 0 and flow 1, so only the pressure of the free end is new and
    // gets number 2.
    ASSERT_EQ(Renumber(2), 3);
    EXPECT_EQ(End(1).pressure, 2);
    KxVector x(3);
    x[0] = 100.0;
    x[1] = 6.0;
    x[2] = 90.0;
    int flags = 0;
    bool changed = false;
    // This stores 90 as the pressure of end 1, which the closed case below holds it to.
    hose->Integrate(kxFluidDomain, x, 10.0, flags, changed);
    EXPECT_EQ(hose->GetEndPressure(1), 90.0);

    // State 0 beyond the hose is not closed, so the free end gets the zero-flow row. It comes
    // first because dead ends are written before the drop.
    a->state = 0;
    Evaluate(x);
    ASSERT_EQ(m_jacobian.GetRows(), 2);
    // The flow leaving at the free end is 0.
    ExpectRow(0, {0.0, 1.0, 0.0}, 6.0);
    EXPECT_EQ(hose->GetEnd(1).IsClosed(), 1);
    // End 0 counts the board's flow with sign -1, so q0 is -6 and the residual is 10 - 16.668 =
    // -6.668.
    ExpectRow(1, {1.0, -2.778, -1.0}, 100.0 - 90.0 - 2.778 * 6.0);

    // State 3 is the closed one. The solution has moved to 95 while 90 is still kept, so the
    // pressure row leaves 5, and the closed flag set above is cleared again.
    a->state = 3;
    x[2] = 95.0;
    Evaluate(x);
    ASSERT_EQ(m_jacobian.GetRows(), 2);
    ExpectRow(0, {0.0, 0.0, 1.0}, 95.0 - 90.0);
    EXPECT_EQ(hose->GetEnd(1).IsClosed(), 0);
}

TEST_F(KxH495HoseCalcTest, AnUnnumberedHoseOrAnotherNetworkWritesNothing) {
    LinkBothEnds();
    KxVector x(2);
    // The hose has not been numbered yet, so its flow node is -1 and no row is written.
    Evaluate(x);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    Renumber(0);
    // The hose now has numbers, so it is the other domain alone that keeps it from writing.
    Evaluate(x, 4);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    EXPECT_TRUE(m_residual.empty());
}

TEST_F(KxH495HoseCalcTest, IntegrationKeepsTheEndPressuresAndReportsTheHosesChanges) {
    LinkBothEnds();
    Number(a, {1, -1, 1});
    Number(b, {-1, -1, 1});
    // End 0 shares node 1 with a, end 1 takes node 2 and the flow takes 3, which is why x has four
    // entries.
    Renumber(2);
    KxVector x(4);
    x[1] = 42.0;
    x[2] = 17.0;
    int flags = 0;
    bool changed = false;
    hose->Integrate(kxElectricalDomain, x, 10.0, flags, changed);
    EXPECT_EQ(hose->GetEndPressure(0), 0.0) << "only the fluid network";
    EXPECT_EQ(flags, 0);
    hose->Integrate(kxFluidDomain, x, 10.0, flags, changed);
    EXPECT_EQ(hose->GetEndPressure(0), 42.0);
    EXPECT_EQ(hose->GetEndPressure(1), 17.0);
    EXPECT_EQ(flags & 1, 1) << "a new hose asks for a renumbering";
}

TEST_F(KxH495HoseCalcTest, NumbersBeyondTheSolutionAreRefused) {
    LinkBothEnds();
    Number(a, {5, -1, 1});
    Number(b, {6, -1, 1});
    Renumber(7);
    KxVector x(3);
    // The highest index in x is 2, while the pressures are 5 and 6 and the flow is 7. Evaluate
    // fails on the flow and Integrate on the pressure of end 0.
    EXPECT_THROW(Evaluate(x), pf::InvalidArgException);
    int flags = 0;
    bool changed = false;
    EXPECT_THROW(hose->Integrate(kxFluidDomain, x, 10.0, flags, changed), pf::InvalidArgException);
}

} // namespace
