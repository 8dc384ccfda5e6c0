// The fluid worker: renumbers the hydraulic network when asked, solves the network equations the
// components write by Newton's method, the Jacobian they write as sparse rows factorised sparsely,
// advances the components' states by the time that has passed, and lets them switch their discrete
// states. Every equation, variable and state lives in the components; the worker reaches them only
// through ICalcul with domain 3.
#pragma once

#include "calculator/KxSCalcThread.h"
#include "calculator/KxSparseSolver.h"
#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

class KxSCalcThreadFluid final : public KxSCalcThread {
public:
    // A network with more variables than this is refused: a component may still write a Jacobian
    // row densely, n doubles, and the dense elimination that checks the sparse one takes n × n.
    static constexpr int kMaxVariables = 20000;
    // Newton iterations without convergence that one solve may make (the stop value of the counter).
    static constexpr unsigned int kMaxIterations = kStopIterations;

    KxSCalcThreadFluid(KxComponentList* components, KxSCalcClock clock);
    ~KxSCalcThreadFluid() override;

    // The network variables of the last solve; for tests between cycles.
    const KxVector& GetVariables() const { return m_x; }

protected:
    void Cycle() override;
    void Idle() override { m_hadComponents = false; }

private:
    enum class Check { converged, unconverged, diverged };

    void Rebuild();
    // True when the cycle may integrate with the current variables.
    bool Solve();
    bool Newton();
    void Evaluate(int iteration);
    bool SolveCorrection();
    // With QUOR_FLUID_CROSSCHECK set, every correction is also found by the dense elimination;
    // a disagreement beyond 1e-9 of the largest correction, or a system only one of them solves,
    // ends the process with a message, so that any test run shows it.
    void CrossCheck(bool solved) const;
    Check CheckCorrection() const;
    // True when a component asked for another solve.
    bool RestartAsked();
    void ResetVectors();
    void CountIteration();
    void Integrate();
    void UpdateStates();

    KxVector m_x;
    KxVector m_residual;
    // The residual as the components extend it, one record along the whole list. Its block is
    // sized for the network at each renumbering and kept between iterations, so that the
    // components write their values in place.
    DOUBLEARRAY m_residualRecord{0, nullptr};
    const bool m_crossCheck;
    KxVector m_dx;
    KxMatrix m_jacobian;
    KxSparseSolver m_solver;
    bool m_converged = false;
    // The simulation clock: the time up to which the components have been integrated.
    double m_lastTick;
    // False while the list is empty: the first cycle with components starts the clock afresh, so
    // that their first step does not cover the time the workbench stood empty.
    bool m_hadComponents = false;
};
