// The fluid worker driven cycle by cycle on the test's thread, with fake hydraulic models and a
// clock the test moves by hand.
#include "calculator/KxSCalcThreadFluid.h"
#include "FakeCalcComponent.h"
#include "KxSCalcTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// What a model writes in one Evaluate: rows over its own variables, addressed from its first one.
class Rows {
public:
    Rows(const DOUBLEARRAY* x, int first, KxMatrix* jacobian, DOUBLEARRAY* residual)
        : m_x(x), m_first(first), m_jacobian(jacobian), m_residual(residual) {}

    // The model's variable k; 0 while the model is not numbered.
    double X(int k) const {
        const int index = m_first + k;
        return m_first >= 0 && index >= 0 && index < m_x->count ? m_x->data[index] : 0.0;
    }
    // One equation: its value and its gradient's entries (variable k, coefficient).
    void Add(double value, std::initializer_list<std::pair<int, double>> gradient) {
        KxVector row(static_cast<size_t>(m_x->count));
        for (const auto& [k, coefficient] : gradient)
            if (m_first >= 0 && m_first + k >= 0 && m_first + k < m_x->count)
                row[static_cast<size_t>(m_first + k)] = coefficient;
        m_jacobian->AddRow(row, m_jacobian->GetRows());
        AppendValues(m_residual, {value});
    }
    // The value only, for a model that writes a wrong Jacobian.
    void AddValueOnly(double value) { AppendValues(m_residual, {value}); }

private:
    const DOUBLEARRAY* m_x;
    int m_first;
    KxMatrix* m_jacobian;
    DOUBLEARRAY* m_residual;
};

// A hydraulic model of the tests: it numbers `variables` variables after those of the models before
// it and writes the equations a test gives it; it records what the worker hands it.
class FakeModel : public FakeCalcComponent {
public:
    explicit FakeModel(int variables = 0) : variables(variables) {}

    int variables;
    std::function<void(Rows&, int iteration)> equations;
    // Answers CheckSolution's restart.
    std::function<LONG()> restart;
    std::function<void(double& dt)> adjust;
    std::function<void(LONG& flags)> updateStates;
    LONG integrateFlags = 0;
    bool integrateChanged = false;

    std::vector<KxVector> integrated;
    std::vector<double> steps;
    int first = -1;

    HRESULT ResetNodes(LONG domain, LONG* nextNode) override {
        first = -1;
        return FakeCalcComponent::ResetNodes(domain, nextNode);
    }
    HRESULT NumberNodes(LONG domain, LONG* nextNode) override {
        FakeCalcComponent::NumberNodes(domain, nextNode);
        first = *nextNode;
        *nextNode += variables;
        return S_OK;
    }
    HRESULT Evaluate(LONG domain, DOUBLEARRAY* x, KxMatrix* jacobian, DOUBLEARRAY* residual,
                     LONG* iteration) override {
        FakeCalcComponent::Evaluate(domain, x, jacobian, residual, iteration);
        Rows rows(x, first, jacobian, residual);
        if (equations) equations(rows, *iteration);
        return S_OK;
    }
    HRESULT CheckSolution(LONG domain, DOUBLEARRAY* x, LONG reserved, LONG* restart) override {
        FakeCalcComponent::CheckSolution(domain, x, reserved, restart);
        if (this->restart) *restart = this->restart();
        return S_OK;
    }
    HRESULT AdjustTimeStep(LONG domain, DOUBLEARRAY* x, double* dt) override {
        FakeCalcComponent::AdjustTimeStep(domain, x, dt);
        if (adjust) adjust(*dt);
        return S_OK;
    }
    HRESULT Integrate(LONG domain, DOUBLEARRAY* x, double dt, LONG* flags, boolean* changed) override {
        FakeCalcComponent::Integrate(domain, x, dt, flags, changed);
        integrated.emplace_back(*x);
        steps.push_back(dt);
        *flags |= integrateFlags;
        if (integrateChanged) *changed = 1;
        return S_OK;
    }
    HRESULT UpdateStates(LONG code, LONG* flags, boolean* changed) override {
        FakeCalcComponent::UpdateStates(code, flags, changed);
        if (updateStates) updateStates(*flags);
        return S_OK;
    }
    // A power unit: passes state 0 on.
    HRESULT PropagateState(LONG domain, LONG* state, LONG terminal, LONG first) override {
        FakeCalcComponent::PropagateState(domain, state, terminal, first);
        *state = 0;
        return S_OK;
    }

