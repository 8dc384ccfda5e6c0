#include "calculator/KxSCalcThreadFluid.h"

#include "calculator/KxMatrixOps.h"
#include "framework/core/KxException.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Variables beyond this magnitude mean the solve diverged.
constexpr double kDivergence = 1e11;
// A variable has converged when its correction is at most this share of its value, or below the
// absolute floor.
constexpr double kRelativeTolerance = 0.1;
constexpr double kAbsoluteTolerance = 0.01;
// State passes of one cycle.
constexpr int kMaxStatePasses = 11;

// A step a component lowered stays; no component may make it longer than the time that passed or
// negative. -1 (nobody adjusted it) and a non-number mean the full elapsed time.
double BoundedStep(double dt, double elapsed) {
    if (dt == -1.0 || std::isnan(dt)) return elapsed;
    return std::clamp(dt, 0.0, elapsed);
}

} // namespace

KxSCalcThreadFluid::KxSCalcThreadFluid(KxComponentList* components, KxSCalcClock clock)
    : KxSCalcThread(components, std::move(clock)),
      m_crossCheck(std::getenv("QUOR_FLUID_CROSSCHECK") != nullptr), m_lastTick(static_cast<double>(Now())) {
    m_jacobian.MakeSparse(0);
}

KxSCalcThreadFluid::~KxSCalcThreadFluid() {
    Stop();
    KxComArrayFree(m_residualRecord);
}

void KxSCalcThreadFluid::Cycle() {
    if (!m_hadComponents) {
        m_lastTick = static_cast<double>(Now());
        m_hadComponents = true;
    }
    if (m_flags & kxRebuild) Rebuild();
    if (Solve()) Integrate();
    UpdateStates();
}

void KxSCalcThreadFluid::Rebuild() {
    for (KxCOMObject& component : Components())
        component.BeginRebuild(kxFluidDomain);
    for (KxCOMObject& component : Components()) {
        int state = kxIsolatedState;
        component.PropagateState(kxFluidDomain, state, -1, 1);
    }
    int n = 0;
    for (KxCOMObject& component : Components())
        component.ResetNodes(kxFluidDomain, n);
    for (KxCOMObject& component : Components())
        component.NumberNodes(kxFluidDomain, n);
    // A count the matrix cannot hold gives no variables; the equations then never match and the
    // network is renumbered at the next cycle.
    if (n < 0 || n > kMaxVariables) n = 0;
    m_x.assign(static_cast<size_t>(n), 0.0);
    KxComArrayFree(m_residualRecord);
    if (n > 0) {
        m_residualRecord.data = static_cast<double*>(CoTaskMemAlloc(sizeof(double) * static_cast<size_t>(n)));
        if (!m_residualRecord.data) throw new KxException(KxException::outOfMemory);
    }
    // A new numbering is a new pattern of equations.
    m_solver.Reset();
    m_flags = kxSolve;
}

bool KxSCalcThreadFluid::Solve() {
    if (!(m_flags & kxSolve)) {
        if (m_converged) return true;
        m_flags |= kxSolve;
        return false;
    }
    m_counter.SetValue(0);
    m_converged = false;
    if (m_counter.GetValue() >= kStopIterations) {
        m_flags |= kxSolve;
        return false;
    }
    if (Newton()) return true;
    m_flags |= kxSolve;
    return false;
}

bool KxSCalcThreadFluid::Newton() {
    // Every regime switch of a component asks for one restart per cycle, and every component that
    // switches owns a variable: this leaves room for all of them, yet a component that keeps asking
    // cannot hold the worker (and a waiting Pause) for ever.
    const size_t maxRestarts = m_x.size() + 1;
    size_t restarts = 0;
    for (int iteration = 0;; ++iteration) {
        Evaluate(iteration);
        if (m_residual.size() != m_x.size()) {
            m_flags |= kxRebuild | kxSolve;
            return false;
        }
        // A system that cannot be solved gives no correction to apply.
        if (!SolveCorrection()) return false;
        m_x = KxVectorDifference(m_x, m_dx);
        switch (CheckCorrection()) {
        case Check::diverged:
            ResetVectors();
            m_flags = kxRebuild | kxSolve;
            return false;
        case Check::unconverged:
            CountIteration();
            break;
        case Check::converged:
            if (!RestartAsked()) {
                m_converged = true;
                break;
            }
            if (++restarts > maxRestarts) return false;
            m_counter.SetValue(0);
            break;
        }
        if (m_converged) return true;
        if (m_counter.GetValue() >= kMaxIterations) return false;
    }
}

