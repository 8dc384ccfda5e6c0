// The task allocator: blocks that cross an interface are allocated by one side and freed by the
// other, so both sides must use this one allocator of the process.
#pragma once

#include "platform/types.h"

PF_API void* CoTaskMemAlloc(size_t bytes);
PF_API void* CoTaskMemRealloc(void* block, size_t bytes);
PF_API void CoTaskMemFree(void* block);

namespace pf {
// Blocks currently allocated through the task allocator; lets tests prove that ownership rules hold.
PF_API long TaskMemOutstanding();
// The bytes a task-memory block can hold, at least what it was allocated with; 0 for null. Lets a
// callee extend an in/out record in place while its block has room.
PF_API size_t TaskMemSize(const void* block);
} // namespace pf
