// The sequence valve's model under a test driver: its numbering, its rows by link pattern and valve
// state, the opening chosen in CheckSolution, the line states, the integration step, the knob's
// setting and the state record.
#include "KxH435.h"
#include "KxSequenceValve.h"
#include "ValveModelFixture.h"

#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"

#include <array>

namespace {

using valvetest::CompareRows;
using valvetest::Row;
using valvetest::Vec;

constexpr int kS = KxH435::sequence;
constexpr int kD = KxH435::drain;
constexpr int kP = KxH435::inlet;
// Solution layout: the pressures at S, D and P, then their lines' flows.
constexpr int kPS = 0;
constexpr int kPD = 1;
constexpr int kPP = 2;
constexpr int kQS = 3;
constexpr int kQD = 4;
constexpr int kQP = 5;
constexpr double kNewSetting = 900.0;

class SequenceValve : public valvetest::ValveModel<KxH435, 3> {
protected:
    // The line states at S, D and P.
    void States(std::array<int, 3> states) {
        for (int k = 0; k < 3; ++k)
            Line(k).state = states[k];
    }
    // Opens the valve as a check of a solution with P above the setting does: regulating when S
    // leads to a power unit, fully open when only P does.
    void OpenAs(int state) {
        Line(kS).state = state == KxH435::regulating ? kxFedState : kxOpenState;
        Line(kP).state = kxFedState;
        ASSERT_EQ(Restart(Vec({100, 0, 950, 0, 0, 0})), 1);
        ASSERT_EQ(Valve().GetValveState(), state);
    }
};

struct RowCase {
    const char* name;
    std::array<bool, 3> linked;
    // The state a check leaves before the rows; closed: none.
    int opened;
    std::array<int, 3> states;
    std::vector<Row> rows;
    int valveState;
};

const bool yes = true;
const bool no = false;
// pS, pD, pP, qS, qD, qP.
const std::vector<double> kX{100, 5, 400, 0.1, 0.2, 0.3};

const RowCase kRowCases[] = {
    {"closed: every line stopped",
     {yes, yes, yes},
     KxH435::closed,
     {1, 0, 1},
     {{0.2, {{kQD, 1}}}, {0.1, {{kQS, 1}}}, {0.3, {{kQP, 1}}}},
     KxH435::closed},
    {"closed, the drain and S led to closed ports: held at their stored 0",
     {yes, yes, yes},
     KxH435::closed,
     {3, 3, 1},
     {{5, {{kPD, 1}}}, {100, {{kPS, 1}}}, {0.3, {{kQP, 1}}}},
     KxH435::closed},
    {"regulating: P held at the setting, its flow leaving at S",
     {yes, yes, yes},
     KxH435::regulating,
     {0, 0, 1},
     {{0.2, {{kQD, 1}}}, {0.4, {{kQS, 1}, {kQP, 1}}}, {400 - kNewSetting, {{kPP, 1}}}},
     KxH435::regulating},
    {"open: P held 30 psi above S",
     {yes, yes, yes},
     KxH435::open,
     {1, 0, 1},
     {{0.2, {{kQD, 1}}}, {0.4, {{kQS, 1}, {kQP, 1}}}, {400 - 100 - 30, {{kPP, 1}, {kPS, -1}}}},
     KxH435::open},
    {"a drain no longer led to a unit closes the valve at once",
     {yes, yes, yes},
     KxH435::open,
     {1, 1, 1},
     {{0.2, {{kQD, 1}}}, {0.1, {{kQS, 1}}}, {0.3, {{kQP, 1}}}},
     KxH435::closed},
    {"a free S held at 0, P's line stopped however the valve stands",
     {no, yes, yes},
     KxH435::closed,
     {1, 0, 1},
     {{100, {{kPS, 1}}}, {0.2, {{kQD, 1}}}, {0.3, {{kQP, 1}}}},
     KxH435::closed},
};

TEST_F(SequenceValve, WritesTheRowsOfEachLinkPatternAndValveState) {
    for (const RowCase& c : kRowCases) {
        Renew();
        Number(c.linked);
        Line(kD).state = kxFedState;
        if (c.opened != KxH435::closed) OpenAs(c.opened);
        States(c.states);
        EXPECT_EQ(CompareRows(Evaluate(Vec(kX)), c.rows), "") << c.name;
        EXPECT_EQ(Valve().GetValveState(), c.valveState) << c.name;
    }
}

TEST_F(SequenceValve, WithoutANodeAtTheDrainItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(kX)).empty());
}

