// The junction's numbering, its one equation and its line-state answers, with line ends that play
// its partners through the interfaces.
#include "JunctionTestSupport.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace junctiontest {
namespace {

KxVector Vector(std::initializer_list<double> values) {
    KxVector vector;
    vector.assign(values.begin(), values.end());
    return vector;
}

struct Circuit {
    explicit Circuit(int ports) : junction(Make<TestJunction>(ports)) {}
    Circuit(const Circuit&) = delete;
    Circuit& operator=(const Circuit&) = delete;
    // Linked components hold each other; the links end with the circuit so that both are freed.
    ~Circuit() { junction.component.DisconnectAll(); }

    // A line end linked at port; it numbers its own flow variable with the sign.
    InProcess<TestLine>& Attach(int port, double endSign = 1.0, int state = kxOpenState) {
        lines.push_back(Make<TestLine>());
        InProcess<TestLine>& line = lines.back();
        line.model->endSign = endSign;
        line.model->state = state;
        Link(junction, port, line, 1);
        return line;
    }
    std::vector<KxCOMObject> Components() {
        std::vector<KxCOMObject> all{junction.component};
        for (auto& line : lines)
            all.push_back(line.component);
        return all;
    }
    int RebuildFed() {
        lines.front().model->source = true;
        std::vector<KxCOMObject> all = Components();
        return Rebuild(all);
    }
    int State(int terminal) {
        int state = -1;
        junction.component.GetTerminalState(kxFluidDomain, state, terminal);
        return state;
    }

