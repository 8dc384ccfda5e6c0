// The helpers every fluid model shares: the look-ups at a port's partner, reading the solution,
// appending a row and the re-entry guard.
#include "JunctionTestSupport.h"

#include "framework/hydraulics/KxModelHyd.h"
#include "framework/hydraulics/KxHydraulics.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace junctiontest {
namespace {

using namespace kxhyd;

// A free port and a partner that has not numbered its end both give no node, so that the caller
// numbers its own; a numbered partner gives its nodes, and its flow counted leaving the port.
TEST(KxHydraulicsPartner, AMissingPartnerOrNodeGivesNoNode) {
    InProcess<TestJunction> junction = Make<TestJunction>(1);
    KxTerminal& port = junction.model->Port(1);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), -1) << "a free port";
    EXPECT_EQ(PartnerFlow(port).node, -1) << "a free port";

    InProcess<TestLine> line = Make<TestLine>();
    Link(junction, 1, line, 1);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), -1) << "a line not numbered yet";
    EXPECT_EQ(PartnerFlow(port).node, -1) << "a line not numbered yet";

    TestPort& end = line.model->Port(1);
    end.SetNode(kxPressureNode, 7);
    end.SetNode(kxFlowNode, 8);
    end.SetValue(kxFlowSignValue, 1.0);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 7);
    EXPECT_EQ(PartnerNode(port, kxFlowNode), 8);
    const LineFlow flow = PartnerFlow(port);
    EXPECT_EQ(flow.node, 8);
    EXPECT_EQ(flow.sign, -1.0);
    port.SetLink(KxCOMObject(), 0);
    end.SetLink(KxCOMObject(), 0);
}

// A junction's port linked to a line's end, whose nodes and flow sign the test numbers.
class KxHydraulicsKept : public testing::Test {
protected:
    KxHydraulicsKept() { Link(junction, 1, line, 1); }
    ~KxHydraulicsKept() override {
        port.SetLink(KxCOMObject(), 0);
        end.SetLink(KxCOMObject(), 0);
    }
    void Number(int pressure, int flow, double sign) {
        end.SetNode(kxPressureNode, pressure);
        end.SetNode(kxFlowNode, flow);
        end.SetValue(kxFlowSignValue, sign);
    }

    InProcess<TestJunction> junction = Make<TestJunction>(1);
    TestPort& port = junction.model->Port(1);
    InProcess<TestLine> line = Make<TestLine>();
    TestPort& end = line.model->Port(1);
};

// What a port learnt of its partner holds until the next renumbering or link change: a solve does
// not ask the partner again, and after either the partner's new nodes are read.
TEST_F(KxHydraulicsKept, ThePartnersNodesAreKeptUntilTheNodesAreResetOrTheLinkChanges) {
    Number(7, 8, 1.0);
    ASSERT_EQ(PartnerNode(port, kxPressureNode), 7);
    ASSERT_EQ(PartnerFlow(port).node, 8);

    Number(3, 4, -1.0);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 7) << "kept between two renumberings";
    EXPECT_EQ(PartnerFlow(port).sign, -1.0);

    port.ResetNodes();
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 3) << "a renumbering asks again";
    EXPECT_EQ(PartnerFlow(port).node, 4);
    EXPECT_EQ(PartnerFlow(port).sign, 1.0);

    Number(5, 6, 1.0);
    port.SetLink(line.component, 1);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 5) << "a new link asks again";
    EXPECT_EQ(PartnerFlow(port).node, 6);
    port.SetLink(KxCOMObject(), 0);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), -1) << "an ended link keeps nothing";
}

// The port keeps a node with the sign the ports answer (1 or -1) in one word: nodes of any size come
// back whole; a sign outside those is not kept but read from the partner at every look-up.
TEST_F(KxHydraulicsKept, LargeNodesAreKeptWholeAndAnUnusualSignIsAskedAgain) {
    Number(2000000000, 2147483647, -1.0);
    ASSERT_EQ(PartnerNode(port, kxPressureNode), 2000000000);
    ASSERT_EQ(PartnerFlow(port).node, 2147483647);
    Number(1, 2, 1.0);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 2000000000) << "kept";
    const LineFlow kept = PartnerFlow(port);
    EXPECT_EQ(kept.node, 2147483647) << "kept";
    EXPECT_EQ(kept.sign, 1.0) << "the kept -1, counted leaving the port";

    port.ResetNodes();
    Number(5, 6, 0.5);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 5);
    EXPECT_EQ(PartnerFlow(port).sign, -0.5);
    Number(8, 9, 0.25);
    const LineFlow asked = PartnerFlow(port);
    EXPECT_EQ(asked.node, 9) << "nothing kept for a sign of 0.5";
    EXPECT_EQ(asked.sign, -0.25);
    EXPECT_EQ(PartnerNode(port, kxPressureNode), 5) << "the pressure node is kept all the same";
}

