// The power unit in the fluid network: numbering, equations and solutions under a scripted
// calculator, the relief setting and the integration step.
#include "KxReliefValveH414.h"
#include "KxSwitch0.h"
#include "PowerUnitTestSupport.h"

#include "framework/parts/KxTerminalHydM.h"

#include <gtest/gtest.h>

#include <cmath>

namespace powertest {
namespace {

// The knob's single-precision start position gives 200 + 700 × 0.7142857360839844 psi.
constexpr double kSettingTolerance = 1e-4;

// The slope and cracking point of the relief valve's characteristic.
constexpr double kOpenSlope = 14.925373134328359;

class PowerUnitModel : public ::testing::Test {
protected:
    // A linked partner and the unit hold each other until the link ends.
    void TearDown() override { m_unit.component.DisconnectAll(); }
    void SwitchOn() { m_unit.model->GetPowerSwitch().SetState(1); }
    // The flow-balance, relief and reservoir rows at a point of a lone unit's network.
    void EvaluateAt(double pT, double pP, double qR) {
        m_calc.Rebuild();
        KxVector at(3);
        at[static_cast<size_t>(m_unit.model->GetTerminal(0)->GetNode(0))] = pT;
        at[static_cast<size_t>(m_unit.model->GetTerminal(1)->GetNode(0))] = pP;
        at[static_cast<size_t>(m_unit.model->GetReliefNode())] = qR;
        m_calc.Evaluate(at);
    }
    double Solved(int node) const { return m_calc.x[static_cast<size_t>(node)]; }
    double PressureAt(int terminal) const {
        return Solved(m_unit.model->GetTerminal(terminal - 1)->GetNode(0));
    }
    double ReliefFlow() const { return Solved(m_unit.model->GetReliefNode()); }

