// The flow control valve's model under a test driver: its numbering, the rows of each link pattern
// with the needle open and closed, the line states it answers, the integration step, the state
// record and the needle knob's archive record (the valve knobs' shared suite).
#include "KxFlowValve.h"
#include "KxH420.h"
#include "ValveModelFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"
#include "testsupport/valves/ValveKnobRecordTest.h"

#include <array>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Row;
using valvetest::TestLine;
using valvetest::Vec;

// The port numbers also index the fixture's lines, from 0, while the terminal numbers given to
// `State` and `GetTerminalState` start at 1, with the outlet as 1 and the inlet as 2.
constexpr int kOutlet = KxH420::outlet;
constexpr int kInlet = KxH420::inlet;
// Solution layout: the pressures at the outlet and the inlet, their lines' flows, the check-path
// flow and the needle flow.
constexpr int kPOut = 0;
constexpr int kPIn = 1;
constexpr int kQOut = 2;
constexpr int kQIn = 3;
constexpr int kCheck = 4;
constexpr int kNeedle = 5;
// The needle's law for a flow b >= 0 through an opening r is drop * r = kSquare * b * b + kLinear
// * b. At b = 3 and r = 0.2 the drop is (5.9436 + 1.2492) / 0.2 = 35.964.
constexpr double kSquare = 0.6604;
constexpr double kLinear = 0.4164;
// The check path is linear: a flow of 14 takes a drop of 3.4596 * 14 = 48.43.
constexpr double kCheckResistance = 3.4596;

class FlowValve : public valvetest::ValveModel<KxH420, 2> {
protected:
    // The table's columns are fixed numbers, so the two nodes the valve gives itself are checked
    // here first. A failed ASSERT leaves only this helper, and the calling test carries on.
    void Connect(std::array<bool, 2> linked) {
        Number(linked);
        ASSERT_EQ(Valve().GetCheckNode(), kCheck);
        ASSERT_EQ(Valve().GetNeedleNode(), kNeedle);
    }
};

// One evaluation and what it must write. Each expected row is a residual followed by pairs of a
// column and the residual's derivative by that unknown.
struct RowCase {
    const char* name;
    std::array<bool, 2> linked;
    // The knob takes percent and the equations use the fraction: 20 here is an opening of 0.2.
    double percent;
    // p_out, p_in, q_out, q_in, a, b.
    std::vector<double> x;
    // The states the outlet's and the inlet's lines answer.
    std::array<int, 2> states;
    std::vector<Row> rows;
};

const bool yes = true;
const bool no = false;

// The needle's row for a forward flow b through the opening r, its drop taken from the inlet.
Row Needle(double pOut, double pIn, double b, double r) {
    // The last entry is the derivative by b. For b = 3 and r = 0.2 the residual is 50 - 35.964 =
    // 14.036 and the derivative -(3.9624 + 0.4164) / 0.2 = -21.894.
    return {(pIn - pOut) - (kSquare * b * b + kLinear * b) / r,
            {{kPOut, -1}, {kPIn, 1}, {kNeedle, -(2 * kSquare * b + kLinear) / r}}};
}

const Row kJoinFlows{0, {}};