    KxVector LastX() const { return integrated.empty() ? KxVector() : integrated.back(); }
};

// F(x) = x − target on one variable: one step reaches the target.
void LinearTarget(FakeModel& model, double target) {
    model.variables = 1;
    model.equations = [target](Rows& rows, int) { rows.Add(rows.X(0) - target, {{0, 1.0}}); };
}

// F(x) = x³ + x − constant: Newton's method from far away.
void Cubic(FakeModel& model, double constant) {
    model.variables = 1;
    model.equations = [constant](Rows& rows, int) {
        const double x = rows.X(0);
        rows.Add(x * x * x + x - constant, {{0, 3 * x * x + 1}});
    };
}

// The residual a script names at each iteration (0 after its end), with a unit Jacobian: each
// correction is the scripted value.
void Scripted(FakeModel& model, std::vector<double> script) {
    model.variables = 1;
    model.equations = [script](Rows& rows, int iteration) {
        const double value = static_cast<size_t>(iteration) < script.size() ? script[iteration] : 0.0;
        rows.Add(value, {{0, 1.0}});
    };
}

class FluidWorker : public ::testing::Test {
protected:
    void SetUp() override { worker = std::make_unique<KxSCalcThreadFluid>(&list, clock.Function()); }
    void TearDown() override { Reset(); }

    // A component in the list, owned by the test.
    template <class Component = FakeModel, class... Args> Component& Add(Args&&... args) {
        auto component = std::make_unique<Component>(std::forward<Args>(args)...);
        Component& added = *component;
        list.emplace_back(added.Unknown());
        owned.push_back(std::move(component));
        return added;
    }
    // A fresh worker over an empty list.
    void Reset() {
        worker.reset();
        list.clear();
        owned.clear();
        SetUp();
    }
    // One cycle, a period after the last.
    void Cycle() {
        clock.Advance(100);
        worker->RunCycle();
    }
    // Cycles until the model is first integrated: a network with variables takes three, since a
    // solve is asked first, then its equations do not match the variables not yet numbered.
    void Start(FakeModel& model) {
        for (int i = 0; i < 3 && model.integrated.empty(); ++i)
            Cycle();
        ASSERT_EQ(model.integrated.size(), 1u) << "the network did not start";
    }

    calctest::FakeClock clock;
    std::vector<std::unique_ptr<FakeCalcComponent>> owned;
    KxComponentList list;
    std::unique_ptr<KxSCalcThreadFluid> worker;
};

