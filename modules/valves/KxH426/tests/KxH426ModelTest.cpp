// The pressure reducing valve's model under a test driver: its numbering, its rows by link pattern
// and regulating state, the check-valve element, the regulating switch, the line states, the
// integration step, the knob's setting, the state record and the knob's archive record (the valve
// knobs' shared suite).
#include "KxCheckValve.h"
#include "KxH426.h"
#include "KxReducingValve.h"
#include "ValveModelFixture.h"

#include "framework/parts/KxTerminalHydM.h"
#include "platform/exceptions.h"
#include "testsupport/valves/ValveKnobRecordTest.h"

#include <array>

namespace {

using valvetest::CompareRows;
using valvetest::Row;
using valvetest::Vec;

constexpr int kP = KxH426::pressure;
constexpr int kT = KxH426::tank;
constexpr int kR = KxH426::regulated;
// Solution layout: the pressures at P, T and R, their lines' flows, then the flows out through P
// and R from the inner junction and the check valve's flow.
constexpr int kPP = 0;
constexpr int kPT = 1;
constexpr int kPR = 2;
constexpr int kQP = 3;
constexpr int kQT = 4;
constexpr int kQR = 5;
constexpr int kX = 6;
constexpr int kY = 7;
constexpr int kK = 8;
constexpr double kResistance = 3.4596;

class ReducingValve : public valvetest::ValveModel<KxH426, 3> {
protected:
    void Connect(std::array<bool, 3> linked) {
        Number(linked);
        ASSERT_EQ(Valve().GetPressureFlowNode(), kX);
        ASSERT_EQ(Valve().GetRegulatedFlowNode(), kY);
        ASSERT_EQ(Valve().GetCheckValve().GetNode(), kK);
    }
};

struct RowCase {
    const char* name;
    std::array<bool, 3> linked;
    // The first solve, whose check makes the valve regulate; empty: not regulating.
    std::vector<double> firstSolve;
    // pP, pT, pR, qP, qT, qR, X, Y, K.
    std::vector<double> x;
    // The states the lines at P, T and R answer.
    std::array<int, 3> states;
    std::vector<Row> rows;
};

const bool yes = true;
const bool no = false;

// The inner junction's three rows for x.
std::vector<Row> Junction(const std::vector<double>& x, bool tankFlow = true) {
    Row balance{x[kX] + x[kY] + (tankFlow ? x[kQT] : 0.0), {{kX, 1}, {kY, 1}}};
    if (tankFlow) balance.coefficients.emplace_back(kQT, 1);
    return {{x[kQP] - x[kX] + x[kK], {{kQP, 1}, {kX, -1}, {kK, 1}}},
            balance,
            {x[kQR] - x[kY] - x[kK], {{kQR, 1}, {kY, -1}, {kK, -1}}}};
}

std::vector<Row> With(std::vector<Row> rows, std::initializer_list<Row> more) {
    rows.insert(rows.end(), more);
    return rows;
}

const std::vector<double> kRegulating{400, 0, 150, -3, 2.2, 0.8, 3, -0.8, 0};
const std::vector<double> kBelow{100, 0, 100, -0.5, 0, 0.5, 0.5, -0.5, 0};
const std::vector<double> kReturning{100, 80, 120, 0.3, 0, -0.3, 0.1, 0.1, -0.2};

const RowCase kRowCases[] = {
    {"the inlet above the setting, T to the unit: R held at the setting, P at what the first solve found",
     {yes, yes, yes},
     {400, 0, 400, 0, 0, 0, 0, 0, 0},
     kRegulating,
     {1, 0, 1},
     With(Junction(kRegulating), {{0, {{kPR, 1}}}, {0, {{kPP, 1}}}, {0, {{kK, 1}}}})},
    {"the inlet below the setting: R joined to P, nothing to T, the check valve open without flow",
     {yes, yes, yes},
     {},
     kBelow,
     {1, 0, 1},
     With(Junction(kBelow),
          {{0, {{kQT, 1}}}, {0, {{kPP, 1}, {kPR, -1}}}, {0, {{kPR, 1}, {kPP, -1}, {kK, kResistance}}}})},
    {"T free: all three at one pressure",
     {yes, no, yes},
     {},
     kReturning,
     {1, 1, 1},
     With(Junction(kReturning, false), {{-20, {{kPP, 1}, {kPR, -1}}},
                                        {-40, {{kPT, 1}, {kPR, -1}}},
                                        {20 - kResistance * 0.2, {{kPR, 1}, {kPP, -1}, {kK, kResistance}}}})},
    {"T led elsewhere: all three at one pressure",
     {yes, yes, yes},
     {},
     kReturning,
     {1, 1, 1},
     With(Junction(kReturning), {{-20, {{kPP, 1}, {kPR, -1}}},
                                 {-40, {{kPT, 1}, {kPR, -1}}},
                                 {20 - kResistance * 0.2, {{kPR, 1}, {kPP, -1}, {kK, kResistance}}}})},
};

TEST_F(ReducingValve, WritesTheRowsOfEachLinkPatternAndState) {
    for (const RowCase& c : kRowCases) {
        Renew();
        Connect(c.linked);
        for (int k = 0; k < 3; ++k)
            Line(k).state = c.states[k];
        if (!c.firstSolve.empty()) {
            ASSERT_EQ(Restart(Vec(c.firstSolve)), 1) << c.name;
        }
        EXPECT_EQ(CompareRows(Evaluate(Vec(c.x)), c.rows), "") << c.name;
    }
}

// The worked figure: at 150 psi with the inlet at 400, the repeated solve holds R at 150 and P at
// 400, and T takes the difference of the flows at P and R.
TEST_F(ReducingValve, RegulatingTheRowsVanishWithTheTankTakingTheDifference) {
    Connect({yes, yes, yes});
    Line(kT).state = kxFedState;
    ASSERT_EQ(Restart(Vec({400, 0, 400, 0, 0, 0, 0, 0, 0})), 1);
    const double atP = -3.0;
    const double atR = 0.8;
    const auto rows = Evaluate(Vec({400, 0, 150, atP, -(atP + atR), atR, atP, atR, 0}));
    ASSERT_EQ(rows.size(), 6u);
    for (const Row& row : rows)
        EXPECT_NEAR(row.residual, 0.0, 1e-9);
}

// The check valve opens when P is not above R and returns (pR - pP) / 3.4596 from R to P.
TEST_F(ReducingValve, TheCheckValveElementPassesFromBTowardsAOnly) {
    KxCheckValve element;
    EXPECT_EQ(element.GetNode(), -1);
    int next = 4;
    element.NumberNodes(next);
    EXPECT_EQ(element.GetNode(), 4);
    EXPECT_EQ(next, 5);
    struct Case {
        const char* name;
        int a, b;
        std::vector<Row> rows;
    } cases[] = {
        {"b above a: closed", 0, 1, {{0.5, {{4, 1}}}}},
        {"a above b: open", 1, 0, {{30 + kResistance * 0.5, {{1, 1}, {0, -1}, {4, kResistance}}}}},
        {"a not numbered", -1, 0, {{0.5, {{4, 1}}}}},
        {"b not numbered", 1, -1, {{0.5, {{4, 1}}}}},
    };
    for (const Case& c : cases) {
        KxMatrix jacobian;
        KxVector residual;
        element.Evaluate(Vec({100, 130, 0, 0, 0.5}), &jacobian, residual, c.a, c.b);
        EXPECT_EQ(CompareRows(valvetest::ReadRows(jacobian, residual), c.rows), "") << c.name;
    }
    KxMatrix jacobian;
    KxVector residual;
    EXPECT_THROW(KxCheckValve().Evaluate(Vec({1, 2}), &jacobian, residual, 0, 1), pf::InvalidArgException)
        << "its own variable unnumbered";
}

// At or above the setting the solve is repeated once with R held; the inlet's pressure is kept.
TEST_F(ReducingValve, TheInletAtOrAboveTheSettingIsSolvedAgainRegulating) {
    Connect({yes, yes, yes});
    EXPECT_EQ(Restart(Vec({149.99, 0, 0, 0, 0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::pressure), 149.99);
    EXPECT_EQ(Restart(Vec({150, 0, 0, 0, 0, 0, 0, 0, 0})), 1);
    EXPECT_EQ(Valve().GetRegulatingFlag(), 1);
    EXPECT_EQ(Restart(Vec({400, 0, 150, 0, 0, 0, 0, 0, 0})), 0);
    EXPECT_EQ(Valve().GetRegulatingFlag(), 0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::pressure), 400.0);
}

TEST_F(ReducingValve, WithoutANodeAtPItAddsNoRows) {
    EXPECT_TRUE(Evaluate(Vec(std::vector<double>(9))).empty());
}

TEST_F(ReducingValve, ACallThatFailsLeavesNoRows) {
    Connect({yes, yes, yes});
    Valve().GetPort(KxH426::regulated).SetNode(kxFlowNode, 19);
    EXPECT_THROW(Evaluate(Vec(kBelow)), pf::InvalidArgException);
    EXPECT_EQ(m_jacobian.GetRows(), 0);
    EXPECT_TRUE(m_residual.empty());
}

// The check valve keeps its number through a reset, until the next numbering.
TEST_F(ReducingValve, NumbersItsPortsThenItsTwoFlowsAndTheCheckValve) {
    int next = 20;
    Valve().NumberNodes(kxHydraulicDomain, next);
    EXPECT_EQ(next, 20) << "not fed: nothing numbered";
    Connect({yes, no, yes});
    EXPECT_EQ(Valve().GetPort(KxH426::tank).GetNode(kxFlowNode), -1);
    Valve().ResetNodes(kxHydraulicDomain, next);
    EXPECT_EQ(Valve().GetPressureFlowNode(), -1);
    EXPECT_EQ(Valve().GetRegulatedFlowNode(), -1);
    EXPECT_EQ(Valve().GetCheckValve().GetNode(), kK);
}

// P and R see through the valve to each other; T always reads closed.
TEST_F(ReducingValve, LineStatesJoinPAndRAndCloseT) {
    Connect({yes, yes, yes});
    Line(kP).state = kxFedState;
    Line(kT).state = kxFedState;
    Line(kR).state = kxOpenState;
    EXPECT_EQ(State(1), kxOpenState);
    EXPECT_EQ(State(2), kxClosedState);
    EXPECT_EQ(State(3), kxFedState);
    int nested = -1;
    Line(kR).onState = [&](int& answer) {
        Valve().GetTerminalState(kxHydraulicDomain, nested, 3);
        answer = kxOpenState;
    };
    EXPECT_EQ(State(1), kxOpenState);
    EXPECT_EQ(nested, kxClosedState) << "a query back round a loop reads closed";
}

// The change of setting is seen in turns, in every domain; the pressures only in the fluid one.
TEST_F(ReducingValve, IntegrationKeepsThePressuresAndAsksOnceForASolutionAfterTheKnobTurns) {
    Connect({yes, yes, yes});
    EXPECT_EQ(Integrate(Vec({400, 10, 150, 0, 0, 0, 0, 0, 0})) & kxSolve, 0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::pressure), 400.0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::tank), 10.0);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::regulated), 150.0);
    Valve().GetKnob().SetValue(30.0, 0);
    int flags = 0;
    bool changed = false;
    Valve().Integrate(kxElectricalDomain, Vec({1, 1, 1, 0, 0, 0, 0, 0, 0}), 10.0, flags, changed);
    EXPECT_EQ(flags & kxSolve, kxSolve);
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::pressure), 400.0);
    EXPECT_EQ(Integrate(Vec({400, 10, 150, 0, 0, 0, 0, 0, 0})) & kxSolve, 0);
}

