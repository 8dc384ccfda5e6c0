// The helpers every fluid model shares: the look-ups at a port's partner, reading the solution,
// appending a row and the re-entry guard.
#include "JunctionTestSupport.h"

#include "framework/hydraulics/KxHydraulics.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

TEST(KxHydraulicsSolution, ANodeOutsideTheSolutionIsRefused) {
    KxVector x(2);
    x[1] = 4.5;
    EXPECT_EQ(At(x, 1), 4.5);
    EXPECT_THROW(At(x, 2), pf::InvalidArgException);
    EXPECT_THROW(At(x, -1), pf::InvalidArgException);
}

// A node named twice adds up its coefficients; a refused row leaves the rows written so far as they
// were.
TEST(KxHydraulicsRows, ARowSumsItsCoefficientsAndARefusedRowAppendsNothing) {
    KxMatrix jacobian;
    KxVector residual;
    AppendRow(&jacobian, residual, 3, 2.5, {{0, 1.0}, {2, -1.0}, {0, 0.5}});
    ASSERT_EQ(jacobian.GetRows(), 1);
    ASSERT_EQ(residual.size(), 1u);
    EXPECT_EQ(residual[0], 2.5);
    const double* row = jacobian.GetData();
    EXPECT_EQ(row[0], 1.5);
    EXPECT_EQ(row[1], 0.0);
    EXPECT_EQ(row[2], -1.0);

    EXPECT_THROW(AppendRow(&jacobian, residual, 3, 0.0, {{3, 1.0}}), pf::InvalidArgException);
    EXPECT_THROW(AppendRow(&jacobian, residual, 3, 0.0, {{-1, 1.0}}), pf::InvalidArgException);
    EXPECT_THROW(AppendRow(nullptr, residual, 3, 0.0, {{0, 1.0}}), pf::InvalidArgException);
    EXPECT_EQ(jacobian.GetRows(), 1);
    EXPECT_EQ(residual.size(), 1u);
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

} // namespace
} // namespace junctiontest
