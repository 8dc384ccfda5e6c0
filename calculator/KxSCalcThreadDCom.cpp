/*
 * Does one cycle of discrete control: it collects changes, merges the components' step requests
 * into one record, hands that record out, and repeats iteration passes until nothing changes or
 * the allowance is spent. The record outlives the cycle, because the next negotiation starts from
 * its base step.
 */
#include "calculator/KxSCalcThreadDCom.h"

#include <algorithm>
#include <cmath>

namespace {

// What the record holds before the components raise it, at every cycle.
constexpr double kResetStep = 1e-6;
constexpr double kResetSpan = 100.0;
constexpr int kResetLevel = 40;
constexpr int kResetCount = 10;

// Bounds of the base step when no component asked for a step, and of the cycle count.
constexpr double kMinBaseStep = 0.001;
constexpr double kMaxBaseStep = 1.0;
constexpr double kMinCount = 10;
constexpr double kMaxCount = 1e4;

// Iteration passes allowed per cycle: more in mode 2.
constexpr int kIterativeMode = 2;
constexpr int kIterativePasses = 8;
constexpr int kPasses = 2;

// Keeps the maxima apart from the shared record, so a component that writes a smaller value cannot
// undo an earlier, larger request.
struct Largest {
    double step = 0;
    double span = 0;
    int level = 0;
    int count = 0;

    void Take(const KxDComGlobalState& state) {
        step = std::max(step, state.GetStep());
        span = std::max(span, state.GetSpan());
        level = std::max(level, state.GetLevel());
        count = std::max(count, state.count);
    }
};

} // namespace

KxSCalcThreadDCom::KxSCalcThreadDCom(KxComponentList* components, KxSCalcClock clock)
    : KxSCalcThread(components, std::move(clock)) {}

KxSCalcThreadDCom::~KxSCalcThreadDCom() {
    Stop();
}

void KxSCalcThreadDCom::Cycle() {
    for (KxCOMObject& component : Components())
        component.CollectChanges(kxDiscreteControlCode, m_flags, m_changed);
    // Finished before the first SetStepState, so that no component is handed a half-merged record.
    Negotiate();
    for (KxCOMObject& component : Components())
        component.SetStepState(m_state);
    if (m_flags & kxDiscretePass) Iterate();
}

void KxSCalcThreadDCom::ResetRequests() {
    m_state.SetStep(kResetStep);
    m_state.SetBaseStep(kResetStep);
    m_state.SetSpan(kResetSpan);
    m_state.SetLevel(kResetLevel);
    m_state.count = kResetCount;
    m_state.SetOption(0);
}

void KxSCalcThreadDCom::Negotiate() {
    // Must be read first: ResetRequests overwrites the base step.
    const double previousBase = m_state.GetBaseStep();
    ResetRequests();
    Largest largest;
    for (KxCOMObject& component : Components()) {
        component.GetStepRequest(m_state);
        largest.Take(m_state);
    }
    // A count of 50 with a previous base of 0.5 gives 1000 / 50 * 0.5 = 10. A count of 0 would
    // divide by zero, so the old base stands.
    double base = largest.count != 0 ? 1000.0 / largest.count * previousBase : previousBase;
    double count = largest.count;
    double step = largest.step;
    // The reset value as maximum means that no component asked for a larger step. The step then
    // follows the base: 10 is clamped to 1 and both become 1.
    if (largest.step == kResetStep) {
        base = std::clamp(base, kMinBaseStep, kMaxBaseStep);
        step = base;
    } else if (largest.step < base) {
        // A step of 0.25 under a base of 10 gives a count of 25, and the base drops to 0.25. A
        // step at or above the base leaves base and count as they are.
        count = std::ceil(largest.step * 1000.0 / base);
        base = largest.step;
    }
    m_state.SetStep(step);
    m_state.SetLevel(largest.level);
    // Clamped while still a double, so the conversion to int stays in range; a count of 3 becomes
    // 10.
    m_state.count = static_cast<int>(std::clamp(count, kMinCount, kMaxCount));
    m_state.SetBaseStep(base);
    m_state.SetSpan(largest.span);
}

void KxSCalcThreadDCom::Iterate() {
    m_flags &= ~kxDiscretePass;
    const int allowed = m_state.mode == kIterativeMode ? kIterativePasses : kPasses;
    for (int passes = 0;; ++passes) {
        // Tested before each pass: with an allowance of 2, two passes run and the third entry
        // stops. The flag set here makes the next cycle iterate even if no component reports a new
        // change.
        if (passes >= allowed) {
            // Still changing: go on at the next cycle.
            m_flags |= kxDiscretePass;
            return;
        }
        // Starts at 0 for each pass and is shared by all components, so the loop ends only after a
        // whole pass that leaves it 0.
        int changed = 0;
        for (KxCOMObject& component : Components())
            component.Iterate(changed);
        if (changed == 0) return;
    }
}