TEST_F(ReducingValve, TheKnobSetsTheHeldPressureFrom100To1100Psi) {
    EXPECT_DOUBLE_EQ(Valve().GetKnob().GetPressureSetting(), 150.0) << "a new valve";
    EXPECT_NEAR(Valve().GetKnob().GetScaledValue(0), 0.2417, 1e-4);
    EXPECT_NEAR(Valve().GetLastSetting(), 0.2417, 1e-4);
    Valve().GetKnob().SetValue(0.0, 0);
    EXPECT_DOUBLE_EQ(Valve().GetKnob().GetPressureSetting(), 100.01);
    Valve().GetKnob().SetValue(100.0, 0);
    EXPECT_DOUBLE_EQ(Valve().GetKnob().GetPressureSetting(), 1100.0);
}

TEST_F(ReducingValve, NamesItsPortsAndKnobAndHasItsFootprintMountsAndPicture) {
    valvetest::ExpectFace(m_valve.component, Valve(),
                          {{"Inlet Pressure (P) Port", "Tank (T) Port", "Regulated Pressure (R) Port",
                            "Pressure Adjustment Knob"},
                           "Pressure Reducing Valve - H426",
                           {0.0, 40.0, 40.0, 40.0, 0.0},
                           RECT{-52, 58, 68, -62}});
}