// The vectors in x are trial points, not solutions, so the residuals are mostly nonzero. In the
// first case the outlet's balance is 3.5 - 0 - 3 = 0.5; in the reverse case it is -16 + 12 + 2 =
// -2. Where flows are stopped, the unlike values 0.1 to 0.4 show which unknown a row was written
// for. In reverse the needle's flow is negative and its drop is taken from the outlet, so the
// square term changes sign: 50 - (2.6416 + 0.8328) / 0.2 = 32.628.
const RowCase kRowCases[] = {
    {"forward: the needle alone passes the flow",
     {yes, yes},
     20,
     {50, 100, 3.5, -3.5, 0, 3},
     {1, 1},
     {{0.5, {{kQOut, 1}, {kCheck, -1}, {kNeedle, -1}}},
      {0, {{kQOut, 1}, {kQIn, 1}}},
      Needle(50, 100, 3, 0.2),
      {0, {{kCheck, 1}}}}},
    {"reverse: the needle and the check path together",
     {yes, yes},
     20,
     {100, 50, -16, 16, -12, -2},
     {1, 1},
     {{-2, {{kQOut, 1}, {kCheck, -1}, {kNeedle, -1}}},
      {0, {{kQOut, 1}, {kQIn, 1}}},
      {50 - (kSquare * 4 + kLinear * 2) / 0.2,
       {{kPOut, 1}, {kPIn, -1}, {kNeedle, -(-2 * kSquare * 2 - kLinear) / 0.2}}},
      {50 + kCheckResistance * -12, {{kPOut, 1}, {kPIn, -1}, {kCheck, kCheckResistance}}}}},
    {"closed with the inlet higher: both lines stopped",
     {yes, yes},
     0,
     {50, 100, 0.1, 0.2, 0.3, 0.4},
     {1, 1},
     {{0.2, {{kQIn, 1}}}, {0.1, {{kQOut, 1}}}, {0.4, {{kNeedle, 1}}}, {0.3, {{kCheck, 1}}}}},
    {"closed with the inlet higher, the outlet line closed beyond: its pressure held",
     {yes, yes},
     0,
     {50, 100, 0.1, 0.2, 0.3, 0.4},
     {3, 1},
     {{0.2, {{kQIn, 1}}}, {50, {{kPOut, 1}}}, {0.4, {{kNeedle, 1}}}, {0.3, {{kCheck, 1}}}}},
    {"closed with the outlet higher: the check path passes",
     {yes, yes},
     0,
     {100, 50, -14, 14, -14, 0},
     {1, 1},
     {{0, {{kQOut, 1}, {kCheck, -1}, {kNeedle, -1}}},
      {0, {{kQOut, 1}, {kQIn, 1}}},
      {0, {{kNeedle, 1}}},
      {50 - kCheckResistance * 14, {{kPOut, 1}, {kPIn, -1}, {kCheck, kCheckResistance}}}}},
    {"only the inlet linked: the outlet follows it",
     {no, yes},
     20,
     {50, 100, 0, 0.2, 0.3, 0.4},
     {1, 1},
     {{-50, {{kPOut, 1}, {kPIn, -1}}}, {0.2, {{kQIn, 1}}}, {0.4, {{kNeedle, 1}}}, {0.3, {{kCheck, 1}}}}},
    {"only the inlet linked, closed: the outlet held",
     {no, yes},
     0,
     {50, 100, 0, 0.2, 0.3, 0.4},
     {1, 1},
     {{50, {{kPOut, 1}}}, {0.2, {{kQIn, 1}}}, {0.4, {{kNeedle, 1}}}, {0.3, {{kCheck, 1}}}}},
    {"neither linked",
     {no, no},
     20,
     {50, 100, 0, 0, 0.3, 0.4},
     {1, 1},
     {{50, {{kPOut, 1}}}, {-50, {{kPOut, 1}, {kPIn, -1}}}, {0.4, {{kNeedle, 1}}}, {0.3, {{kCheck, 1}}}}},
};

TEST_F(FlowValve, WritesTheRowsOfEachLinkPatternOpenAndClosed) {
    for (const RowCase& c : kRowCases) {
        // The direction flag outlives an evaluation, so each case begins with `Renew` and not on
        // what the case before it left behind.
        Renew();
        Connect(c.linked);
        Valve().GetKnob().SetValue(c.percent, 0);
        for (int k = 0; k < 2; ++k)
            Line(k).state = c.states[k];
        // An empty text from `CompareRows` means the rows agree. The case's name is added because
        // all cases share this one line.
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
    }
}

// 0.0005 lies within 0.001 of 0: the equations take it as closed.
TEST_F(FlowValve, ASettingOfAFewHundredthsOfAPercentIsClosed) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(0.0, 0);
    // The rows at exactly 0 % serve as the expectation, so this test holds whatever the closed
    // rows look like.
    const auto closed = Evaluate(Vec({50, 100, 0.1, 0.2, 0.3, 0.4}));
    Valve().GetKnob().SetValue(0.05, 0);
    EXPECT_EQ(CompareRows(Evaluate(Vec({50, 100, 0.1, 0.2, 0.3, 0.4})), closed), "");
}

