// The relief valve's model under a test driver: the rows of each link pattern and vent pass, the
// two-pass vent logic, the line states it answers, the integration step, the state record and the
// adjusting screw's archive record (the valve knobs' shared suite).
#include "KxH423.h"
#include "KxReliefValve.h"
#include "ValveModelFixture.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "testsupport/valves/ValveKnobRecordTest.h"

#include <array>

namespace {

using valvetest::CompareRows;
using valvetest::InProcess;
using valvetest::Row;
using valvetest::TestLine;
using valvetest::Vec;

// The port numbers double as pressure columns in the expected rows; a port's flow column is its
// number plus 3.
constexpr int V = KxH423::vent;
constexpr int P = KxH423::pressure;
constexpr int T = KxH423::tank;
// Solution layout: pressures of V, P, T at 0..2, the flows of their lines at 3..5.
// The main stage's slope above cracking, and the flow it has at cracking, per psi of d.
constexpr double kOpen = 14.925373134328359;
constexpr double kOpenOffset = 0.7462686567164178;

// Fixture around one valve with three test lines, which stand in for whatever the ports would be
// connected to.
class ReliefValve : public valvetest::ValveModel<KxH423, 3> {
protected:
    // Links the ports named and gives every port its pressure node 0..2, as numbering would.
    void Connect(std::array<bool, 3> linked) {
        // Unlinked ports get a node too, because a fed valve numbers all three and the rows tie
        // the free ones to the others.
        for (int k = 0; k < 3; ++k) {
            if (linked[k]) valvetest::Link(Valve().GetPort(static_cast<KxH423::Port>(k)), m_lines[k]);
            Valve().GetPort(static_cast<KxH423::Port>(k)).SetNode(0, k);
        }
    }
};

// One valve state and the rows it must give. No case integrates first, so the stored pressures are
// 0 and a held port's residual is its whole pressure: P at 8 behind a closed line gives 8.
struct RowCase {
    const char* name;
    std::array<bool, 3> linked;
    // The first pass's solution, which sets the vent setting and the second pass; empty: first pass.
    std::vector<double> firstPass;
    // The solution handed to Evaluate, in the layout above. For "D: below cracking" d is 30 and
    // the T flow 0.02, so the leak row's residual is 30 - 900 * 0.02 = 12.
    std::vector<double> x;
    // The states the lines at V, P and T answer.
    std::array<int, 3> states;
    // Each row is its residual, then pairs of column and coefficient. {0.7, {{3, 1}, {4, 1}}} is
    // the balance of the V and P flows, 0.3 + 0.4.
    std::vector<Row> rows;
};

// Short names that keep the linked columns of the table readable.
const bool yes = true;
const bool no = false;

// With the screw at 5 % the setting is 95 and the main stage cracks at d = 45. The first pass of a
// fully linked valve found 70 on the vent line, so its second pass works against 70 (cracking at 20).
const RowCase kRowCases[] = {
    {"A: only V",
     {yes, no, no},
     {},
     {7, 8, 9, 0.3, 0, 0},
     {1, 1, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {0.3, {{3, 1}}}}},
    {"B: only P",
     {no, yes, no},
     {},
     {7, 8, 9, 0, 0.4, 0},
     {1, 1, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {0.4, {{4, 1}}}}},
    {"B: only P, its line closed",
     {no, yes, no},
     {},
     {7, 8, 9, 0, 0.4, 0},
     {1, 3, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {8, {{1, 1}}}}},
    {"C: only T",
     {no, no, yes},
     {},
     {7, 8, 9, 0, 0, 0.5},
     {1, 1, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {0.5, {{5, 1}}}}},
    {"D: below cracking",
     {no, yes, yes},
     {},
     {10, 30, 0, 0, 0, 0.02},
     {1, 0, 1},
     {{20, {{1, 1}, {0, -1}}}, {30 - 900 * 0.02, {{1, 1}, {2, -1}, {5, -900}}}, {0.02, {{4, 1}, {5, 1}}}}},
    {"D: at cracking the flow is 0.05",
     {no, yes, yes},
     {},
     {45, 45, 0, 0, -0.05, 0.05},
     {1, 0, 1},
     {{0, {{1, 1}, {0, -1}}}, {0, {{1, -1}, {2, 1}, {5, kOpen}}}, {0, {{4, 1}, {5, 1}}}}},
    {"D: at the setting the flow is 3.4",
     {no, yes, yes},
     {},
     {95, 95, 0, 0, -3.4, 3.4},
     {1, 0, 1},
     {{0, {{1, 1}, {0, -1}}}, {0, {{1, -1}, {2, 1}, {5, kOpen}}}, {0, {{4, 1}, {5, 1}}}}},
    {"D: forward, but neither line led to a unit: both blocked",
     {no, yes, yes},
     {},
     {10, 30, 0, 0, 0.1, 0.2},
     {1, 1, 1},
     {{20, {{1, 1}, {0, -1}}}, {0.1, {{4, 1}}}, {0.2, {{5, 1}}}}},
    {"D: forward, both lines trapped: P's closed line holds its pressure",
     {no, yes, yes},
     {},
     {10, 30, 0, 0, 0.1, 0.2},
     {1, 3, 1},
     {{20, {{1, 1}, {0, -1}}}, {30, {{1, 1}}}, {0.2, {{5, 1}}}}},
    {"D: reversed, both lines blocked",
     {no, yes, yes},
     {},
     {0, 5, 20, 0, 0.1, 0.2},
     {1, 1, 1},
     {{5, {{1, 1}, {0, -1}}}, {0.1, {{4, 1}}}, {0.2, {{5, 1}}}}},
    {"D: reversed, a closed line holds its pressure",
     {no, yes, yes},
     {},
     {0, 5, 20, 0, 0.1, 0.2},
     {1, 1, 3},
     {{5, {{1, 1}, {0, -1}}}, {0.1, {{4, 1}}}, {20, {{2, 1}}}}},
    {"E: V and P",
     {yes, yes, no},
     {},
     {7, 8, 9, 0.3, 0.4, 0},
     {1, 1, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {0.7, {{3, 1}, {4, 1}}}}},
    {"F: V and T",
     {yes, no, yes},
     {},
     {7, 8, 9, 0.3, 0, 0.5},
     {1, 1, 1},
     {{-2, {{0, 1}, {2, -1}}}, {1, {{1, 1}, {0, -1}}}, {0.8, {{3, 1}, {5, 1}}}}},
    {"G, first pass: T closed, V joined to P",
     {yes, yes, yes},
     {},
     {60, 80, 0, 0.3, 0.4, 0.5},
     {0, 0, 1},
     {{20, {{1, 1}, {0, -1}}}, {0.5, {{5, 1}}}, {0.7, {{3, 1}, {4, 1}}}}},
    {"G, second pass, fed vent line",
     {yes, yes, yes},
     {70, 70, 0, 0, 0, 0},
     {40, 100, 0, 0.3, 0.4, 0.5},
     {0, 0, 1},
     {{-100 + kOpen * 0.5 + 20 - kOpenOffset, {{1, -1}, {2, 1}, {5, kOpen}}},
      {-10, {{0, 1}, {1, -1}}},
      {1.2, {{3, 1}, {4, 1}, {5, 1}}}}},
    {"G, second pass, vent line blocked",
     {yes, yes, yes},
     {70, 70, 0, 0, 0, 0},
     {40, 100, 0, 0.3, 0.4, 0.5},
     {3, 0, 1},
     {{-100 + kOpen * 0.5 + 20 - kOpenOffset, {{1, -1}, {2, 1}, {5, kOpen}}},
      {40, {{0, 1}}},
      {1.2, {{3, 1}, {4, 1}, {5, 1}}}}},
    {"G, second pass, reversed below 50",
     {yes, yes, yes},
     {70, 70, 0, 0, 0, 0},
     {10, 20, 30, 0.3, 0.4, 0.5},
     {0, 0, 1},
     {{0.3, {{3, 1}}}, {0.4, {{4, 1}}}, {0.5, {{5, 1}}}}},
    {"G, second pass, reversed above 50",
     {yes, yes, yes},
     {70, 70, 0, 0, 0, 0},
     {10, 60, 80, 0.3, 0.4, 0.5},
     {0, 0, 1},
     {{0, {{0, 1}, {1, -1}}}, {0.5, {{5, 1}}}, {0.7, {{3, 1}, {4, 1}}}}},
};

// Takes each case through the real sequence: links, line states, the first pass where one is
// given, then Evaluate. In the fed second pass the setting is 70, so cracking is at 20; with d =
// 100 and a T flow of 0.5 the main row leaves -100 + 7.463 + 20 - 0.746 = -73.28, and the vent row
// 40 - 100 + 50 = -10.
TEST_F(ReliefValve, WritesTheRowsOfEachLinkPatternAndVentPass) {
    for (const RowCase& c : kRowCases) {
        // A second-pass case ends with the vent state at 1, which must not reach the next case.
        Renew();
        Connect(c.linked);
        // Set before Evaluate, which asks each line's state to choose between a flow row and a
        // held pressure, and to see whether P or T leads to a power unit.
        for (int k = 0; k < 3; ++k)
            Line(k).state = c.states[k];
        // CheckSolution is the one way into the second pass, so the case goes through it. The vent
        // pressure of 70 lies between 50 and the screw's 95 and becomes the setting.
        if (!c.firstPass.empty()) {
            ASSERT_EQ(Restart(Vec(c.firstPass)), 1) << c.name;
            ASSERT_EQ(Valve().GetVentState(), 1) << c.name;
        }
        // An empty text means that the rows match; otherwise it goes into the failure message.
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
    }
}

// A port row marks the port closed for its flow row, open for a held pressure.
TEST_F(ReliefValve, APortRowSetsThePortsClosedFlag) {
    // P at 5 is below T at 20, so the valve is reversed and both ports get a port row. P's line is
    // not closed and has its flow set to 0; T's line is closed and has its pressure held.
    Connect({no, yes, yes});
    Line(T).state = 3;
    Evaluate(Vec({0, 5, 20, 0, 0.1, 0.2}));
    EXPECT_EQ(Valve().GetPort(KxH423::pressure).IsClosed(), 1);
    EXPECT_EQ(Valve().GetPort(KxH423::tank).IsClosed(), 0);
}

// Nothing is connected or numbered here, so P's node is still -1 and Evaluate returns before any
// row.
TEST_F(ReliefValve, WithoutANodeAtPItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(std::vector<double>(6))).empty());
}

