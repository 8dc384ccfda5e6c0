// One value guarded by its own recursive lock: modification flags, redraw flags, switch states and
// knob settings written by the calculator's workers and read by the user interface.
#pragma once

#include <concepts>
#include <mutex>

template <class T> class KxCriticalVariable {
public:
    KxCriticalVariable() = default;
    explicit KxCriticalVariable(T value) : m_value(value) {}
    KxCriticalVariable(const KxCriticalVariable&) = delete;
    KxCriticalVariable& operator=(const KxCriticalVariable&) = delete;

    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }

    T GetValue() const {
        std::lock_guard guard(m_lock);
        return m_value;
    }

    T SetValue(T value) {
        std::lock_guard guard(m_lock);
        m_value = value;
        return m_value;
    }

    // Read and write under one lock, so concurrent ORs never lose bits.
    T OrValue(T bits) requires std::unsigned_integral<T> {
        std::lock_guard guard(m_lock);
        m_value |= bits;
        return m_value;
    }

private:
    mutable std::recursive_mutex m_lock;
    T m_value{};
};
