// An array with its own recursive lock, entered from the user interface and the calculator's
// workers. A walk reads the count under the lock and fetches each element with GetAt. Storage is
// any random-access sequence of TYPE: a vector by default, a deque where elements leave from the
// front.
#pragma once

#include "platform/exceptions.h"

#include <cstddef>
#include <mutex>
#include <vector>

template <class TYPE, class Storage = std::vector<TYPE>> class KxCriticalArray : public Storage {
public:
    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }

    // Copies element index into element under the lock; an index outside the array throws
    // pf::InvalidArgException after the lock is released.
    void GetAt(TYPE& element, ptrdiff_t index) const {
        {
            std::lock_guard guard(m_lock);
            if (index >= 0 && static_cast<size_t>(index) < this->size()) {
                element = (*this)[static_cast<size_t>(index)];
                return;
            }
        }
        throw pf::InvalidArgException();
    }

private:
    mutable std::recursive_mutex m_lock;
};