// The worked figure: an opening of 0.2 passes about 3.59 L/min under a drop of 50 psi.
TEST_F(FlowValve, TheNeedleRowVanishesAtTheFlowTheDropGives) {
    Connect({yes, yes});
    // The positive root of kSquare * b * b + kLinear * b = 50 * 0.2, the drop times the opening:
    // (-0.4164 + 5.1565) / 1.3208 = 3.589.
    const double b = (-kLinear + std::sqrt(kLinear * kLinear + 4 * kSquare * 10.0)) / (2 * kSquare);
    EXPECT_NEAR(b, 3.59, 0.005);
    // The outlet's flow is b, the inlet's -b and the check path's 0, so the two balance rows and
    // the check row vanish along with the needle's.
    const auto rows = Evaluate(Vec({50, 100, b, -b, 0, b}));
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& row : rows)
        EXPECT_NEAR(row.residual, 0.0, 1e-9);
}

// Within 0.001 the previous direction stands: equal pressures keep it.
TEST_F(FlowValve, TheForwardFlagFollowsThePressuresAndKeepsItselfWhenTheyAreEqual) {
    Connect({yes, yes});
    Evaluate(Vec({50, 100, 0, 0, 0, 0}));
    EXPECT_EQ(Valve().GetForwardFlag(), 1);
    Evaluate(Vec({70, 70, 0, 0, 0, 0}));
    EXPECT_EQ(Valve().GetForwardFlag(), 1);
    Evaluate(Vec({100, 50, 0, 0, 0, 0}));
    EXPECT_EQ(Valve().GetForwardFlag(), 0);
    // The same 70/70 input gave 1 above and gives 0 here, so the answer can only come from the
    // direction remembered from the evaluation before.
    Evaluate(Vec({70, 70, 0, 0, 0, 0}));
    EXPECT_EQ(Valve().GetForwardFlag(), 0);
}

// `Connect` is left out on purpose: the ports then have no nodes, and the valve must return before
// it writes anything.
TEST_F(FlowValve, WithoutANodeAtTheOutletItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(std::vector<double>(6))).empty());
}

// Every value is read before a row is written: a call that fails leaves nothing behind.
TEST_F(FlowValve, ACallThatFailsLeavesNoRows) {
    Connect({yes, yes});
    // Node 9 lies outside the six values passed below, so reading the inlet's flow is what fails.
    Valve().GetPort(KxH420::inlet).SetNode(kxFlowNode, 9);
    EXPECT_THROW(Evaluate(Vec({50, 100, 0, 0, 0, 0})), pf::InvalidArgException);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    EXPECT_TRUE(m_residual.empty());
}

TEST_F(FlowValve, NumbersItsPortsFromTheLinesAndThenTheCheckAndNeedleFlows) {
    valvetest::Link(Valve().GetPort(KxH420::inlet), m_lines[kInlet]);
    // The line brings a pressure variable but no flow variable: the inlet must take over 7 and
    // have a new number made for its flow.
    Line(kInlet).pressureNode = 7;
    Line(kInlet).flowNode = -1;
    int state = kxFedState;
    // The feed has to reach the valve, here through terminal 2, before the numbering, since an
    // unfed valve takes no numbers.
    Valve().PropagateState(kxHydraulicDomain, state, 2, 0);
    // Counting from 10 gives the outlet's pressure 10, the inlet's flow 11, the check flow 12 and
    // the needle flow 13, which leaves 14 as the next free number.
    int next = 10;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetPort(KxH420::outlet).GetNode(kxPressureNode), 10);
    EXPECT_EQ(Valve().GetPort(KxH420::outlet).GetNode(kxFlowNode), -1) << "a free port";
    EXPECT_EQ(Valve().GetPort(KxH420::inlet).GetNode(kxPressureNode), 7);
    EXPECT_EQ(Valve().GetPort(KxH420::inlet).GetNode(kxFlowNode), 11) << "the line had no flow variable";
    EXPECT_EQ(Valve().GetPort(KxH420::inlet).GetValue(kxFlowSignValue), 1.0);
    EXPECT_EQ(Valve().GetCheckNode(), 12);
    EXPECT_EQ(Valve().GetNeedleNode(), 13);
    EXPECT_EQ(next, 14);
    Valve().ResetNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetCheckNode(), -1);
    EXPECT_EQ(Valve().GetNeedleNode(), -1);
}

TEST_F(FlowValve, AnUnfedValveNumbersNothing) {
    int next = 0;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
}