TEST_F(FluidWorker, NewNetworkIsNumberedSolvedAndIntegratedInThreeCycles) {
    FakeModel& pump = Add(2);
    FakeModel& load = Add(1);
    pump.equations = [](Rows& rows, int) {
        rows.Add(rows.X(0) + rows.X(1) - 3, {{0, 1}, {1, 1}});
        rows.Add(rows.X(0) - rows.X(1) - 1, {{0, 1}, {1, -1}});
    };
    // Its variable is the sum of the pump's two.
    load.equations = [](Rows& rows, int) {
        rows.Add(rows.X(0) - rows.X(-1) - rows.X(-2), {{0, 1}, {-1, -1}, {-2, -1}});
    };

    Cycle();
    EXPECT_EQ(load.TakeLog(), (std::vector<std::string>{"UpdateStates 4"}));
    Cycle();
    EXPECT_EQ(load.TakeLog(), (std::vector<std::string>{"Evaluate 3 0", "UpdateStates 4"}));
    EXPECT_EQ(worker->GetFlags() & (kxRebuild | kxSolve), kxRebuild | kxSolve);
    Cycle();
    // The propagated state is 1 for every component, whatever the one before made of it; the node
    // counter runs on from component to component; the first step covers the two cycles since the
    // components appeared.
    EXPECT_EQ(load.TakeLog(),
              (std::vector<std::string>{"BeginRebuild 3", "PropagateState 3 1 -1 1", "ResetNodes 3 0",
                                        "NumberNodes 3 2", "Evaluate 3 0", "Evaluate 3 1", "CheckSolution 3",
                                        "AdjustTimeStep 3 200", "Integrate 3 200", "UpdateStates 4"}));
    EXPECT_EQ(pump.first, 0);
    EXPECT_EQ(load.first, 2);
    const KxVector x = load.LastX();
    ASSERT_EQ(x.size(), 3u);
    EXPECT_DOUBLE_EQ(x[0], 2.0);
    EXPECT_DOUBLE_EQ(x[1], 1.0);
    EXPECT_DOUBLE_EQ(x[2], 3.0);
}

TEST_F(FluidWorker, SolvesNonlinearNetworkByNewton) {
    FakeModel& model = Add();
    Cubic(model, 10);
    Start(model);
    // From 0 the root 2 is reached in seven iterations, the last correction within a tenth.
    EXPECT_EQ(model.Count("Evaluate"), 1 + 7);
    ASSERT_EQ(model.LastX().size(), 1u);
    EXPECT_NEAR(model.LastX()[0], 2.0, 0.01);
}

TEST_F(FluidWorker, KeepsIntegratingTheConvergedSolutionUntilAskedToSolveAgain) {
    FakeModel& model = Add();
    LinearTarget(model, 5);
    Start(model);
    model.TakeLog();
    Cycle();
    Cycle();
    EXPECT_EQ(model.Count("Evaluate"), 0);
    model.integrateFlags = kxSolve;
    Cycle();
    Cycle();
    EXPECT_EQ(model.Count("Evaluate"), 1);
    EXPECT_EQ(model.integrated.size(), 5u);
    EXPECT_EQ(model.LastX()[0], 5.0);
}

TEST_F(FluidWorker, WrongEquationCountRenumbersAtTheNextCycleWithoutIntegrating) {
    FakeModel& model = Add();
    LinearTarget(model, 5);
    model.integrateFlags = kxSolve;
    Start(model);
    model.equations = [](Rows& rows, int) {
        rows.Add(rows.X(0) - 5, {{0, 1}});
        rows.Add(rows.X(1) - 1, {{1, 1}});
    };
    model.TakeLog();
    Cycle();
    EXPECT_EQ(model.Count("Integrate"), 0);
    EXPECT_EQ(worker->GetFlags() & (kxRebuild | kxSolve), kxRebuild | kxSolve);
    model.variables = 2;
    Cycle();
    EXPECT_EQ(model.Count("BeginRebuild"), 1);
    ASSERT_EQ(model.Count("Integrate"), 1);
    EXPECT_EQ(model.LastX().size(), 2u);
    EXPECT_EQ(model.LastX()[1], 1.0);
}

struct DivergenceCase {
    const char* name;
    double target;
    bool accepted;
};

// Names a parameterised case after its name field, in the test's name and in its messages.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}
void PrintTo(const DivergenceCase& c, std::ostream* out) {
    *out << c.name;
}

class FluidDivergence : public FluidWorker, public ::testing::WithParamInterface<DivergenceCase> {};

TEST_P(FluidDivergence, VariableBeyondTheLimitResetsTheSolve) {
    FakeModel& model = Add();
    LinearTarget(model, 0);
    model.integrateFlags = kxSolve;
    Start(model);
    LinearTarget(model, GetParam().target);
    Cycle();
    if (GetParam().accepted) {
        ASSERT_EQ(model.integrated.size(), 2u);
        EXPECT_EQ(model.LastX()[0], GetParam().target);
        return;
    }
    EXPECT_EQ(model.integrated.size(), 1u);
    EXPECT_EQ(worker->GetFlags() & (kxRebuild | kxSolve), kxRebuild | kxSolve);
    EXPECT_EQ(worker->GetVariables(), KxVector(1));
}