TEST_F(SequenceValve, ACallThatFailsLeavesNoRows) {
    Number({yes, yes, yes});
    Line(kP).flowNode = 9;
    EXPECT_THROW(Evaluate(Vec(kX)), pf::InvalidArgException);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    EXPECT_TRUE(m_residual.empty());
}

// A valve whose drain does not lead back to a power unit never opens, whatever P.
TEST_F(SequenceValve, WithoutADrainToAUnitItNeverOpens) {
    Number({yes, no, yes});
    Line(kS).state = kxFedState;
    EXPECT_EQ(Restart(Vec({100, 0, 950, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
    Renew();
    Number({yes, yes, yes});
    Line(kD).state = kxOpenState;
    EXPECT_EQ(Restart(Vec({100, 0, 950, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
}

// P above the setting opens the valve only where a power unit stands behind one of its lines: S's
// chooses regulating, P's alone fully open; between two trapped lines it stays shut.
TEST_F(SequenceValve, OpensOnlyWhileSOrPLeadsToAPowerUnit) {
    struct Case {
        int s, p;
        int opened;
    };
    const Case cases[] = {
        {kxFedState, kxOpenState, KxH435::regulating}, {kxFedState, kxClosedState, KxH435::regulating},
        {kxOpenState, kxFedState, KxH435::open},       {kxClosedState, kxFedState, KxH435::open},
        {kxOpenState, kxClosedState, KxH435::closed},  {kxClosedState, kxClosedState, KxH435::closed},
    };
    for (const Case& c : cases) {
        Renew();
        Number({yes, yes, yes});
        States({c.s, kxFedState, c.p});
        EXPECT_EQ(Restart(Vec({100, 0, 950, 0, 0, 0})), c.opened == KxH435::closed ? 0 : 1)
            << "S " << c.s << ", P " << c.p;
        EXPECT_EQ(Valve().GetValveState(), c.opened) << "S " << c.s << ", P " << c.p;
    }
}

// Opened by one check, the next closes the valve without a restart; a regulating P below S + 30
// moves it to fully open and solves again. P at the setting, or within 0.01 of S + 30, stays shut.
TEST_F(SequenceValve, EachCheckChoosesTheStateOfTheSolveThatFollows) {
    Number({yes, yes, yes});
    Line(kD).state = kxFedState;
    Line(kS).state = kxFedState;
    EXPECT_EQ(Restart(Vec({100, 0, kNewSetting, 0, 0, 0})), 0) << "P at the setting";
    Valve().GetKnob().SetValue(100.0, 0);
    EXPECT_EQ(Restart(Vec({200, 0, 230.005, 0, 0, 0})), 0) << "P within 0.01 of S + 30";
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
    EXPECT_EQ(Restart(Vec({100, 0, 140, 0, 0, 0})), 1);
    EXPECT_EQ(Valve().GetValveState(), KxH435::regulating);
    EXPECT_EQ(Restart(Vec({100, 0, 140, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
    EXPECT_EQ(Restart(Vec({100, 0, 140, 0, 0, 0})), 1);
    EXPECT_EQ(Restart(Vec({120, 0, 140, 0, 0, 0})), 1) << "P below S + 30";
    EXPECT_EQ(Valve().GetValveState(), KxH435::open);
    EXPECT_EQ(Restart(Vec({120, 0, 150, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
}

TEST_F(SequenceValve, ARestartAskedByAnotherComponentStillLetsTheValveChange) {
    Number({yes, yes, yes});
    Line(kD).state = kxFedState;
    OpenAs(KxH435::open);
    int restart = 1;
    Valve().CheckSolution(kxHydraulicDomain, Vec({100, 0, 130, 0, 0, 0}), 0, restart);
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
}

TEST_F(SequenceValve, WithoutANodeAtSNoStateIsChecked) {
    Line(kD).state = kxFedState;
    valvetest::Link(Port(kD), m_lines[kD]);
    EXPECT_EQ(Restart(Vec({100, 0, 950, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetValveState(), KxH435::closed);
}

// S and P see through the opened valve to each other; closed, each answers its own flag, and D
// always does.
TEST_F(SequenceValve, LineStatesThroughTheOpenedValveAndAtClosedPorts) {
    Number({yes, yes, yes});
    States({1, 0, 1});
    Evaluate(Vec(kX));
    EXPECT_EQ(State(1), kxClosedState);
    EXPECT_EQ(State(2), kxClosedState);
    EXPECT_EQ(State(3), kxClosedState);
    OpenAs(KxH435::open);
    States({1, 0, 0});
    EXPECT_EQ(State(1), kxFedState) << "S sees P's line";
    EXPECT_EQ(State(3), kxOpenState) << "P sees S's line";
    EXPECT_EQ(State(2), kxClosedState);
    int nested = -1;
    Line(kP).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 3);
        answer = kxFedState;
    };
    EXPECT_EQ(State(1), kxFedState);
    EXPECT_EQ(nested, -1);
}

// The last setting starts at 0: the first integration asks for a solution, then only a turn of the
// knob does, in any domain. The stored pressures are not the integration's to change.
TEST_F(SequenceValve, IntegrationAsksForASolutionOnceAfterEachChangeOfSetting) {
    Number({yes, yes, yes});
    EXPECT_EQ(Integrate(Vec(kX)) & kxSolve, kxSolve);
    EXPECT_EQ(Valve().GetLastSetting(), kNewSetting);
    EXPECT_EQ(Integrate(Vec(kX)) & kxSolve, 0);
    Valve().GetKnob().SetValue(50.0, 0);
    int flags = 0;
    bool changed = false;
    Valve().Integrate(kxElectricalDomain, Vec(kX), 10.0, flags, changed);
    EXPECT_EQ(flags & kxSolve, kxSolve);
    EXPECT_EQ(Valve().GetStoredPressure(KxH435::sequence), 0.0);
    EXPECT_EQ(Valve().GetStoredPressure(KxH435::inlet), 0.0);
}

TEST_F(SequenceValve, TheKnobSetsTheOpeningPressureFrom900DownTo130) {
    EXPECT_EQ(Valve().GetKnob().GetSetting(), 900.0);
    EXPECT_EQ(Valve().GetKnob().GetDialog()->GetRow(0)->m_inverted, 1);
    Valve().GetKnob().SetValue(50.0, 0);
    EXPECT_EQ(Valve().GetKnob().GetSetting(), 515.0);
    Valve().GetKnob().SetValue(100.0, 0);
    EXPECT_EQ(Valve().GetKnob().GetSetting(), 130.0);
}

TEST_F(SequenceValve, NamesItsPortsAndKnobAndHasItsFootprintAndPicture) {
    valvetest::ExpectFace(
        m_valve.component, Valve(),
        {{"Sequence (S) Port", "Drain (D) Port", "Inlet Pressure (P) Port", "Pressure Adjustment"},
         "Sequence Valve - H435",
         {0.0, 0.0, 0.0, 0.0, 0.0},
         RECT{-60, 60, 60, -60}});
}

using SequenceValveState = SequenceValve;

// The stored pressures come back only from the record; a closed S then holds what it says.
TEST_F(SequenceValveState, TheRecordRestoresTheKnobStoredPressuresAndLastSetting) {
    KxMemoryArchive archive(16);
    archive.WriteInt(1);
    Valve().GetKnob().SetValue(50.0, 0);
    Valve().GetKnob().SerializeState(archive, true);
    archive.WriteInt(1);
    valvetest::WriteViewRecord(archive);
    archive.WriteDouble(120).WriteDouble(4).WriteDouble(300).WriteDouble(515);
    archive.SetMode(KxMemoryArchive::loading);
    auto copy = valvetest::Make<KxH435>(nullptr, 1);
    copy.model->SerializeState(archive, false);
    EXPECT_EQ(copy.model->GetKnob().GetSetting(), 515.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH435::sequence), 120.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH435::drain), 4.0);
    EXPECT_EQ(copy.model->GetStoredPressure(KxH435::inlet), 300.0);
    EXPECT_EQ(copy.model->GetLastSetting(), 515.0);
    ASSERT_NE(copy.model->GetCutAway().Get<KxCutView>(), nullptr) << "the view the record names";

    Valve().GetKnob().SetValue(100.0, 0);
    auto record = Stored();
    auto again = valvetest::Make<KxH435>(nullptr, 1);
    again.model->SerializeState(*record, false);
    EXPECT_EQ(again.model->GetKnob().GetSetting(), 130.0) << "the valve's own record round trip";
}

TEST_F(SequenceValveState, AnotherVersionIsRefusedAndChangesNothing) {
    for (int32_t version : {0, 2}) {
        KxMemoryArchive archive(16);
        archive.WriteInt(version).WriteInt(1);
        archive.SetMode(KxMemoryArchive::loading);
        try {
            Valve().SerializeState(archive, false);
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(Valve().GetKnob().GetSetting(), kNewSetting);
    }
}

} // namespace