using ReducingValveState = ReducingValve;

TEST_F(ReducingValveState, TheRecordRestoresTheKnobPressuresAndSetting) {
    Connect({yes, yes, yes});
    Valve().GetKnob().SetValue(40.0, 0);
    Integrate(Vec({400, 10, 150, 0, 0, 0, 0, 0, 0}));
    Restart(Vec({400, 10, 150, 0, 0, 0, 0, 0, 0}));
    auto record = Stored();
    auto copy = valvetest::Make<KxH426>(nullptr, 1);
    copy.model->SerializeState(*record, false);
    EXPECT_DOUBLE_EQ(copy.model->GetKnob().GetPressureSetting(), 500.0);
    EXPECT_DOUBLE_EQ(copy.model->GetLastSetting(), Valve().GetLastSetting());
    EXPECT_EQ(copy.model->GetSavedPressure(KxH426::pressure), 400.0);
    EXPECT_EQ(copy.model->GetSavedPressure(KxH426::tank), 10.0);
    EXPECT_EQ(copy.model->GetSavedPressure(KxH426::regulated), 150.0);
    EXPECT_EQ(copy.model->GetRegulatingFlag(), 0) << "the regulating flag is not kept";
}

TEST_F(ReducingValveState, AViewsRecordMakesTheViewAndAnotherVersionIsRefused) {
    KxMemoryArchive archive(16);
    archive.WriteInt(2);
    Valve().GetKnob().SerializeState(archive, true);
    archive.WriteInt(1);
    valvetest::WriteViewRecord(archive);
    archive.WriteDouble(1).WriteDouble(2).WriteDouble(3).WriteDouble(0.5);
    archive.SetMode(KxMemoryArchive::loading);
    Valve().SerializeState(archive, false);
    ASSERT_NE(Valve().GetCutAway().Get<KxCutView>(), nullptr);
    EXPECT_EQ(Valve().GetCutAway().Get<KxCutView>()->GetInstanceName(), "Valve 1");
    EXPECT_EQ(Valve().GetSavedPressure(KxH426::regulated), 3.0);
    EXPECT_EQ(Valve().GetLastSetting(), 0.5);
    for (int32_t version : {1, 3}) {
        KxMemoryArchive other(16);
        other.WriteInt(version).WriteInt(1);
        other.SetMode(KxMemoryArchive::loading);
        try {
            Valve().SerializeState(other, false);
            ADD_FAILURE() << "version " << version << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(Valve().GetSavedPressure(KxH426::regulated), 3.0);
    }
}

} // namespace

namespace valveknobtest {

INSTANTIATE_TYPED_TEST_SUITE_P(ReducingValveKnob, ValveKnobRecord, KxReducingValve);

} // namespace valveknobtest