INSTANTIATE_TEST_SUITE_P(Limits, FluidDivergence,
                         ::testing::Values(DivergenceCase{"AtTheLimit", 1e11, true},
                                           DivergenceCase{"AtTheNegativeLimit", -1e11, true},
                                           DivergenceCase{"JustBeyond", std::nextafter(1e11, 2e11), false},
                                           DivergenceCase{"NegativeBeyond", -2e11, false},
                                           DivergenceCase{"NotANumber",
                                                          std::numeric_limits<double>::quiet_NaN(), false}),
                         CaseName<DivergenceCase>);

TEST_F(FluidWorker, NonNumberInTheJacobianResetsTheSolve) {
    FakeModel& model = Add();
    LinearTarget(model, 2);
    model.integrateFlags = kxSolve;
    Start(model);
    model.equations = [](Rows& rows, int) { rows.Add(1, {{0, std::numeric_limits<double>::quiet_NaN()}}); };
    Cycle();
    EXPECT_EQ(model.integrated.size(), 1u);
    EXPECT_EQ(worker->GetFlags() & (kxRebuild | kxSolve), kxRebuild | kxSolve);
    EXPECT_EQ(worker->GetVariables(), KxVector(1));
}

struct ConvergenceCase {
    const char* name;
    std::vector<double> script;
    int evaluations;
};

void PrintTo(const ConvergenceCase& c, std::ostream* out) {
    *out << c.name;
}

class FluidConvergence : public FluidWorker, public ::testing::WithParamInterface<ConvergenceCase> {};

TEST_P(FluidConvergence, CorrectionWithinATenthOrBelowTheFloorHasConverged) {
    FakeModel& model = Add();
    LinearTarget(model, 0);
    // Renumbered at every cycle, so every solve starts from 0.
    model.integrateFlags = kxRebuild;
    Start(model);
    Scripted(model, GetParam().script);
    model.TakeLog();
    Cycle();
    EXPECT_EQ(model.Count("Evaluate"), GetParam().evaluations);
    EXPECT_EQ(model.Count("Integrate"), 1);
}

INSTANTIATE_TEST_SUITE_P(Criterion, FluidConvergence,
                         ::testing::Values(
                             // x: 0 → 11 → 10; the last correction, 1, is exactly a tenth of 10.
                             ConvergenceCase{"ExactlyATenth", {-11, 1}, 2},
                             // x: 0 → 0.01 → 0; a correction of 0.01 on 0 is not below the floor.
                             ConvergenceCase{"AtTheFloor", {-0.01, 0.01}, 3},
                             // x: 0 → 0.005; all of it, but below the floor.
                             ConvergenceCase{"BelowTheFloor", {-0.005}, 1}),
                         CaseName<ConvergenceCase>);

TEST_F(FluidWorker, UnconvergedSolveEndsAfterEightIterationsAndSolvesAgainNextCycle) {
    FakeModel& model = Add();
    LinearTarget(model, 0);
    model.integrateFlags = kxSolve;
    Start(model);
    model.equations = [](Rows& rows, int iteration) { rows.Add(iteration % 2 ? -1000 : 1000, {{0, 1}}); };
    model.TakeLog();
    Cycle();
    EXPECT_EQ(model.Count("Evaluate"), 8);
    EXPECT_EQ(model.Count("CheckSolution"), 0);
    EXPECT_EQ(model.Count("Integrate"), 0);
    EXPECT_EQ(model.Count("UpdateStates"), 1);
    LinearTarget(model, 3);
    Cycle();
    EXPECT_EQ(model.Count("Integrate"), 1);
}

