/*
 * Writers post to every reader's copy and Collect empties just one, so GetValue and Peek, which
 * merge the copies, keep showing a bit until the last reader has taken it.
 */
#include "framework/equipment/KxModificationFlags.h"

// Takes no lock itself: callers must already hold m_lock, which is not recursive and must not be
// taken again here.
unsigned KxModificationFlags::Union() const {
    unsigned bits = 0;
    for (unsigned pending : m_pending)
        bits |= pending;
    return bits;
}

unsigned KxModificationFlags::GetValue() const {
    std::lock_guard guard(m_lock);
    return Union();
}

unsigned KxModificationFlags::SetValue(unsigned bits) {
    std::lock_guard guard(m_lock);
    m_pending.fill(bits);
    return bits;
}

unsigned KxModificationFlags::OrValue(unsigned bits) {
    std::lock_guard guard(m_lock);
    for (unsigned& pending : m_pending)
        pending |= bits;
    return Union();
}

void KxModificationFlags::SetStateChanged() {
    std::lock_guard guard(m_lock);
    m_stateChanged.fill(true);
}

bool KxModificationFlags::IsStateChanged() const {
    std::lock_guard guard(m_lock);
    for (bool changed : m_stateChanged)
        if (changed) return true;
    return false;
}

void KxModificationFlags::Collect(Reader reader, int& flags, bool& changed) {
    std::lock_guard guard(m_lock);
    // After OrValue(3) on empty copies, a fluid Collect adds 3 to flags while the other two copies
    // still hold 3.
    flags |= static_cast<int>(m_pending[reader]);
    changed = changed || m_stateChanged[reader];
    m_pending[reader] = 0;
    m_stateChanged[reader] = false;
}

void KxModificationFlags::Peek(int& flags, bool& changed) const {
    std::lock_guard guard(m_lock);
    flags |= static_cast<int>(Union());
    for (bool mark : m_stateChanged)
        changed = changed || mark;
}
