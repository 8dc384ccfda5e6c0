/*
 * Flattens the solver settings into one DCOMSTEP by position, so the values must follow the
 * struct's field order.
 */
#include "framework/core/KxDComGlobalState.h"

void KxDComGlobalState::ToRecord(DCOMSTEP* record) const {
    *record = DCOMSTEP{m_step, m_baseStep, m_span, m_level, count, m_option, mode};
}