// The screw at 0 % sets 50 psi, which puts cracking at 0. No forward difference falls in the leak
// branch then, and the division by kCrackFlow is never reached with a zero crack.
TEST_F(ReliefValve, AtZeroPercentEveryForwardDifferenceRelieves) {
    Connect({no, yes, yes});
    // A P line that leads to a power unit keeps the valve forward; with neither P nor T fed it
    // would count as reversed.
    Line(P).state = kxFedState;
    Valve().GetScrew().SetValue(0.0, 0);
    const auto rows = Evaluate(Vec({0, 1, 0, 0, 0, 0}));
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 ties V to P and row 2 balances the flows, so the main stage is row 1. With d = 1 and
    // no flow its residual is -1 - 0.746.
    EXPECT_EQ(CompareRows({rows[1]}, {{-1 - kOpenOffset, {{1, -1}, {2, 1}, {5, kOpen}}}}), "");
}

// The vent line's pressure becomes the second pass's setting only between 50 and the screw's.
TEST_F(ReliefValve, TheFirstPassChoosesTheVentSettingAndTheSecondEndsTheCycle) {
    // Values below, on and between the bounds, and above them. 50 itself falls back to the screw's
    // 95, because the lower bound is strict.
    struct Case {
        double ventPressure;
        double setting;
    } cases[] = {{30, 95}, {50, 95}, {70, 70}, {95, 95}, {300, 95}};
    Connect({yes, yes, yes});
    for (const Case& c : cases) {
        // The same solution serves both calls: the first chooses the setting and asks for another
        // pass, the second only ends the cycle.
        const KxVector x = Vec({c.ventPressure, 100, 0, 0, 0, 0});
        EXPECT_EQ(Restart(x), 1) << c.ventPressure;
        EXPECT_EQ(Valve().GetVentState(), 1);
        EXPECT_DOUBLE_EQ(Valve().GetVentSetting(), c.setting) << c.ventPressure;
        EXPECT_EQ(Restart(x), 0);
        EXPECT_EQ(Valve().GetVentState(), 0);
    }
}