void KxSCalcThreadFluid::Evaluate(int iteration) {
    m_jacobian.MakeSparse(static_cast<int>(m_x.size()));
    // Every component extends what the ones before it wrote, by the interfaces' in/out rule; the
    // block stays for the next iteration.
    m_residualRecord.count = 0;
    for (KxCOMObject& component : Components()) {
        // Each component gets its own copy: none can change what the next one is told.
        int number = iteration;
        component.Evaluate(kxFluidDomain, m_x, &m_jacobian, m_residualRecord, &number);
    }
    m_residual.FromComArray(m_residualRecord);
}

bool KxSCalcThreadFluid::SolveCorrection() {
    const int n = static_cast<int>(m_x.size());
    if (n == 0) {
        m_dx.clear();
        return true;
    }
    if (m_jacobian.GetRows() != n || m_jacobian.GetColumns() != n) return false;
    const bool solved = m_solver.Solve(m_jacobian, m_residual, m_dx);
    if (m_crossCheck) CrossCheck(solved);
    return solved;
}

void KxSCalcThreadFluid::CrossCheck(bool solved) const {
    // A matrix holding a non-number has no numeric solution either way.
    if (solved && std::any_of(m_dx.begin(), m_dx.end(), [](double v) { return std::isnan(v); })) return;
    KxMatrix dense;
    m_jacobian.CopyTo(dense);
    KxVector right = m_residual;
    KxVector reference;
    const bool refSolved = KxGaussSolve(dense, right, reference);
    double largest = 0.0;
    double difference = 0.0;
    if (solved && refSolved) {
        for (size_t j = 0; j < reference.size(); ++j) {
            largest = std::max(largest, std::fabs(reference[j]));
            difference = std::max(difference, std::fabs(m_dx[j] - reference[j]));
        }
    }
    const bool agree = solved == refSolved && (!solved || difference <= 1e-9 * largest);
    if (agree) return;
    std::fprintf(stderr, "fluid cross-check: sparse %s, dense %s, difference %g of %g (%zu variables)\n",
                 solved ? "solved" : "refused", refSolved ? "solved" : "refused", difference, largest,
                 m_x.size());
    std::abort();
}

KxSCalcThreadFluid::Check KxSCalcThreadFluid::CheckCorrection() const {
    for (size_t j = 0; j < m_dx.size(); ++j) {
        const double x = m_x[j];
        const double dx = std::fabs(m_dx[j]);
        if (std::isnan(x) || std::fabs(x) > kDivergence) return Check::diverged;
        if (kRelativeTolerance * std::fabs(x) < dx && !(dx < kAbsoluteTolerance)) return Check::unconverged;
    }
    return Check::converged;
}

bool KxSCalcThreadFluid::RestartAsked() {
    int restart = 0;
    for (KxCOMObject& component : Components()) {
        component.CheckSolution(kxFluidDomain, m_x, 0, restart);
        if (restart != 0) return true;
    }
    return false;
}

void KxSCalcThreadFluid::ResetVectors() {
    m_x.SetZero();
    m_dx.SetZero();
    m_residual.SetZero();
}

void KxSCalcThreadFluid::CountIteration() {
    // Under one hold of the lock, so that a stop written meanwhile is not overwritten.
    m_counter.Lock();
    m_counter.SetValue(m_counter.GetValue() + 1);
    m_counter.Unlock();
}

void KxSCalcThreadFluid::Integrate() {
    const double now = static_cast<double>(Now());
    const double elapsed = std::max(0.0, now - m_lastTick);
    double dt = elapsed;
    for (KxCOMObject& component : Components())
        component.AdjustTimeStep(kxFluidDomain, m_x, dt);
    dt = BoundedStep(dt, elapsed);
    // The clock advances by the step taken, so time a component withheld is made up later.
    m_lastTick += dt;
    m_flags = 0;
    for (KxCOMObject& component : Components())
        component.Integrate(kxFluidDomain, m_x, dt, m_flags, m_changed);
}

void KxSCalcThreadFluid::UpdateStates() {
    m_flags |= kxStatePass;
    for (int pass = 0; (m_flags & kxStatePass) && pass < kMaxStatePasses; ++pass) {
        m_flags &= ~kxStatePass;
        // The proxy adds each component's answer to the flag, so one that writes "unchanged" cannot
        // wipe out a change reported before it.
        for (KxCOMObject& component : Components())
            component.UpdateStates(kxStateUpdateCode, m_flags, m_changed);
    }
}