TEST_F(FluidWorker, StopIssuedBeforeASolveHasNoLastingEffect) {
    FakeModel& model = Add();
    Cubic(model, 10);
    worker->StopIterations();
    Start(model);
    EXPECT_NEAR(model.LastX()[0], 2.0, 0.01);
}

TEST_F(FluidWorker, StopDuringASolveEndsItAndTheNextCycleSolvesAgain) {
    FakeModel& model = Add();
    Cubic(model, 10);
    model.integrateFlags = kxSolve;
    Start(model);
    Cubic(model, 1010);
    const auto solve = model.equations;
    model.equations = [&](Rows& rows, int iteration) {
        if (iteration == 1) worker->StopIterations();
        solve(rows, iteration);
    };
    model.TakeLog();
    Cycle();
    EXPECT_EQ(model.Count("Evaluate"), 2);
    EXPECT_EQ(model.Count("Integrate"), 0);
    EXPECT_EQ(worker->GetFlags() & kxSolve, kxSolve);
    model.equations = solve;
    Cycle();
    ASSERT_EQ(model.Count("Integrate"), 1);
    EXPECT_NEAR(model.LastX()[0], 10.0, 0.1);
}

TEST_F(FluidWorker, RestartGivesTheSolveAFreshCountOfIterations) {
    FakeModel& model = Add();
    Cubic(model, 10);
    // Renumbered at every cycle, so every solve starts from 0.
    model.integrateFlags = kxRebuild;
    Start(model);
    // From 0 the first regime takes six unconverged iterations; its switch then moves the root to
    // 10, which takes seven more: beyond the two left of the first count.
    bool switched = false;
    model.equations = [&](Rows& rows, int) {
        const double x = rows.X(0);
        rows.Add(x * x * x + x - (switched ? 1010 : 10), {{0, 3 * x * x + 1}});
    };
    model.restart = [&] { return std::exchange(switched, true) ? 0 : 1; };
    model.TakeLog();
    Cycle();
    EXPECT_EQ(model.Count("CheckSolution"), 2);
    EXPECT_GT(model.Count("Evaluate"), 8);
    ASSERT_EQ(model.Count("Integrate"), 1);
    EXPECT_NEAR(model.LastX()[0], 10.0, 0.1);
}

TEST_F(FluidWorker, ComponentThatKeepsAskingForRestartsCannotHoldTheWorker) {
    FakeModel& model = Add();
    LinearTarget(model, 4);
    model.integrateFlags = kxSolve;
    Start(model);
    // It gives up only after very many, so that a worker without a cap shows instead of hanging.
    int asked = 0;
    model.restart = [&] { return ++asked < 10000 ? 1 : 0; };
    model.TakeLog();
    Cycle();
    EXPECT_GT(model.Count("CheckSolution"), 1);
    EXPECT_LT(model.Count("CheckSolution"), 10000);
    EXPECT_EQ(model.Count("Integrate"), 0);
    EXPECT_EQ(worker->GetFlags() & kxSolve, kxSolve);
    model.restart = nullptr;
    Cycle();
    EXPECT_EQ(model.Count("Integrate"), 1);
}

// A relief valve switching regime: one restart per cycle.
class FakeValve : public FakeModel {
public:
    FakeValve() : FakeModel(1) {
        equations = [](Rows& rows, int) { rows.Add(rows.X(0) - 1, {{0, 1}}); };
        restart = [this] { return std::exchange(m_asked, true) ? 0 : 1; };
        updateStates = [this](LONG&) { m_asked = false; };
        integrateFlags = kxSolve;
    }

private:
    bool m_asked = false;
};

TEST_F(FluidWorker, EveryValveGetsItsRestartInTheSameCycle) {
    std::vector<FakeValve*> valves;
    for (int i = 0; i < 6; ++i)
        valves.push_back(&Add<FakeValve>());
    Start(*valves.front());
    for (FakeValve* valve : valves)
        valve->TakeLog();
    Cycle();
    for (FakeValve* valve : valves)
        EXPECT_EQ(valve->Count("Integrate"), 1);
    // The first valve is asked in every round: six restarts, then the round that accepts.
    EXPECT_EQ(valves.front()->Count("CheckSolution"), 7);
}