TEST_F(ReliefValve, OnlyAFullyLinkedNumberedValveSolvesTwice) {
    Connect({no, yes, yes});
    EXPECT_EQ(Restart(Vec({70, 100, 0, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetVentState(), 0);
    Connect({yes, yes, yes});
    // All ports are linked but V has no pressure unknown, so there is no vent pressure to read and
    // the first pass must not ask for a second.
    Valve().GetPort(KxH423::vent).SetNode(0, -1);
    EXPECT_EQ(Restart(Vec({70, 100, 0, 0, 0, 0})), 0) << "no nodes: no power source feeds it";
    EXPECT_EQ(Valve().GetVentState(), 0);
}

// A vent pass left behind must not outlive a change of links: with V unplugged it would ask for
// rows of a port that has no line.
TEST_F(ReliefValve, ARebuildStartsAgainWithTheFirstPass) {
    Connect({yes, yes, yes});
    // Leaves the valve halfway through a cycle, with the second pass still to come.
    ASSERT_EQ(Restart(Vec({70, 100, 0, 0, 0, 0})), 1);
    Valve().BeginRebuild(kxHydraulicDomain);
    EXPECT_EQ(Valve().GetVentState(), 0);
}

// P takes over node 7 from its line, while V and T take 10 and 11, so the counter moves by two and
// not three.
TEST_F(ReliefValve, NumbersOnePressureNodePerPortSharingTheLinesNodes) {
    Connect({no, yes, no});
    Line(P).pressureNode = 7;
    int state = 0;
    // Marks the valve as fed through terminal 2, which is P. Without this NumberNodes would return
    // before numbering anything.
    Valve().PropagateState(kxHydraulicDomain, state, 2, 0);
    int next = 10;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetPort(KxH423::vent).GetNode(0), 10);
    EXPECT_EQ(Valve().GetPort(KxH423::pressure).GetNode(0), 7);
    EXPECT_EQ(Valve().GetPort(KxH423::tank).GetNode(0), 11);
    EXPECT_EQ(next, 12);
}

// No state has been propagated, so the valve does not count as fed and the counter must stay where
// it was.
TEST_F(ReliefValve, AnUnfedValveNumbersNothing) {
    int next = 0;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 0);
}

// With P and T linked and pP above pT the valve joins them: each reports what lies beyond the other.
TEST_F(ReliefValve, LineStatesPassThroughAJoinedPath) {
    Connect({no, yes, yes});
    // State 0 is a line that leads to a power unit, 1 an open one and 3 a closed one.
    Line(P).state = 0;
    Line(T).state = 1;
    // The answers depend on the direction the last Evaluate found, so it has to run before the
    // queries. P at 30 over T at 0 is forward.
    Evaluate(Vec({30, 30, 0, 0, 0, 0}));
    EXPECT_EQ(State(2), 1) << "P sees the tank line";
    EXPECT_EQ(State(3), 0) << "T sees the fed line";
    EXPECT_EQ(State(1), 3) << "V leads nowhere";
    // T at 20 over P at 5 reverses the valve. P's port row set its closed flag, and that flag is
    // now the answer.
    Evaluate(Vec({0, 5, 20, 0, 0.1, 0.2}));
    EXPECT_EQ(State(2), 3) << "reversed: P is blocked with its flow row";
}

// P's answer comes from beyond T, and T's line asks the valve again before the first query is
// done. Without the guard the two would call each other without end.
TEST_F(ReliefValve, AQueryThatComesBackRoundALoopAnswersClosed) {
    Connect({no, yes, yes});
    Line(P).state = kxFedState;
    Evaluate(Vec({30, 30, 0, 0, 0, 0}));
    // Starts at a value that is no state, so the check below also shows that the callback ran.
    int nested = -1;
    // Installed after Evaluate, which asks the line states as well and would trigger it too early.
    Line(T).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 3);
        answer = nested;
    };
    EXPECT_EQ(State(2), 3);
    EXPECT_EQ(nested, 3);
    Line(T).onState = nullptr;
    // With the loop gone, the same query must pass through to T's line, which shows that the guard
    // was released on return.
    Line(T).state = 1;
    EXPECT_EQ(State(2), 1) << "the guard is free again";
}

