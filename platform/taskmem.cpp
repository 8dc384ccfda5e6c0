/*
 * Wraps malloc and free with an atomic count of the blocks still held.
 */
#include "platform/taskmem.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

namespace {
std::atomic<long> g_outstanding{0};
}

void* CoTaskMemAlloc(size_t bytes) {
    // Asks for at least one byte, since malloc(0) may return null, which callers would take for
    // failure.
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) ++g_outstanding;
    return p;
}

void* CoTaskMemRealloc(void* block, size_t bytes) {
    if (!block) return CoTaskMemAlloc(bytes);
    if (bytes == 0) {
        CoTaskMemFree(block);
        return nullptr;
    }
    // One block replaces another, so the count stands; on failure the old block stays valid and
    // still needs freeing.
    return std::realloc(block, bytes);
}

void CoTaskMemFree(void* block) {
    if (!block) return;
    --g_outstanding;
    std::free(block);
}

long pf::TaskMemOutstanding() {
    return g_outstanding.load();
}

size_t pf::TaskMemSize(const void* block) {
    return block ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