TEST_F(FluidWorker, FailedEliminationAppliesNoCorrection) {
    struct Case {
        const char* name;
        std::function<void(Rows&, int)> equations;
    };
    const Case cases[] = {
        {"singular",
         [](Rows& rows, int) {
             rows.Add(5, {{0, 0.0}});
         }},
        {"rows missing", [](Rows& rows, int) { rows.AddValueOnly(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        FakeModel& model = Add();
        LinearTarget(model, 2);
        model.integrateFlags = kxSolve;
        Start(model);
        model.equations = c.equations;
        Cycle();
        EXPECT_EQ(model.integrated.size(), 1u);
        EXPECT_EQ(worker->GetVariables(), KxVector(model.LastX()));
        EXPECT_EQ(worker->GetFlags() & (kxRebuild | kxSolve), kxSolve);
        LinearTarget(model, 3);
        Cycle();
        EXPECT_EQ(model.LastX()[0], 3.0);
    }
}

TEST_F(FluidWorker, NetworkWithoutVariablesConvergesAtOnceAndIntegratesEveryCycle) {
    FakeModel& model = Add();
    for (int i = 0; i < 4; ++i)
        Cycle();
    EXPECT_EQ(model.Count("Evaluate"), 1);
    EXPECT_EQ(model.Count("Integrate"), 3);
    EXPECT_EQ(model.LastX().size(), 0u);
}

TEST_F(FluidWorker, StatePassesRepeatWhileAskedButAtMostElevenTimes) {
    struct Case {
        int asked;
        int passes;
    };
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{100, 11}}) {
        SCOPED_TRACE(c.asked);
        Reset();
        FakeModel& model = Add();
        int asked = 0;
        model.updateStates = [&](LONG& flags) {
            if (asked++ < c.asked) flags |= kxStatePass;
        };
        Cycle();
        EXPECT_EQ(model.Count("UpdateStates 4"), c.passes);
    }
}

TEST_F(FluidWorker, ComponentsWithoutTheFluidInterfaceAreSkipped) {
    list.emplace_back();
    FakeCalcComponent& electrical = Add<FakeCalcComponent>(FakeCalcComponent::kEMS);
    FakeModel& model = Add();
    LinearTarget(model, 7);
    Start(model);
    EXPECT_EQ(model.LastX()[0], 7.0);
    EXPECT_TRUE(electrical.TakeLog().empty());
}

TEST_F(FluidWorker, StepIsTheTimePassedAndTimeWithheldIsMadeUpLater) {
    FakeModel& model = Add();
    LinearTarget(model, 1);
    Start(model);
    model.adjust = [](double& dt) { dt = std::min(dt, 30.0); };
    Cycle();
    model.adjust = nullptr;
    Cycle();
    clock.Advance(250);
    Cycle();
    EXPECT_EQ(model.steps, (std::vector<double>{200, 30, 170, 350}));
}

TEST_F(FluidWorker, StepIsNeverNegativeNorLongerThanTheTimePassed) {
    struct Case {
        double adjusted;
        double step;
    };
    const Case cases[] = {
        {-1, 100}, {-5, 0}, {40, 40}, {500, 100}, {std::numeric_limits<double>::quiet_NaN(), 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adjusted);
        Reset();
        FakeModel& model = Add();
        Cycle();
        model.adjust = [&](double& dt) { dt = c.adjusted; };
        Cycle();
        ASSERT_EQ(model.steps.size(), 1u);
        EXPECT_EQ(model.steps[0], c.step);
    }
}

TEST_F(FluidWorker, FirstStepAfterComponentsAppearCoversOnlyTheirOwnTime) {
    for (int i = 0; i < 10; ++i)
        Cycle();
    clock.Advance(60000);
    FakeModel& model = Add();
    Cycle();
    Cycle();
    EXPECT_EQ(model.steps, (std::vector<double>{100}));
}

} // namespace