// Three steps: the setting as built, a changed screw, then the same screw again. Only the middle
// one may ask for a solution.
TEST_F(ReliefValve, IntegrationKeepsThePressuresAndAsksOnceForASolutionAfterASettingChange) {
    Connect({no, yes, yes});
    // A port without a node has no entry in the solution, and Integrate stores 0 for it.
    Valve().GetPort(KxH423::vent).SetNode(0, -1);
    int flags = 0;
    bool changed = false;
    const KxVector x = Vec({0, 95, 3, 0, 0, 0});
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    // Bit 2 is the request for a new solution. The valve starts with its last setting equal to the
    // screw's 95, so the first step leaves it clear.
    EXPECT_EQ(flags & 2, 0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH423::vent), 0.0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH423::pressure), 95.0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH423::tank), 3.0);
    // 50 % is 50 + 900 * 0.5 = 500 psi, which differs from the remembered 95.
    Valve().GetScrew().SetValue(50.0, 0);
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    EXPECT_EQ(flags & 2, 2);
    EXPECT_DOUBLE_EQ(Valve().GetLastSetting(), 500.0);
    // Integrate only adds bits, so the request from the step before has to be cleared by hand.
    flags = 0;
    Valve().Integrate(kxHydraulicDomain, x, 10.0, flags, changed);
    EXPECT_EQ(flags & 2, 0);
}