    InProcess<TestJunction> junction;
    // A deque keeps the lines where they are as more are attached.
    std::deque<InProcess<TestLine>> lines;
};

TEST(KxJunctionNumbering, AFedJunctionGivesAllItsPortsOneNodeInResetNodes) {
    Circuit circuit(3);
    circuit.Attach(2);
    ASSERT_EQ(circuit.RebuildFed(), 2) << "the junction's node and the line's flow variable";
    for (int port = 1; port <= 3; ++port)
        EXPECT_EQ(circuit.junction.model->Port(port).GetNode(0), 0) << port;
    EXPECT_EQ(circuit.lines[0].model->Port(1).GetNode(0), 0) << "the line found the junction's node";
    EXPECT_EQ(circuit.lines[0].model->Port(1).GetNode(1), 1);
}

TEST(KxJunctionNumbering, AJunctionNoSourceReachesHasNoNodeAndWritesNoRow) {
    Circuit circuit(3);
    circuit.Attach(1);
    std::vector<KxCOMObject> all = circuit.Components();
    circuit.junction.model->Port(2).SetNode(0, 7);
    ASSERT_EQ(Rebuild(all), 2) << "the line's own two variables";
    for (int port = 1; port <= 3; ++port)
        EXPECT_EQ(circuit.junction.model->Port(port).GetNode(0), -1) << port;
    EXPECT_TRUE(EvaluateAt(circuit.junction.component, KxVector(2)).residual.empty());
}

// x: the junction's pressure node 0, then the lines' flow variables 1, 2, 3 in the order attached.
struct RowCase {
    std::string name;
    int ports;
    // Per attached line: its port, its end sign and the line state it answers.
    std::vector<std::array<double, 3>> lines;
    // The line at port 1 is linked but does not number a flow variable.
    bool firstLineUnnumbered;
    double residual;
    std::vector<double> row;
    // Closed flag of each port afterwards.
    std::vector<int> closed;
};

class KxJunctionRows : public testing::TestWithParam<RowCase> {};

TEST_P(KxJunctionRows, WriteTheJunctionsOneEquation) {
    const RowCase& c = GetParam();
    Circuit circuit(c.ports);
    circuit.Attach(1, 1.0, kxFedState);
    circuit.lines[0].model->numbers = !c.firstLineUnnumbered;
    for (const auto& [port, sign, state] : c.lines)
        circuit.Attach(static_cast<int>(port), sign, static_cast<int>(state));
    // A port marked closed before: the equation decides afresh.
    circuit.junction.model->Port(1).SetClosed(1);
    circuit.junction.model->lastPressure = 5.0;
    const int n = circuit.RebuildFed();
    const KxVector x = [&] {
        KxVector values(static_cast<size_t>(n));
        const double all[] = {7.0, 2.0, 3.0, 4.0};
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = all[i];
        return values;
    }();
    const Rows rows = EvaluateAt(circuit.junction.component, x);
    ASSERT_EQ(rows.residual.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.residual[0], c.residual);
    ASSERT_EQ(rows.jacobian.size(), 1u);
    EXPECT_EQ(std::vector<double>(rows.jacobian[0].begin(), rows.jacobian[0].end()), c.row);
    for (size_t i = 0; i < c.closed.size(); ++i)
        EXPECT_EQ(circuit.junction.model->Port(static_cast<int>(i) + 1).IsClosed(), c.closed[i])
            << "port " << i + 1;
}

// The source's line at port 1 has sign +1, so c_1 = -1 and f_1 = -x[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, KxJunctionRows,
    testing::Values(
        // x[0] is driven to 0 when no linked partner has a flow variable.
        RowCase{"NoConnectedPortDrivesThePressureToZero", 3, {}, true, 7.0, {1.0}, {1, 0, 0}},
        RowCase{"OnePortOnAnOpenOrFedLineLetsNoFlowThroughAndIsMarkedClosed",
                3,
                {},
                false,
                -2.0,
                {0.0, -1.0},
                {1, 0, 0}},
        RowCase{"TwoPortsBalanceTheirFlows", 2, {{2, -1.0, 1}}, false, -2.0 + 3.0, {0.0, -1.0, 1.0}, {1, 0}},
        RowCase{"ThreePortsBalanceTheirFlows",
                3,
                {{2, 1.0, 1}, {3, -1.0, 3}},
                false,
                -2.0 - 3.0 + 4.0,
                {0.0, -1.0, -1.0, 1.0},
                {1, 0, 0}}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(KxJunctionRowsClosed, OnePortOnALineClosedBeyondHoldsTheLastPressureAndClearsTheClosedMark) {
    Circuit circuit(3);
    InProcess<TestLine>& line = circuit.Attach(1);
    ASSERT_EQ(circuit.RebuildFed(), 2);
    line.model->state = kxClosedState;
    circuit.junction.model->Port(1).SetClosed(1);
    circuit.junction.model->lastPressure = 5.0;
    const Rows rows = EvaluateAt(circuit.junction.component, Vector({7.0, 2.0}));
    ASSERT_EQ(rows.residual.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.residual[0], 7.0 - 5.0);
    EXPECT_EQ(std::vector<double>(rows.jacobian[0].begin(), rows.jacobian[0].end()),
              (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(circuit.junction.model->Port(1).IsClosed(), 0);
}

TEST(KxJunctionRowsClosed, EachConnectedPortKeepsTheNegatedCoefficientOfItsPartner) {
    Circuit circuit(3);
    circuit.Attach(1, 1.0);
    circuit.Attach(3, -1.0);
    circuit.RebuildFed();
    EvaluateAt(circuit.junction.component, Vector({0.0, 0.0, 0.0}));
    EXPECT_EQ(circuit.junction.model->Port(1).GetValue(2), -1.0);
    EXPECT_EQ(circuit.junction.model->Port(3).GetValue(2), 1.0);
}

// A line from one port back to another of the same junction: both ends share one flow variable,
// whose coefficients cancel in the balance and in its gradient alike.
TEST(KxJunctionRowsClosed, ALineBetweenTwoOfItsOwnPortsAddsNothingToTheBalance) {
    Circuit circuit(3);
    circuit.Attach(1, 1.0);
    circuit.Attach(2, 1.0);
    circuit.RebuildFed();
    // Port 3's line is the loop: it reports the same flow variable as port 2's, with the other sign.
    InProcess<TestLine>& loop = circuit.Attach(3, -1.0);
    loop.model->Port(1).SetNode(1, 2);
    loop.model->Port(1).SetValue(2, -1.0);
    const Rows rows = EvaluateAt(circuit.junction.component, Vector({7.0, 2.0, 3.0}));
    ASSERT_EQ(rows.residual.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.residual[0], -2.0);
    EXPECT_EQ(std::vector<double>(rows.jacobian[0].begin(), rows.jacobian[0].end()),
              (std::vector<double>{0.0, -1.0, 0.0}));
}

struct StateCase {
    std::string name;
    // The states answered by the lines at ports 2 and 3; -1 leaves the port free.
    int second;
    int third;
    int expected;
};

class KxJunctionLineState : public testing::TestWithParam<StateCase> {};

TEST_P(KxJunctionLineState, AnswersWhatTheOtherPortsLeadTo) {
    const StateCase& c = GetParam();
    Circuit circuit(3);
    circuit.Attach(1, 1.0, kxFedState);
    if (c.second != -1) circuit.Attach(2, 1.0, c.second);
    if (c.third != -1) circuit.Attach(3, 1.0, c.third);
    EXPECT_EQ(circuit.State(1), c.expected);
    EXPECT_EQ(circuit.lines[0].model->stateQueries, 0) << "the asking port's own line is not asked";
    EXPECT_EQ(circuit.junction.model->Guard(), -1) << "the guard is free again";
}

INSTANTIATE_TEST_SUITE_P(Cases, KxJunctionLineState,
                         testing::Values(StateCase{"AFedLineAnswersFed", 3, 0, 0},
                                         StateCase{"FedWinsOverAnEarlierOpenLine", 1, 0, 0},
                                         StateCase{"TheFirstStateOtherThanClosed", 3, 1, 1},
                                         StateCase{"AllClosedAnswersClosed", 3, 3, 3},
                                         StateCase{"OneOpenLine", 1, -1, 1},
                                         StateCase{"NoOtherLinkedPortOpen", -1, -1, 1}),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST(KxJunctionLineStateClosed, ADeadEndTheEquationClosedAnswersClosed) {
    Circuit circuit(3);
    circuit.Attach(1, 1.0, kxFedState);
    circuit.RebuildFed();
    EXPECT_EQ(circuit.State(1), kxOpenState) << "before any equation";
    EvaluateAt(circuit.junction.component, Vector({0.0, 0.0}));
    EXPECT_EQ(circuit.State(1), kxClosedState) << "what the line at the dead end reads";
}

TEST(KxJunctionLineStateClosed, AQueryThatComesBackRoundALoopAnswersClosedWithoutLookingFurther) {
    Circuit circuit(3);
    InProcess<TestLine>& loop = circuit.Attach(1, 1.0, kxOpenState);
    InProcess<TestLine>& fed = circuit.Attach(2, 1.0, kxFedState);
    int nested = -1;
    // The line at port 1 leads back into the junction, at port 3, while the first query is inside.
    loop.model->onState = [&] { circuit.junction.component.GetTerminalState(kxFluidDomain, nested, 3); };
    EXPECT_EQ(circuit.State(3), kxFedState) << "the outer query goes on to the fed line";
    EXPECT_EQ(nested, kxClosedState);
    EXPECT_EQ(loop.model->stateQueries, 1) << "the nested query asked no port again";
    EXPECT_EQ(fed.model->stateQueries, 1);
    EXPECT_EQ(circuit.junction.model->Guard(), -1);
}

TEST(KxJunctionLineStateClosed, ATerminalTheJunctionDoesNotHaveIsRefused) {
    Circuit circuit(3);
    for (int terminal : {0, 4}) {
        int state = -1;
        EXPECT_THROW(circuit.junction.model->GetTerminalState(kxFluidDomain, state, terminal),
                     pf::InvalidArgException)
            << terminal;
        EXPECT_EQ(circuit.junction.model->Guard(), -1);
    }
}

} // namespace
} // namespace junctiontest
