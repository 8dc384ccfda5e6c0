// A count of changes shared by the whole process. Every module links its own copy of the framework,
// so an answer one module keeps from the state of others (a line's state, asked along the links
// through other modules' equipment) needs a count they all share: whatever may change such an
// answer counts a change, and a kept answer holds while the count has not moved.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace pf {

// Read it before gathering an answer and keep it with the answer: a change made while the answer
// was gathered moves it past the kept value.
PF_API uint64_t SharedChangeCount();
PF_API void CountSharedChange();

} // namespace pf
