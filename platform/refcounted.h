// The reference count most objects write alike: one atomic count, the object deleted with its last
// reference; and the QueryInterface of an object that answers one interface besides IUnknown.
#pragma once

#include "platform/com.h"

#include <atomic>

namespace pf {

// Derived is the most-derived class, Interfaces what it implements (AddRef and Release answer for
// all of them). Derived hides Destroy to do more around its deletion, as entering its module's state;
// a Derived with a private destructor befriends RefCounted.
template <class Derived, class... Interfaces> class RefCounted : public Interfaces... {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG refs = --m_refs;
        if (refs == 0) Derived::Destroy(static_cast<Derived*>(this));
        return refs;
    }

    static void Destroy(Derived* object) { delete object; }

private:
    std::atomic<ULONG> m_refs{1};
};

// An object with one interface: it answers IUnknown and kInterfaceId, both as Interface.
template <class Derived, class Interface, const IID& kInterfaceId>
class SingleInterface : public RefCounted<Derived, Interface> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != kInterfaceId) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
};

} // namespace pf
