// GoogleTest's printer of a component proxy: it takes and drops a reference to read the count, which
// no module needs, so it lives with the tests.
#include "framework/com/KxCOMObject.h"

#include <algorithm>
#include <ostream>

void PrintTo(const KxCOMObject& proxy, std::ostream* out) {
    IUnknown* identity = proxy.GetUnknown();
    const auto answered = std::count_if(proxy.m_slots.begin(), proxy.m_slots.end(),
                                        [](IUnknown* pointer) { return pointer != nullptr; });
    if (answered == 0) {
        *out << "KxCOMObject (empty" << (proxy.m_weak ? ", weak)" : ")");
        return;
    }
    *out << "KxCOMObject \"" << proxy.m_name << "\" at " << static_cast<const void*>(identity) << ", "
         << (proxy.m_weak ? "weak" : "owning") << ", " << answered << " interface pointers";
    if (!proxy.m_weak) {
        // The count Release gives back after a reference of our own, which the proxy's keep above 0.
        IUnknown* held = *std::find_if(proxy.m_slots.begin(), proxy.m_slots.end(),
                                       [](IUnknown* pointer) { return pointer != nullptr; });
        held->AddRef();
        *out << ", " << held->Release() << " references";
    }
}
