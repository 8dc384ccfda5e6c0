// The pressure-compensated flow control valve's model under a test driver: its numbering, the rows
// of each link pattern with the throttle open, closed and compensating, the compensator's switching,
// the line states it answers, the integration step and the state record.
#include "KxFlowValveHyd2.h"
#include "KxH438.h"
#include "ValveModelFixture.h"

#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"

#include <array>
#include <cmath>

namespace {

using valvetest::CompareRows;
using valvetest::Row;
using valvetest::Vec;

constexpr int kInlet = KxH438::inlet;
constexpr int kOutlet = KxH438::outlet;
// Solution layout: the pressures at the inlet and the outlet, their lines' flows, the check
// valve's flow, the throttle's flow and the pressure between compensator and throttle.
constexpr int kPIn = 0;
constexpr int kPOut = 1;
constexpr int kQIn = 2;
constexpr int kQOut = 3;
constexpr int kA = 4;
constexpr int kB = 5;
constexpr int kC = 6;
constexpr double kSquare = 0.6604;
constexpr double kLinear = 0.4164;
constexpr double kCheckResistance = 3.4596;

// The throttle's drop for a flow b through an opening r.
double Drop(double b, double r) {
    return (kSquare * b * std::fabs(b) + kLinear * b) / r;
}

// The throttle's row: C - p_out = Drop(b, r).
Row Throttle(double pOut, double b, double c, double r) {
    return {pOut - c + Drop(b, r), {{kC, -1}, {kPOut, 1}, {kB, (2 * kSquare * std::fabs(b) + kLinear) / r}}};
}

class CompensatedValve : public valvetest::ValveModel<KxH438, 2> {
protected:
    void Connect(std::array<bool, 2> linked) {
        Number(linked);
        ASSERT_EQ(Valve().GetCheckNode(), kA);
        ASSERT_EQ(Valve().GetThrottleNode(), kB);
        ASSERT_EQ(Valve().GetIntermediateNode(), kC);
    }

    // The compensator set to regulate, as a solve whose throttle flow exceeded the limit sets it.
    void Compensate() {
        std::vector<double> x(7);
        x[kB] = 1e3;
        ASSERT_EQ(Restart(Vec(x)), 1);
        ASSERT_EQ(Valve().GetCompensatingFlag(), 1);
    }
};

struct RowCase {
    const char* name;
    std::array<bool, 2> linked;
    double percent;
    bool compensating;
    // p_in, p_out, q_in, q_out, A, B, C.
    std::vector<double> x;
    // The states the inlet's and the outlet's lines answer.
    std::array<int, 2> states;
    std::vector<Row> rows;
};

const bool yes = true;
const bool no = false;

const Row kJoined{0, {{kQIn, 1}, {kQOut, 1}}};
const Row kNoCheckFlow{0.3, {{kA, 1}}};

const RowCase kRowCases[] = {
    {"forward through the open throttle",
     {yes, yes},
     50,
     false,
     {300, 100, -2, 2, 0, 2, 300},
     {1, 1},
     {{0, {{kQOut, 1}, {kB, -1}, {kA, -1}}},
      kJoined,
      Throttle(100, 2, 300, 0.5),
      {0, {{kC, 1}, {kPIn, -1}}},
      {0, {{kA, 1}}}}},
    {"forward, the compensator regulating",
     {yes, yes},
     50,
     true,
     {300, 100, -6, 6, 0, 6, 280},
     {1, 1},
     {{0, {{kQOut, 1}, {kB, -1}, {kA, -1}}},
      kJoined,
      {6 - 5.685, {{kB, 1}}},
      Throttle(100, 6, 280, 0.5),
      {0, {{kA, 1}}}}},
    {"closed with the inlet higher: both lines stopped",
     {yes, yes},
     0,
     false,
     {300, 100, 0.1, 0.2, 0.3, 0.4, 0.5},
     {1, 1},
     {{0.2, {{kQOut, 1}}},
      {0.1, {{kQIn, 1}}},
      {0.4, {{kB, 1}}},
      {0.5 - 300, {{kC, 1}, {kPIn, -1}}},
      kNoCheckFlow}},
    {"closed with the outlet higher: the check valve passes",
     {yes, yes},
     0,
     false,
     {100, 300, -0.7, 0.1, 0.3, 0.4, 0.5},
     {1, 1},
     {{0.1 - 0.4 - 0.3, {{kQOut, 1}, {kB, -1}, {kA, -1}}},
      {-0.6, {{kQIn, 1}, {kQOut, 1}}},
      {0.4, {{kB, 1}}},
      {0.5 - 100, {{kC, 1}, {kPIn, -1}}},
      {200 + kCheckResistance * 0.3, {{kPIn, -1}, {kPOut, 1}, {kA, kCheckResistance}}}}},
    {"a free inlet: no flow on the outlet's line",
     {no, yes},
     50,
     false,
     {300, 100, 0, 0.2, 0.3, 0.4, 0.5},
     {1, 1},
     {{200, {{kPIn, 1}, {kPOut, -1}}},
      {0.2, {{kQOut, 1}}},
      Throttle(100, 0.4, 0.5, 0.5),
      {0.5 - 300, {{kC, 1}, {kPIn, -1}}},
      kNoCheckFlow}},
    {"a free inlet, the outlet's line closed beyond: its pressure held",
     {no, yes},
     50,
     false,
     {300, 100, 0, 0.2, 0.3, 0.4, 0.5},
     {1, 3},
     {{200, {{kPIn, 1}, {kPOut, -1}}},
      {100, {{kPOut, 1}}},
      Throttle(100, 0.4, 0.5, 0.5),
      {0.5 - 300, {{kC, 1}, {kPIn, -1}}},
      kNoCheckFlow}},
    {"neither linked, closed: both held",
     {no, no},
     0,
     false,
     {300, 100, 0, 0, 0.3, 0.4, 0.5},
     {1, 1},
     {{300, {{kPIn, 1}}},
      {100, {{kPOut, 1}}},
      {0.4, {{kB, 1}}},
      {0.5 - 300, {{kC, 1}, {kPIn, -1}}},
      kNoCheckFlow}},
};

TEST_F(CompensatedValve, WritesTheRowsOfEachLinkPatternOpenClosedAndCompensating) {
    for (const RowCase& c : kRowCases) {
        Renew();
        Connect(c.linked);
        Valve().GetKnob().SetValue(c.percent, 0);
        if (c.compensating) Compensate();
        for (int k = 0; k < 2; ++k)
            Line(k).state = c.states[k];
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
    }
}

// 0.0005 lies within 0.001 of 0: the equations take it as closed.
TEST_F(CompensatedValve, ASettingOfAFewHundredthsOfAPercentIsClosed) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(0.0, 0);
    const auto closed = Evaluate(Vec({300, 100, 0.1, 0.2, 0.3, 0.4, 0.5}));
    Valve().GetKnob().SetValue(0.05, 0);
    EXPECT_EQ(CompareRows(Evaluate(Vec({300, 100, 0.1, 0.2, 0.3, 0.4, 0.5})), closed), "");
}

