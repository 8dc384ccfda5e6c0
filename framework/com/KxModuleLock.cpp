/*
 * Keeps the module's lock count in an atomic, so threads may lock concurrently.
 */
#include "framework/com/KxModuleLock.h"

#include <atomic>

namespace {
std::atomic<long> g_locks{0};
}

void KxModuleLock::Lock() {
    ++g_locks;
}

void KxModuleLock::Unlock() {
    --g_locks;
}

long KxModuleLock::GetCount() {
    return g_locks.load();
}
