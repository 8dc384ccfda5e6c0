// The check valve's model under a test driver: its numbering, the rows of each link pattern open and
// closed, the switching rules, the line states it answers, the integration step and the state record.
#include "KxH441.h"
#include "ValveModelFixture.h"

#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"

#include <array>

namespace {

using valvetest::CompareRows;
using valvetest::Row;
using valvetest::Vec;

// Drives the valve's model by hand and compares its answers with worked values. A test numbers the
// ports, sets the states the two lines answer, evaluates four solution values and then looks at
// the rows, the closed flag or the port states. The order matters: evaluating switches the flag,
// and the flag carries over into the next evaluation.
constexpr int kOutlet = KxH441::outlet;
constexpr int kInlet = KxH441::inlet;
// Solution layout: the pressures at the outlet and the inlet, their lines' flows.
constexpr int kPOut = 0;
constexpr int kPIn = 1;
constexpr int kQOut = 2;
constexpr int kQIn = 3;
// Factor of the outlet's flow in the open valve's row p_out − p_in + 3.4596 · q_out: at 50, 100
// and 0.5 the residual is −50 + 1.7298 = −48.2702.
constexpr double kResistance = 3.4596;

using CheckValve = valvetest::ValveModel<KxH441, 2>;

struct RowCase {
    const char* name;
    std::array<bool, 2> linked;
    // p_out, p_in, q_out, q_in.
    std::vector<double> x;
    // The states the outlet's and the inlet's lines answer.
    std::array<int, 2> states;
    // Each row is a residual, then pairs of solution column and derivative. A held pressure's
    // residual here is the pressure itself, 50 for p_in = 50, so the row is met at 0, the last
    // pressure a valve reports before it has integrated.
    std::vector<Row> rows;
    int closed;
};

const bool yes = true;
const bool no = false;

// Each link pattern yields two rows; where only one port is linked, the free port's row comes
// first.
const RowCase kRowCases[] = {
    {"inlet higher: open, a linear resistance",
     {yes, yes},
     {50, 100, 0.5, -0.5},
     {1, 1},
     {{-50 + kResistance * 0.5, {{kPOut, 1}, {kPIn, -1}, {kQOut, kResistance}}},
      {0, {{kQOut, 1}, {kQIn, 1}}}},
     0},
    {"outlet higher: closed, both lines stopped",
     {yes, yes},
     {100, 50, 0.1, 0.2},
     {1, 1},
     {{0.1, {{kQOut, 1}}}, {0.2, {{kQIn, 1}}}},
     1},
    {"outlet higher, the inlet line closed beyond: its pressure held",
     {yes, yes},
     {100, 50, 0.1, 0.2},
     {1, 3},
     {{0.1, {{kQOut, 1}}}, {50, {{kPIn, 1}}}},
     1},
    {"both free, open: the outlet follows the held inlet",
     {no, no},
     {50, 100, 0, 0},
     {1, 1},
     {{100, {{kPIn, 1}}}, {-50, {{kPOut, 1}, {kPIn, -1}}}},
     0},
    {"both free, closed: both held",
     {no, no},
     {100, 50, 0, 0},
     {1, 1},
     {{50, {{kPIn, 1}}}, {100, {{kPOut, 1}}}},
     1},
    {"only the outlet linked, closed",
     {yes, no},
     {100, 50, 0.1, 0},
     {1, 1},
     {{50, {{kPIn, 1}}}, {0.1, {{kQOut, 1}}}},
     1},
    {"only the inlet linked, open",
     {no, yes},
     {50, 100, 0, 0.2},
     {1, 1},
     {{-50, {{kPOut, 1}, {kPIn, -1}}}, {0.2, {{kQIn, 1}}}},
     0},
};

TEST_F(CheckValve, WritesTheRowsOfEachLinkPatternOpenAndClosed) {
    for (const RowCase& c : kRowCases) {
        // The closed flag outlives an evaluation, so each case starts afresh and is then numbered
        // again.
        Renew();
        Number(c.linked);
        // Set before evaluating, because the rows depend on them: the second and third cases
        // differ only in the inlet's state, 1 against 3, which turns its flow row into a pressure
        // row.
        for (int k = 0; k < 2; ++k)
            Line(k).state = c.states[k];
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
        EXPECT_EQ(Valve().GetClosed(), c.closed) << c.name;
    }
}

// Within 0.001 of each other the pressures leave the valve as it is, open or closed.
TEST_F(CheckValve, PressuresWithinAThousandthKeepTheValveAsItIs) {
    Number({yes, yes});
    Evaluate(Vec({50.0005, 50.0, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 0);
    Evaluate(Vec({50.002, 50.0, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 1);
    // The same pressures that left the valve open at first now leave it closed: 0.0005 is inside
    // the band, so the flag's history decides. It took +0.002 to close it and takes −0.002 to open
    // it.
    Evaluate(Vec({50.0005, 50.0, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 1);
    Evaluate(Vec({50.0, 50.002, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 0);
}

TEST_F(CheckValve, WithoutANodeAtTheOutletItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(std::vector<double>(4))).empty());
}

// Every value is read before a row is written: a call that fails on the inlet's flow leaves no
// outlet row behind.
TEST_F(CheckValve, ACallThatFailsLeavesNoRows) {
    Number({yes, yes});
    // Column 9 lies beyond the four values given, so reading the inlet's flow throws. It is set
    // after numbering, which would otherwise replace it. The two vectors below take the closed and
    // the open branch in turn.
    Valve().GetPort(KxH441::inlet).SetNode(kxFlowNode, 9);
    for (const std::vector<double>& x :
         {std::vector<double>{100, 50, 0, 0}, std::vector<double>{50, 100, 0, 0}}) {
        EXPECT_THROW(Evaluate(Vec(x)), pf::InvalidArgException);
        EXPECT_EQ(m_jacobian.GetRows(), 0);
        EXPECT_TRUE(m_residual.empty());
    }
}

TEST_F(CheckValve, NumbersItsPortsFromTheLines) {
    valvetest::Link(Valve().GetPort(KxH441::outlet), m_lines[kOutlet]);
    // The line brings no flow number of its own, so the valve has to draw one from next.
    Line(kOutlet).flowNode = -1;
    int next = 10;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 10) << "not fed: nothing numbered";
    int state = kxFedState;
    Valve().PropagateState(kxHydraulicDomain, state, 1, 0);
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetPort(KxH441::outlet).GetNode(kxPressureNode), 0);
    EXPECT_EQ(Valve().GetPort(KxH441::outlet).GetNode(kxFlowNode), 10);
    // The unlinked inlet still needs a pressure unknown, the second number drawn, but no flow,
    // which stays −1. So next goes from 10 to 12.
    EXPECT_EQ(Valve().GetPort(KxH441::inlet).GetNode(kxPressureNode), 11);
    EXPECT_EQ(Valve().GetPort(KxH441::inlet).GetNode(kxFlowNode), -1);
    EXPECT_EQ(next, 12);
}

// Open, each port answers what lies beyond the other; closed, the other port's flag.
TEST_F(CheckValve, LineStatesPassThroughTheOpenValveAndStopAtTheClosedOne) {
    Number({yes, yes});
    Line(kOutlet).state = kxOpenState;
    Line(kInlet).state = kxFedState;
    Evaluate(Vec({50, 100, 0, 0}));
    // State() counts ports from 1, while Line() and GetPort() count from 0. The two lines answer
    // differently, so a port answering its own line's state would show.
    EXPECT_EQ(State(1), kxFedState) << "the outlet sees the inlet's line";
    EXPECT_EQ(State(2), kxOpenState) << "the inlet sees the outlet's line";
    Line(kInlet).state = kxClosedState;
    Evaluate(Vec({100, 50, 0, 0}));
    EXPECT_EQ(State(1), kxClosedState) << "the outlet's line stopped by its flow row";
    EXPECT_EQ(State(2), kxOpenState) << "the inlet's line, closed beyond, holds its pressure";
}

TEST_F(CheckValve, AQueryThatComesBackRoundALoopLeavesTheAnswerAsItWas) {
    Number({yes, yes});
    Evaluate(Vec({50, 100, 0, 0}));
    // A value no query here answers: it is still there afterwards only if the inner call returned
    // without writing.
    int nested = -1;
    Line(kInlet).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 1);
        answer = kxOpenState;
    };
    EXPECT_EQ(State(1), kxOpenState);
    EXPECT_EQ(nested, -1);
    Line(kInlet).onState = nullptr;
    // A guard left set by the first query would keep this new state from reaching the answer.
    Line(kInlet).state = kxFedState;
    EXPECT_EQ(State(1), kxFedState) << "the guard is free again";
}

// The pressures are kept in whole psi: 12.7 and 12.2 both become 12, which closes the valve, as
// the first integration does before any pressure arrives.
TEST_F(CheckValve, IntegrationKeepsWholePressuresAndClosesTheValveWhenTheyAreEqual) {
    Number({yes, yes});
    Evaluate(Vec({50, 100, 0, 0}));
    Integrate(Vec({20.9, 30.2, 0, 0}));
    EXPECT_EQ(Valve().GetLastPressure(KxH441::outlet), 20.0);
    EXPECT_EQ(Valve().GetLastPressure(KxH441::inlet), 30.0);
    EXPECT_EQ(Valve().GetClosed(), 0);
    // Evaluation would leave nearly equal pressures alone; integration compares the whole numbers,
    // 12 and 12, and closes on equality.
    Integrate(Vec({12.7, 12.2, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 1);
    // Evaluation uses the unrounded values: 13.0 is 0.3 above 12.7, well past the 0.001 band.
    Evaluate(Vec({12.7, 13.0, 0, 0}));
    EXPECT_EQ(Valve().GetClosed(), 0) << "the inlet above the outlet opens it again";
}

TEST_F(CheckValve, NamesItsPortsAndHasItsFootprintAndPicture) {
    valvetest::ExpectFace(
        m_valve.component, Valve(),
        {{"Outlet Port", "Inlet Port"}, "Check Valve - H441", {0.0, 0.0, 0.0}, RECT{-35, 60, 35, -60}});
}

using CheckValveState = CheckValve;

TEST_F(CheckValveState, TheRecordRestoresThePressuresAndTheClosedFlag) {
    Number({yes, yes});
    Evaluate(Vec({100, 50, 0, 0}));
    Integrate(Vec({100, 50, 0, 0}));
    auto record = Stored();
    // A second valve, open and with no pressures kept, so whatever it reports below came from the
    // record.
    auto copy = valvetest::Make<KxH441>(nullptr, 1);
    copy.model->SerializeState(*record, false);
    EXPECT_EQ(copy.model->GetLastPressure(KxH441::outlet), 100.0);
    EXPECT_EQ(copy.model->GetLastPressure(KxH441::inlet), 50.0);
    EXPECT_EQ(copy.model->GetClosed(), 1);
}

// A record that says the valve had its cut-away view makes the view again, under the name it had.
TEST_F(CheckValveState, AViewsRecordMakesTheView) {
    KxMemoryArchive archive(16);
    // The record's order is version, view flag, the view's own record if the flag is 1, outlet and
    // inlet pressure, closed flag. The reader relies on it, so the writes here must keep it.
    archive.WriteInt(1).WriteInt(1);
    valvetest::WriteViewRecord(archive);
    archive.WriteDouble(10).WriteDouble(20).WriteInt(1);
    archive.SetMode(KxMemoryArchive::loading);
    Valve().SerializeState(archive, false);
    ASSERT_NE(Valve().GetCutAway().Get<KxCutView>(), nullptr);
    EXPECT_EQ(Valve().GetCutAway().Get<KxCutView>()->GetInstanceName(), "Valve 1");
    EXPECT_EQ(Valve().GetLastPressure(KxH441::outlet), 10.0);
    EXPECT_EQ(Valve().GetLastPressure(KxH441::inlet), 20.0);
    EXPECT_EQ(Valve().GetClosed(), 1);
}

TEST_F(CheckValveState, AnotherVersionOrAnUnknownFlagIsRefusedAndChangesNothing) {
    const auto record = [](int32_t version, int32_t closed) {
        auto archive = std::make_unique<KxMemoryArchive>(16);
        archive->WriteInt(version).WriteInt(0).WriteDouble(10).WriteDouble(20).WriteInt(closed);
        archive->SetMode(KxMemoryArchive::loading);
        return archive;
    };
    // Versions on either side of 1 with a valid flag, then version 1 with a flag that is neither 0
    // nor 1.
    for (const auto& [version, closed] : {std::pair{2, 0}, {0, 0}, {1, 2}}) {
        try {
            Valve().SerializeState(*record(version, closed), false);
            ADD_FAILURE() << "version " << version << ", closed " << closed << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        // The closed flag is the record's last entry, so in the third case the pressure 10 has
        // already been passed when the refusal comes. Seeing 0 here shows that nothing is stored
        // until the whole record is accepted.
        EXPECT_EQ(Valve().GetLastPressure(KxH441::outlet), 0.0);
        EXPECT_EQ(Valve().GetClosed(), 0);
    }
}

} // namespace
