/*
 * Hands the block to CoTaskMemFree, which ignores null, so callers need no check of their own.
 */
#include "framework/core/KxFreeTaskMem.h"

#include "platform/taskmem.h"

BOOL KxFreeTaskMem(void* block) {
    CoTaskMemFree(block);
    return TRUE;
}