// Blocked, the valve answers from the other port's flag; open, what lies beyond the other port.
TEST_F(FlowValve, LineStatesPassThroughTheOpenValveAndStopAtTheBlockedOne) {
    Connect({yes, yes});
    Line(kOutlet).state = kxFedState;
    Line(kInlet).state = kxOpenState;
    // The evaluation comes before the queries because a blocked valve answers from flags that
    // depend on the rows it wrote. The knob still stands at its initial 20 % here, so the valve is
    // open.
    Evaluate(Vec({50, 100, 0, 0, 0, 0}));
    EXPECT_EQ(State(1), kxOpenState) << "the outlet sees the inlet's line";
    EXPECT_EQ(State(2), kxFedState) << "the inlet sees the outlet's line";
    Valve().GetKnob().SetValue(0.0, 0);
    Line(kOutlet).state = kxClosedState;
    // The knob and the outlet's line have changed, so the rows are written anew. This is the
    // table's case with the outlet's pressure held: one pressure row for the outlet, one flow row
    // for the inlet.
    Evaluate(Vec({50, 100, 0, 0, 0, 0}));
    EXPECT_EQ(State(1), kxOpenState) << "the outlet's line, closed beyond, holds its pressure";
    EXPECT_EQ(State(2), kxClosedState) << "its flow row stopped the inlet's line";
}

TEST_F(FlowValve, AQueryThatComesBackRoundALoopLeavesTheAnswerAsItWas) {
    Connect({yes, yes});
    Evaluate(Vec({50, 100, 0, 0, 0, 0}));
    int nested = -1;
    // While the valve is answering for terminal 1, the inlet's line asks it for terminal 1 again,
    // as a closed circuit of hoses would. Without a guard this would recurse without end.
    Line(kInlet).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 1);
        answer = kxOpenState;
    };
    EXPECT_EQ(State(1), kxOpenState);
    EXPECT_EQ(nested, -1) << "the nested query did not answer";
    Line(kInlet).onState = nullptr;
    Line(kInlet).state = kxFedState;
    EXPECT_EQ(State(1), kxFedState) << "the guard is free again";
}

// An opening of 0.0005 is closed for the equations but a change for the integration step.
TEST_F(FlowValve, IntegrationKeepsThePressuresAndAsksOnceForASolutionAfterTheKnobTurns) {
    Connect({yes, yes});
    // Only the kxSolve bit is tested, so other bits in the result do not matter.
    EXPECT_EQ(Integrate(Vec({50, 100, 0, 0, 0, 0})) & kxSolve, 0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH420::outlet), 50.0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH420::inlet), 100.0);
    Valve().GetKnob().SetValue(0.05, 0);
    // The opening went from 0.2 to 0.0005. The step stores the new value, which is why the same
    // call two lines on no longer asks.
    EXPECT_EQ(Integrate(Vec({50, 100, 0, 0, 0, 0})) & kxSolve, kxSolve);
    EXPECT_DOUBLE_EQ(Valve().GetLastOpening(), 0.0005);
    EXPECT_EQ(Integrate(Vec({50, 100, 0, 0, 0, 0})) & kxSolve, 0);
    // 0.005 % is 0.00005, which is stored as exactly 0. That still differs from the 0.0005 stored
    // before, so one more solution is asked for.
    Valve().GetKnob().SetValue(0.005, 0);
    EXPECT_EQ(Integrate(Vec({50, 100, 0, 0, 0, 0})) & kxSolve, kxSolve) << "0.00005 counts as 0";
    EXPECT_EQ(Valve().GetLastOpening(), 0.0);
}