// The worked figure: at r = 0.5 a flow beyond 5.685 L/min makes the compensator regulate; the
// repeated solve holds the throttle at exactly 5.685 with C at p_out + Drop(5.685), and its check
// ends the regulating without another solve.
TEST_F(CompensatedValve, AFlowBeyondTheLimitIsSolvedAgainWithTheThrottleHeldAtIt) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(50.0, 0);
    EXPECT_EQ(Restart(Vec({300, 100, -5.6, 5.6, 0, 5.6, 300})), 0) << "within the limit";
    EXPECT_EQ(Restart(Vec({300, 100, -7, 7, 0, 7, 300})), 1);
    const double b = KxH438::flowPerSetting * 0.5;
    EXPECT_DOUBLE_EQ(b, 5.685);
    const auto rows = Evaluate(Vec({300, 100, -b, b, 0, b, 100 + Drop(b, 0.5)}));
    ASSERT_EQ(rows.size(), 5u);
    for (const Row& row : rows)
        EXPECT_NEAR(row.residual, 0.0, 1e-9);
    EXPECT_EQ(Restart(Vec({300, 100, -b, b, 0, b, 100 + Drop(b, 0.5)})), 0);
    EXPECT_EQ(Valve().GetCompensatingFlag(), 0);
}

// The check takes the setting as it is: 0.0005 allows 0.0057 L/min, though the equations count it
// closed.
TEST_F(CompensatedValve, TheCompensatorsCheckTakesTheSettingAsItIs) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(0.05, 0);
    EXPECT_EQ(Restart(Vec({300, 100, 0, 0, 0, 0.005, 300})), 0);
    EXPECT_EQ(Restart(Vec({300, 100, 0, 0, 0, 0.006, 300})), 1);
}

// Another component's restart still lets the compensator end its regulating.
TEST_F(CompensatedValve, ARestartAskedByAnotherComponentLeavesItsTurnToTheCompensator) {
    Connect({yes, yes});
    Compensate();
    int restart = 1;
    Valve().CheckSolution(kxHydraulicDomain, Vec(std::vector<double>(7)), 0, restart);
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(Valve().GetCompensatingFlag(), 0);
}

