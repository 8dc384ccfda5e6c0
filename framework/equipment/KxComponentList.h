// Walks over a locked list of component proxies (children, weak links) without holding its lock
// during any call: each element is copied out under the lock, the lock is released, and the copy is
// called. A copy is also what releases a removed element, outside the lock, since a last release may
// destroy the component.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/equipment/KxEquipment.h"

using KxComponentList = KxEquipment::ComponentList;

// Holds the list's lock for one access.
class KxListLock {
public:
    explicit KxListLock(const KxComponentList& list) : m_list(list) { m_list.Lock(); }
    ~KxListLock() { m_list.Unlock(); }
    KxListLock(const KxListLock&) = delete;
    KxListLock& operator=(const KxListLock&) = delete;

private:
    const KxComponentList& m_list;
};

inline size_t CountOf(const KxComponentList& list) {
    KxListLock lock(list);
    return list.size();
}

// False, and component untouched, when index is past the end.
inline bool CopyAt(const KxComponentList& list, size_t index, KxCOMObject& component) {
    KxListLock lock(list);
    if (index >= list.size()) return false;
    component = list[index];
    return true;
}

// visit(component, index) → bool: false stops the walk. The count is read again after every element,
// so elements added or removed meanwhile are seen.
template <class Visit> void ForEachComponent(const KxComponentList& list, Visit&& visit) {
    KxCOMObject component;
    for (size_t index = 0; CopyAt(list, index, component); ++index)
        if (!visit(component, index)) return;
}

// The same from the last element to the first, the count read once before the walk.
template <class Visit> void ForEachComponentBackwards(const KxComponentList& list, Visit&& visit) {
    KxCOMObject component;
    for (size_t index = CountOf(list); index-- > 0;)
        if (CopyAt(list, index, component) && !visit(component, index)) return;
}

// Removes the first element equal to component; false when there is none.
inline bool RemoveFirst(KxComponentList& list, const KxCOMObject& component) {
    KxCOMObject removed;
    KxListLock lock(list);
    for (auto element = list.begin(); element != list.end(); ++element) {
        if (*element != component) continue;
        removed = *element;
        list.erase(element);
        return true;
    }
    return false;
}
