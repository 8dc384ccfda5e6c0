/*
 * A thread that reads the count after an increment also sees the writes made before it.
 */
#include "platform/changecount.h"

#include <atomic>

namespace pf {

namespace {
std::atomic<uint64_t> g_changes{0};
} // namespace

uint64_t SharedChangeCount() {
    return g_changes.load(std::memory_order_acquire);
}

void CountSharedChange() {
    g_changes.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace pf
