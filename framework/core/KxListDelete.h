// The components that are deleted together: an array of identity pointers in task memory, filled
// by a module and freed by the main program. The list holds no references; whoever fills it keeps
// the components alive, and its destructor frees nothing.
#pragma once

#include "platform/types.h"

struct IUnknown;

class KxListDelete {
public:
    // Appends the pointer unless it is listed already. Out of task memory: KxException 2, the list
    // unchanged.
    void AddUnique(IUnknown* component);

    IUnknown** GetData() const { return m_data; }
    void SetData(IUnknown** data) { m_data = data; }
    int GetCount() const { return m_count; }
    void SetCount(int count) { m_count = count; }
    // Frees the array and empties the list; returns the former count.
    int Release();

private:
    IUnknown** m_data = nullptr;
    int m_count = 0;
};