    InProcess<KxH414> m_unit = MakeUnit();
    ScriptedCalculator m_calc{{m_unit.component}};
};

TEST_F(PowerUnitModel, StartsSwitchedOffWithTheKnobAtSevenHundredPsi) {
    EXPECT_EQ(m_unit.model->GetPowerSwitch().GetState(), 0);
    EXPECT_NEAR(m_unit.model->GetReliefSetting(), 700.0, kSettingTolerance);
    EXPECT_EQ(m_unit.model->GetLastSetting(), m_unit.model->GetReliefSetting());
}

TEST_F(PowerUnitModel, ALoneUnitOwnsThreeVariables) {
    ASSERT_EQ(m_calc.Rebuild(), 3);
    EXPECT_EQ(m_unit.model->GetTerminal(0)->GetNode(0), 0);
    EXPECT_EQ(m_unit.model->GetTerminal(1)->GetNode(0), 1);
    EXPECT_EQ(m_unit.model->GetReliefNode(), 2);
    int next = 0;
    m_unit.component.ResetNodes(kxFluidDomain, next);
    EXPECT_EQ(m_unit.model->GetReliefNode(), -1);
    EXPECT_EQ(m_unit.model->GetTerminal(1)->GetNode(0), -1);
}

// With P unlinked all the pump's flow goes over the relief valve, so P stands at the setting; a
// stopped pump's leakage crosses the valve as through a plain resistance.
TEST_F(PowerUnitModel, ALoneUnitSolvesToTheSettingWhenOnAndToTheLeakageWhenOff) {
    struct Case {
        int state;
        double qR;
        double pP;
        double tolerance;
    };
    const Case cases[] = {{1, 3.4, 700.0, kSettingTolerance}, {0, 1e-5, -1e-5, 1e-12}};
    for (const Case& c : cases) {
        m_unit.model->GetPowerSwitch().SetState(c.state);
        m_calc.Rebuild();
        ASSERT_TRUE(m_calc.Solve()) << c.state;
        EXPECT_NEAR(ReliefFlow(), c.qR, 1e-12) << c.state;
        EXPECT_NEAR(PressureAt(2), c.pP, c.tolerance) << c.state;
        EXPECT_NEAR(PressureAt(1), 0.0, 1e-12) << c.state;
    }
}

TEST_F(PowerUnitModel, TheSolutionFollowsTheKnob) {
    SwitchOn();
    m_unit.model->GetReliefKnob().SetValue(0.0, 0);
    m_calc.Rebuild();
    ASSERT_TRUE(m_calc.Solve());
    EXPECT_NEAR(PressureAt(2), 200.0, 1e-9);
    m_unit.model->GetReliefKnob().SetValue(100.0, 0);
    ASSERT_TRUE(m_calc.Solve());
    EXPECT_NEAR(PressureAt(2), 900.0, 1e-9);
}

// Below s - 50 psi the valve leaks linearly up to 0.05 L/min, above it 0.067 L/min more per psi:
// points on the characteristic leave no residual, and each branch has its own slope.
TEST_F(PowerUnitModel, TheReliefRowFollowsTheValvesCharacteristic) {
    SwitchOn();
    const double s = m_unit.model->GetReliefSetting();
    struct Point {
        double dp;
        double qR;
        double slope;
    };
    const Point points[] = {
        {0.0, 0.0, -(s - 50.0) / 0.05},
        {(s - 50.0) / 2.0, 0.025, -(s - 50.0) / 0.05},
        {s - 50.0, 0.05, -(s - 50.0) / 0.05},
        {s - 49.0, 0.05 + 1.0 / kOpenSlope, -kOpenSlope},
        {s, 3.4, -kOpenSlope},
        {s + 100.0, 3.4 + 100.0 / kOpenSlope, -kOpenSlope},
    };
    for (const Point& p : points) {
        // The reservoir side raised too: only the difference counts.
        EvaluateAt(10.0, 10.0 + p.dp, p.qR);
        ASSERT_EQ(m_calc.residual.size(), 3u);
        EXPECT_NEAR(m_calc.residual[1], 0.0, 1e-9) << p.dp;
        const double* row = m_calc.jacobian.GetData() + 3;
        EXPECT_EQ(row[m_unit.model->GetTerminal(1)->GetNode(0)], 1.0) << p.dp;
        EXPECT_EQ(row[m_unit.model->GetTerminal(0)->GetNode(0)], -1.0) << p.dp;
        EXPECT_NEAR(row[m_unit.model->GetReliefNode()], p.slope, 1e-9) << p.dp;
    }
}

TEST_F(PowerUnitModel, ANodeOutsideTheVectorFailsTheCall) {
    m_calc.Rebuild();
    ICalcul* calcul = nullptr;
    ASSERT_EQ(m_unit.component.GetUnknown()->QueryInterface(IID_ICalcul, reinterpret_cast<void**>(&calcul)),
              S_OK);
    DOUBLEARRAY x{};
    KxVector(2).ToComArray(&x);
    DOUBLEARRAY residual{};
    KxMatrix jacobian;
    LONG iteration = 0;
    EXPECT_EQ(calcul->Evaluate(kxFluidDomain, &x, &jacobian, &residual, &iteration), E_NOTIMPL);
    calcul->Release();
    KxComArrayFree(x);
    KxComArrayFree(residual);
}

// A line linked at P draws 1 L/min: the unit takes the line's flow variable with the opposite sign,
// and the pump's flow is split between the line and the relief valve.
TEST_F(PowerUnitModel, ALineAtPTakesPartOfThePumpsFlow) {
    for (double endSign : {1.0, -1.0}) {
        InProcess<KxH414> unit = MakeUnit();
        InProcess<TestPartner> line = Make<TestPartner>();
        line.model->numbers = true;
        line.model->endSign = endSign;
        line.model->drawnFlow = 1.0;
        Link(unit, 2, line);
        unit.model->GetPowerSwitch().SetState(1);
        ScriptedCalculator calc({unit.component, line.component});
        ASSERT_EQ(calc.Rebuild(), 4) << endSign;
        ASSERT_TRUE(calc.Solve()) << endSign;
        const KxTerminal& p = *unit.model->GetTerminal(1);
        EXPECT_EQ(p.GetNode(1), line.model->End().GetNode(1)) << endSign;
        EXPECT_EQ(p.GetValue(2), -endSign) << endSign;
        EXPECT_EQ(line.model->End().GetNode(0), p.GetNode(0)) << endSign;
        const double qR = calc.x[static_cast<size_t>(unit.model->GetReliefNode())];
        EXPECT_NEAR(qR, 2.4, 1e-9) << endSign;
        const double pP = calc.x[static_cast<size_t>(p.GetNode(0))];
        EXPECT_NEAR(pP, unit.model->GetReliefSetting() - kOpenSlope, 1e-9) << endSign;
        unit.component.DisconnectAll();
    }
}

// T takes the flow variable of its line without an equation of its own; a line numbered before the
// unit hands it its pressure node.
TEST_F(PowerUnitModel, TheReturnPortSharesTheNumbersOfItsLine) {
    InProcess<TestPartner> line = Make<TestPartner>();
    line.model->numbers = true;
    line.model->endSign = -1.0;
    Link(m_unit, 1, line);
    ScriptedCalculator calc({line.component, m_unit.component});
    ASSERT_EQ(calc.Rebuild(), 4);
    const KxTerminal& t = *m_unit.model->GetTerminal(0);
    EXPECT_EQ(t.GetNode(0), line.model->End().GetNode(0));
    calc.Evaluate(calc.x);
    EXPECT_EQ(t.GetNode(1), line.model->End().GetNode(1));
    EXPECT_EQ(t.GetValue(2), 1.0);
}

TEST_F(PowerUnitModel, TheUnitFeedsWhatIsLinkedToItsPortsAndNothingWhenANeighbourPushes) {
    InProcess<TestPartner> atT = Make<TestPartner>();
    InProcess<TestPartner> atP = Make<TestPartner>();
    Link(m_unit, 1, atT);
    Link(m_unit, 2, atP);
    int state = 2;
    m_unit.component.PropagateState(kxFluidDomain, state, 1, 0);
    EXPECT_TRUE(atT.model->statesReceived.empty());
    EXPECT_TRUE(atP.model->statesReceived.empty());
    m_calc.Rebuild();
    EXPECT_EQ(atT.model->statesReceived, std::vector<int>{0});
    EXPECT_EQ(atP.model->statesReceived, std::vector<int>{0});
    int answer = -1;
    m_unit.component.GetTerminalState(kxFluidDomain, answer, 2);
    EXPECT_EQ(answer, 0);
}

// A knob change asks for a new solution at the next integration, once.
TEST_F(PowerUnitModel, AKnobChangeAsksForOneNewSolve) {
    SwitchOn();
    m_calc.Rebuild();
    ASSERT_TRUE(m_calc.Solve());
    m_calc.Integrate();
    EXPECT_EQ(m_calc.flags & 2, 0);
    m_unit.model->GetReliefKnob().SetValue(50.0, 0);
    m_calc.Integrate();
    EXPECT_EQ(m_calc.flags & 2, 2);
    EXPECT_DOUBLE_EQ(m_unit.model->GetLastSetting(), 550.0);
    m_calc.Integrate();
    EXPECT_EQ(m_calc.flags & 2, 0);
}

} // namespace
} // namespace powertest