// Open, the direction follows the throttle's flow; closed, the port pressures (equal ones keep it).
TEST_F(CompensatedValve, TheDirectionFollowsTheThrottleFlowOrWhenClosedThePressures) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(50.0, 0);
    Evaluate(Vec({100, 300, 0, 0, 0, 0.1, 100}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 1);
    Evaluate(Vec({300, 100, 0, 0, 0, 0.0, 300}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 0);
    Valve().GetKnob().SetValue(0.0, 0);
    Evaluate(Vec({300, 100, 0, 0, 0, 0, 300}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 1);
    Evaluate(Vec({200, 200, 0, 0, 0, 0, 200}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 1);
    Evaluate(Vec({100, 300, 0, 0, 0, 0, 100}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 0);
}

TEST_F(CompensatedValve, WithoutANodeAtTheInletItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(std::vector<double>(7))).empty());
}

TEST_F(CompensatedValve, ACallThatFailsLeavesNoRows) {
    Connect({yes, yes});
    Valve().GetPort(KxH438::outlet).SetNode(kxFlowNode, 9);
    EXPECT_THROW(Evaluate(Vec({300, 100, 0, 0, 0, 0, 300})), pf::InvalidArgException);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    EXPECT_TRUE(m_residual.empty());
}

TEST_F(CompensatedValve, NumbersItsPortsAndThenItsThreeVariables) {
    valvetest::Link(Valve().GetPort(KxH438::outlet), m_lines[kOutlet]);
    int state = kxFedState;
    Valve().PropagateState(kxHydraulicDomain, state, 2, 0);
    int next = 10;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetPort(KxH438::inlet).GetNode(kxPressureNode), 10);
    EXPECT_EQ(Valve().GetPort(KxH438::outlet).GetNode(kxPressureNode), kPOut);
    EXPECT_EQ(Valve().GetPort(KxH438::outlet).GetNode(kxFlowNode), kQOut);
    EXPECT_EQ(Valve().GetCheckNode(), 11);
    EXPECT_EQ(Valve().GetThrottleNode(), 12);
    EXPECT_EQ(Valve().GetIntermediateNode(), 13);
    EXPECT_EQ(next, 14);
    Valve().ResetNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetCheckNode(), -1);
    EXPECT_EQ(Valve().GetThrottleNode(), -1);
    EXPECT_EQ(Valve().GetIntermediateNode(), -1);
}

// Held, the valve answers from the other port's flag; regulating forward, it closes both lines to
// the queries; otherwise each port answers what lies beyond the other.
TEST_F(CompensatedValve, LineStatesHeldRegulatingAndOpen) {
    Connect({yes, yes});
    Line(kInlet).state = kxFedState;
    Line(kOutlet).state = kxOpenState;
    Valve().GetKnob().SetValue(50.0, 0);
    Evaluate(Vec({300, 100, 0, 0, 0, 1, 300}));
    EXPECT_EQ(State(1), kxOpenState) << "the inlet sees the outlet's line";
    EXPECT_EQ(State(2), kxFedState) << "the outlet sees the inlet's line";
    Compensate();
    EXPECT_EQ(State(1), kxClosedState);
    EXPECT_EQ(State(2), kxClosedState);
    Restart(Vec(std::vector<double>(7)));
    Valve().GetKnob().SetValue(0.0, 0);
    Line(kOutlet).state = kxClosedState;
    Evaluate(Vec({300, 100, 0, 0, 0, 0, 300}));
    EXPECT_EQ(State(1), kxClosedState) << "the inlet's line stopped by its flow row";
    EXPECT_EQ(State(2), kxOpenState) << "the outlet's line, closed beyond, holds its pressure";
}

TEST_F(CompensatedValve, AQueryThatComesBackRoundALoopLeavesTheAnswerAsItWas) {
    Connect({yes, yes});
    int nested = -1;
    Line(kOutlet).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 1);
        answer = kxOpenState;
    };
    EXPECT_EQ(State(1), kxOpenState);
    EXPECT_EQ(nested, -1);
}

// A setting of 0.00005 counts as 0 for the integration step, 0.0005 as a change.
TEST_F(CompensatedValve, IntegrationKeepsThePressuresAndAsksOnceForASolutionAfterTheKnobTurns) {
    Connect({yes, yes});
    EXPECT_EQ(Integrate(Vec({300, 100, 0, 0, 0, 0, 0})) & kxSolve, 0) << "a new valve is closed";
    EXPECT_EQ(Valve().GetSavedPressure(KxH438::inlet), 300.0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH438::outlet), 100.0);
    Valve().GetKnob().SetValue(0.005, 0);
    EXPECT_EQ(Integrate(Vec({300, 100, 0, 0, 0, 0, 0})) & kxSolve, 0);
    Valve().GetKnob().SetValue(0.05, 0);
    EXPECT_EQ(Integrate(Vec({300, 100, 0, 0, 0, 0, 0})) & kxSolve, kxSolve);
    EXPECT_DOUBLE_EQ(Valve().GetLastSetting(), 0.0005);
    EXPECT_EQ(Integrate(Vec({300, 100, 0, 0, 0, 0, 0})) & kxSolve, 0);
}

