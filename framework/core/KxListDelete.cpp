/*
 * Grows and frees a task-memory array of component pointers without touching their reference
 * counts. AddUnique searches the whole array and enlarges the block by one element for a new
 * pointer; Release gives the block back.
 */
#include "framework/core/KxListDelete.h"

#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "platform/taskmem.h"

#include <algorithm>

void KxListDelete::AddUnique(IUnknown* component) {
    // The count may come from the other side of an interface.
    const int listed = m_data ? std::max(m_count, 0) : 0;
    if (std::find(m_data, m_data + listed, component) != m_data + listed) return;
    const size_t count = static_cast<size_t>(listed) + 1;
    auto* data = static_cast<IUnknown**>(CoTaskMemRealloc(m_data, count * sizeof(IUnknown*)));
    // A failed reallocation leaves the old block valid, so the members are changed only after this
    // check.
    if (!data) throw new KxException(KxException::outOfMemory);
    data[listed] = component;
    m_data = data;
    m_count = static_cast<int>(count);
}

int KxListDelete::Release() {
    const int count = m_count;
    KxFreeTaskMem(m_data);
    m_data = nullptr;
    m_count = 0;
    return count;
}
