#pragma once

#include "platform/types.h"

// Frees a task-memory block (null is allowed); always TRUE.
BOOL KxFreeTaskMem(void* block);