TEST_F(CompensatedValve, EqualSavedPressuresSetTheDirectionFlag) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(0.0, 0);
    Evaluate(Vec({100, 300, 0, 0, 0, 0, 100}));
    ASSERT_EQ(Valve().GetDirectionFlag(), 0);
    Integrate(Vec({150, 150, 0, 0, 0, 0, 150}));
    EXPECT_EQ(Valve().GetDirectionFlag(), 1);
}

// A new valve stands closed, its knob control at 100 (the row is inverted), its last setting the
// knob's turns.
TEST_F(CompensatedValve, StartsClosedWithAnInvertedKnob) {
    EXPECT_EQ(Valve().GetKnob().GetValue(0), 0.0);
    EXPECT_EQ(Valve().GetLastSetting(), 0.0);
    const KxKnobRow& row = *Valve().GetKnob().GetDialog()->GetRow(0);
    EXPECT_EQ(row.m_inverted, 1);
    EXPECT_EQ(row.m_minAngle, 30);
    EXPECT_EQ(row.m_maxAngle, 1770);
    Valve().GetKnob().SetValue(100.0, 0);
    EXPECT_NEAR(Valve().GetKnob().GetScaledValue(0), 4.8333, 1e-4) << "a full setting in turns";
}

TEST_F(CompensatedValve, NamesItsPortsAndKnobAndHasItsFootprintAndPicture) {
    valvetest::ExpectFace(m_valve.component, Valve(),
                          {{"Inlet Port", "Outlet Port", "Adjustment Knob"},
                           "Flow Control Valve, Pressure-Compensated - H438",
                           {0.0, 0.0, 0.0, 0.0},
                           RECT{-60, 35, 60, -35}});
}

// The Equipment menu offers the valve under the name its title, its windows and its help give it.
TEST_F(CompensatedValve, TheEquipmentMenuNamesTheValveAsItsTitleDoes) {
    std::unique_ptr<pf::Menu> menu;
    m_valve.component.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu && !menu->items.empty());
    // Equipment > Hydraulics > Valves > the valve.
    const pf::MenuItem* item = &menu->items.front();
    while (!item->items.empty())
        item = &item->items.front();
    EXPECT_EQ(item->text, "Flow Control Valve, Pressure-Compensated - H438");
}

using CompensatedValveState = CompensatedValve;

TEST_F(CompensatedValveState, TheRecordRestoresTheKnobPressuresSettingAndDirection) {
    Connect({yes, yes});
    Valve().GetKnob().SetValue(40.0, 0);
    Integrate(Vec({300, 100, 0, 0, 0, 0, 0}));
    Evaluate(Vec({300, 100, 0, 0, 0, -1, 300}));
    ASSERT_EQ(Valve().GetDirectionFlag(), 0);
    auto record = Stored();
    auto copy = valvetest::Make<KxH438>(nullptr, 1);
    copy.model->SerializeState(*record, false);
    EXPECT_DOUBLE_EQ(copy.model->GetKnob().GetValue(0), 0.4);
    EXPECT_DOUBLE_EQ(copy.model->GetLastSetting(), 0.4);
    EXPECT_EQ(copy.model->GetSavedPressure(KxH438::inlet), 300.0);
    EXPECT_EQ(copy.model->GetSavedPressure(KxH438::outlet), 100.0);
    EXPECT_EQ(copy.model->GetDirectionFlag(), 0);
}

TEST_F(CompensatedValveState, AnotherVersionOrAnUnknownDirectionIsRefusedAndChangesNothing) {
    for (int32_t version : {0, 2}) {
        KxMemoryArchive archive(16);
        archive.WriteInt(version).WriteInt(1);
        archive.SetMode(KxMemoryArchive::loading);
        EXPECT_THROW(Valve().SerializeState(archive, false), const char*) << version;
    }
    KxMemoryArchive archive(16);
    archive.WriteInt(1);
    Valve().GetKnob().SetValue(70.0, 0);
    Valve().GetKnob().SerializeState(archive, true);
    Valve().GetKnob().SetValue(0.0, 0);
    archive.WriteInt(0).WriteDouble(10).WriteDouble(20).WriteDouble(0.7).WriteInt(-1);
    archive.SetMode(KxMemoryArchive::loading);
    try {
        Valve().SerializeState(archive, false);
        ADD_FAILURE() << "a direction of -1 was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
    EXPECT_EQ(Valve().GetKnob().GetValue(0), 0.0) << "the knob is as before the read";
    EXPECT_EQ(Valve().GetSavedPressure(KxH438::inlet), 0.0);
}

} // namespace