// Equal stored pressures (both 0 before any pressure arrives) set the forward flag, so that the
// check path stays shut until the outlet rises above the inlet.
TEST_F(FlowValve, EqualStoredPressuresSetTheForwardFlag) {
    Connect({yes, yes});
    EXPECT_EQ(Valve().GetForwardFlag(), 0);
    Integrate(Vec({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Valve().GetForwardFlag(), 1);
    // The pressures are equal again, so the flag set by `Integrate` stands. The last row is the
    // check path's: shut, it reads flow = 0 and leaves the trial flow 0.5 as its residual. With
    // the flag at 0 it would hold the resistance instead.
    const auto rows = Evaluate(Vec({0, 0, 0, 0, 0.5, 0}));
    EXPECT_EQ(CompareRows({rows.back()}, {{0.5, {{kCheck, 1}}}}), "") << "the check path stays shut";
}

TEST_F(FlowValve, StartsWithTheNeedleAtTwentyPercent) {
    EXPECT_DOUBLE_EQ(Valve().GetKnob().GetValue(0), 0.2);
    EXPECT_DOUBLE_EQ(Valve().GetLastOpening(), 0.2);
    const KxKnobRow& row = *Valve().GetKnob().GetDialog()->GetRow(0);
    EXPECT_EQ(row.m_inverted, 1);
    EXPECT_EQ(row.m_minAngle, 30);
    EXPECT_EQ(row.m_maxAngle, 1770);
}

TEST_F(FlowValve, NamesItsPortsAndKnobAndHasItsFootprintMountsAndPicture) {
    valvetest::ExpectFace(m_valve.component, Valve(),
                          {{"Outlet Port", "Inlet Port", "Adjustment Knob"},
                           "Flow Control Valve - H420",
                           {0.0, 40.0, 40.0, 0.0},
                           RECT{-35, 49, 35, -71}});
}

using FlowValveState = FlowValve;

TEST_F(FlowValveState, TheRecordRestoresTheKnobPressuresOpeningAndDirection) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(60.0, 0);
    Integrate(Vec({40, 40, 0, 0, 0, 0}));
    // This evaluation turns the direction to 0 but leaves the stored pressures at 40/40. From
    // equal pressures alone an integration step would set 1, so the 0 has to come out of the
    // record.
    Evaluate(Vec({90, 40, 0, 0, 0, 0}));
    ASSERT_EQ(Valve().GetForwardFlag(), 0);
    auto record = Stored();
    InProcess<KxH420> copy = valvetest::Make<KxH420>(nullptr, 1);
    copy.model->SerializeState(*record, false);
    EXPECT_DOUBLE_EQ(copy.model->GetKnob().GetValue(0), 0.6);
    EXPECT_DOUBLE_EQ(copy.model->GetLastOpening(), 0.6);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH420::outlet), 40.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH420::inlet), 40.0);
    EXPECT_EQ(copy.model->GetForwardFlag(), 0);
}

TEST_F(FlowValveState, AnotherVersionOrAnUnknownDirectionIsRefusedAndChangesNothing) {
    // The versions on either side of 2, the one that is read.
    for (int32_t version : {1, 3}) {
        KxMemoryArchive archive(16);
        archive.WriteInt(version).WriteInt(1);
        archive.SetMode(KxMemoryArchive::loading);
        EXPECT_THROW(Valve().SerializeState(archive, false), const char*) << version;
    }
    KxMemoryArchive archive(16);
    archive.WriteInt(2);
    // The record carries a knob at 70 % while the valve is set back to 20 %, so a knob applied
    // before the direction is checked would show as 0.7 at the end.
    Valve().GetKnob().SetValue(70.0, 0);
    Valve().GetKnob().SerializeState(archive, true);
    Valve().GetKnob().SetValue(20.0, 0);
    // After the knob come an int, the two pressures, the last opening and the direction. Only the
    // direction, 2, is out of range, and it is read last, when everything else has already been
    // accepted.
    archive.WriteInt(0).WriteDouble(10).WriteDouble(20).WriteDouble(0.7).WriteInt(2);
    archive.SetMode(KxMemoryArchive::loading);
    // EXPECT_THROW checks only the type, so the text of the thrown `const char*` is caught and
    // compared by hand.
    try {
        Valve().SerializeState(archive, false);
        ADD_FAILURE() << "a direction of 2 was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
    EXPECT_DOUBLE_EQ(Valve().GetKnob().GetValue(0), 0.2) << "the knob is as before the read";
    EXPECT_EQ(Valve().GetStoredPressure(KxH420::outlet), 0.0);
    EXPECT_DOUBLE_EQ(Valve().GetLastOpening(), 0.2);
}

} // namespace

namespace valveknobtest {

INSTANTIATE_TYPED_TEST_SUITE_P(FlowValveNeedle, ValveKnobRecord, KxFlowValve);

} // namespace valveknobtest