TEST(KxHydraulicsSolution, ANodeOutsideTheSolutionIsRefused) {
    KxVector x(2);
    x[1] = 4.5;
    EXPECT_EQ(At(x, 1), 4.5);
    EXPECT_THROW(At(x, 2), pf::InvalidArgException);
    EXPECT_THROW(At(x, -1), pf::InvalidArgException);
}

// A node named twice adds up its coefficients; a refused row leaves the rows written so far as they
// were.
// The same into the calculator's sparse matrix, which keeps only the row's entries.
TEST(KxHydraulicsRows, ARowSumsItsCoefficientsAndARefusedRowAppendsNothing) {
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "dense");
        KxMatrix jacobian;
        if (sparse) jacobian.MakeSparse(3);
        KxVector residual;
        AppendRow(&jacobian, residual, 3, 2.5, {{0, 1.0}, {2, -1.0}, {0, 0.5}});
        ASSERT_EQ(jacobian.GetRows(), 1);
        ASSERT_EQ(residual.size(), 1u);
        EXPECT_EQ(residual[0], 2.5);
        KxMatrix dense;
        jacobian.CopyTo(dense);
        const double* row = dense.GetData();
        EXPECT_EQ(row[0], 1.5);
        EXPECT_EQ(row[1], 0.0);
        EXPECT_EQ(row[2], -1.0);
        if (sparse) {
            EXPECT_EQ(jacobian.GetEntryCount(), 3) << "the row's entries, no more";
        }

        EXPECT_THROW(AppendRow(&jacobian, residual, 3, 0.0, {{3, 1.0}}), pf::InvalidArgException);
        EXPECT_THROW(AppendRow(&jacobian, residual, 3, 0.0, {{-1, 1.0}}), pf::InvalidArgException);
        EXPECT_THROW(AppendRow(nullptr, residual, 3, 0.0, {{0, 1.0}}), pf::InvalidArgException);
        EXPECT_EQ(jacobian.GetRows(), 1);
        EXPECT_EQ(residual.size(), 1u);
    }
}

// A free port numbers its pressure only; a linked one takes what its line has and numbers what it
// lacks, a new flow node counted leaving the port.
TEST(KxHydraulicsNumbering, APortTakesItsLinesNodesAndNumbersWhatTheLineLacks) {
    InProcess<TestJunction> junction = Make<TestJunction>(1);
    TestPort& port = junction.model->Port(1);
    port.SetNode(kxFlowNode, 9);
    int next = 4;
    NumberPort(port, next);
    EXPECT_EQ(port.GetNode(kxPressureNode), 4);
    EXPECT_EQ(port.GetNode(kxFlowNode), -1) << "a free port";
    EXPECT_EQ(next, 5);

    InProcess<TestLine> line = Make<TestLine>();
    Link(junction, 1, line, 1);
    NumberPort(port, next);
    EXPECT_EQ(port.GetNode(kxPressureNode), 5);
    EXPECT_EQ(port.GetNode(kxFlowNode), 6);
    EXPECT_EQ(port.GetValue(kxFlowSignValue), 1.0);
    EXPECT_EQ(next, 7);

    TestPort& end = line.model->Port(1);
    end.SetNode(kxPressureNode, 2);
    end.SetNode(kxFlowNode, 3);
    end.SetValue(kxFlowSignValue, 1.0);
    NumberPort(port, next);
    EXPECT_EQ(port.GetNode(kxPressureNode), 2);
    EXPECT_EQ(port.GetNode(kxFlowNode), 3);
    EXPECT_EQ(port.GetValue(kxFlowSignValue), -1.0);
    EXPECT_EQ(next, 7);
    port.SetLink(KxCOMObject(), 0);
    end.SetLink(KxCOMObject(), 0);
}

TEST(KxHydraulicsSolution, APortReadsItsPressureAndTheFlowLeavingIt) {
    InProcess<TestJunction> junction = Make<TestJunction>(1);
    TestPort& port = junction.model->Port(1);
    EXPECT_THROW(ReadPort(port, KxVector(2)), pf::InvalidArgException) << "no pressure node";
    port.SetNode(kxPressureNode, 0);
    KxVector x(2);
    x[0] = 40.0;
    x[1] = 2.5;
    PortSolution at = ReadPort(port, x);
    EXPECT_EQ(at.pressure, 40.0);
    EXPECT_EQ(at.flow, 0.0) << "no flow node";
    port.SetNode(kxFlowNode, 1);
    port.SetValue(kxFlowSignValue, -1.0);
    at = ReadPort(port, x);
    EXPECT_EQ(at.flowNode, 1);
    EXPECT_EQ(at.flow, -2.5);
    port.SetNode(kxFlowNode, 2);
    EXPECT_THROW(ReadPort(port, x), pf::InvalidArgException) << "a flow node outside x";
}