TEST_F(ReliefValve, StartsAt95PsiWithTheScrewAtFivePercent) {
    EXPECT_DOUBLE_EQ(Valve().GetScrewSetting(), 95.0);
    EXPECT_DOUBLE_EQ(Valve().GetLastSetting(), 95.0);
    Valve().GetScrew().SetValue(100.0, 0);
    EXPECT_DOUBLE_EQ(Valve().GetScrewSetting(), 950.0);
}

// The three ports come first in enum order and the screw last, matching pick names 1 to 4. The
// height 40 and the rectangle repeat those in kDesign.
TEST_F(ReliefValve, NamesItsPortsAndScrewAndHasItsFootprintMountsAndPicture) {
    valvetest::ExpectFace(
        m_valve.component, Valve(),
        {{"Vent (V) Port", "Pressure (P) Port", "Tank (T) Port", "Pressure Adjustment Screw"},
         "Pressure Relief Valve - H423",
         {0.0, 40.0, 40.0, 40.0, 0.0},
         RECT{-63, 68, 57, -52}});
}

using ReliefValveState = ReliefValve;

TEST_F(ReliefValveState, TheRecordRestoresTheKnobPressuresAndLastSetting) {
    Connect({no, yes, yes});
    Valve().GetScrew().SetValue(50.0, 0);
    int flags = 0;
    bool changed = false;
    // One step puts 4, 95 and 3 into the stored pressures and 500 into the last setting, so each
    // recorded value differs from what a new valve holds.
    Valve().Integrate(kxHydraulicDomain, Vec({4, 95, 3, 0, 0, 0}), 10.0, flags, changed);
    auto record = Stored();
    // The copy starts at 95 psi with zero pressures, so the values checked below can come only
    // from the record. As its last setting is restored along with the screw, its next step does
    // not take the loaded 500 for a change.
    InProcess<KxH423> copy = valvetest::Make<KxH423>(nullptr, 1);
    copy.model->SerializeState(*record, false);
    EXPECT_DOUBLE_EQ(copy.model->GetScrewSetting(), 500.0);
    EXPECT_DOUBLE_EQ(copy.model->GetLastSetting(), 500.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH423::vent), 4.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH423::pressure), 95.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH423::tank), 3.0);
}

// Tries the neighbours of the current version 2. Raising kStateVersion means choosing new numbers
// here, since 3 would then be accepted.
TEST_F(ReliefValveState, AnotherVersionIsRefusedAndChangesNothing) {
    for (int32_t version : {1, 3}) {
        KxMemoryArchive archive(16);
        archive.WriteInt(version).WriteInt(0).WriteInt(1);
        archive.SetMode(KxMemoryArchive::loading);
        try {
            Valve().SerializeState(archive, false);
            // Reached only if loading did not throw, which would mean that the version was
            // accepted.
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        // The version is read before the screw's record, so a refusal leaves the screw at its
        // initial 95 psi.
        EXPECT_DOUBLE_EQ(Valve().GetScrewSetting(), 95.0);
    }
}

} // namespace

namespace valveknobtest {

// The instantiation has to stand in the namespace that defines the suite, because the macro looks
// up the suite's generated names there.
INSTANTIATE_TYPED_TEST_SUITE_P(ReliefValveScrew, ValveKnobRecord, KxReliefValve);

} // namespace valveknobtest