// A line closed at both ends holds its pressure and the passage reports an open end; any other line
// carries no flow and the passage reports a closed one.
TEST(KxHydraulicsRows, AClosedPassageStopsItsLineOrHoldsALineClosedBeyond) {
    InProcess<TestJunction> junction = Make<TestJunction>(2);
    InProcess<TestLine> line = Make<TestLine>();
    Link(junction, 1, line, 1);
    TestPort& reporter = junction.model->Port(2);
    PortSolution at;
    at.pressureNode = 0;
    at.flowNode = 1;
    at.sign = -1.0;
    at.pressure = 30.0;
    at.flow = 0.5;
    KxMatrix jacobian;
    KxVector residual;
    line.model->state = kxClosedState;
    EXPECT_EQ(AppendClosedLineRow(junction.model->Port(1), at, 25.0, reporter, &jacobian, residual, 2),
              kxClosedState);
    EXPECT_EQ(reporter.IsClosed(), 0);
    line.model->state = kxFedState;
    EXPECT_EQ(AppendClosedLineRow(junction.model->Port(1), at, 25.0, reporter, &jacobian, residual, 2),
              kxFedState);
    EXPECT_EQ(reporter.IsClosed(), 1);
    ASSERT_EQ(jacobian.GetRows(), 2);
    const double* rows = jacobian.GetData();
    EXPECT_EQ(std::vector<double>(rows, rows + 4), (std::vector<double>{1.0, 0.0, 0.0, -1.0}));
    EXPECT_EQ(std::vector<double>(residual.begin(), residual.end()), (std::vector<double>{5.0, 0.5}));
    junction.model->Port(1).SetLink(KxCOMObject(), 0);
    line.model->Port(1).SetLink(KxCOMObject(), 0);
}

TEST(KxHydraulicsGuard, TheGuardIsFreedHoweverTheQueryEnds) {
    int guard = kFreeGuard;
    {
        GuardScope scope(guard, 2);
        EXPECT_EQ(guard, 2);
    }
    EXPECT_EQ(guard, kFreeGuard);
    EXPECT_THROW(
        {
            GuardScope scope(guard, 3);
            throw std::runtime_error("query failed");
        },
        std::runtime_error);
    EXPECT_EQ(guard, kFreeGuard);
}

// A line's state kept between solves, over a line whose answer the test sets: every change that
// line-state answers read counts, and the next look-up asks the line again.
class KxHydraulicsKeptLineState : public ::testing::Test {
protected:
    void SetUp() override { Link(junction, 1, line, 1); }
    void TearDown() override {
        junction.model->Port(1).SetLink(KxCOMObject(), 0);
        line.model->Port(1).SetLink(KxCOMObject(), 0);
    }

    InProcess<TestJunction> junction = Make<TestJunction>(2);
    InProcess<TestLine> line = Make<TestLine>();
    KxKeptLineState kept;
};

TEST_F(KxHydraulicsKeptLineState, FollowsEveryCountedChange) {
    TestPort& port = junction.model->Port(1);
    KxLineStateInput<int> regime = 0;
    const struct {
        const char* name;
        int answer;
        std::function<void()> change;
    } changes[] = {
        {"another port's closed flag set", kxFedState, [&] { junction.model->Port(2).SetClosed(1); }},
        {"the flag cleared again", kxClosedState, [&] { junction.model->Port(2).SetClosed(0); }},
        {"an equipment's setting changed", kxOpenState, [&] { regime = 2; }},
        {"the link made again", kxFedState, [&] { port.SetLink(line.component, 1); }},
    };
    line.model->state = kxOpenState;
    ASSERT_EQ(kept.Get(port), kxOpenState);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        line.model->state = c.answer;
        c.change();
        EXPECT_EQ(kept.Get(port), c.answer);
    }
    kept.Forget();
    line.model->state = kxClosedState;
    EXPECT_EQ(kept.Get(port), kxClosedState) << "forgotten, it asks again";
}

TEST_F(KxHydraulicsKeptLineState, IsNotAskedAgainWhileNothingCounts) {
    if (std::getenv("QUOR_FLUID_CROSSCHECK")) GTEST_SKIP() << "the cross-check asks every kept state afresh";
    TestPort& port = junction.model->Port(1);
    KxLineStateInput<int> regime = 1;
    line.model->state = kxOpenState;
    ASSERT_EQ(kept.Get(port), kxOpenState);
    const int queries = line.model->stateQueries;
    // Written again with the values they have, and a node: none of it changes a line's state.
    junction.model->Port(2).SetClosed(0);
    regime = 1;
    port.SetNode(kxPressureNode, 4);
    EXPECT_EQ(kept.Get(port), kxOpenState);
    EXPECT_EQ(line.model->stateQueries, queries);
}

} // namespace
} // namespace junctiontest
