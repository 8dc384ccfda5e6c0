// The part of a class object that every server writes alike: it answers IUnknown and IClassFactory,
// and checks CreateInstance's arguments before its class makes the object.
#pragma once

#include "platform/com.h"

namespace pf {

// Derived gives AddRef, Release and LockServer (how its class object lives and what keeps its
// server loaded) and, public,
//   HRESULT Make(IUnknown* outer, REFIID iid, void** object);
// which makes an object and answers iid from it; it is called with *object null and outer accepted.
// A class that takes an outer object for some interfaces hides Aggregates; one that answers another
// code for a missing out-pointer hides kNoOutput.
template <class Derived> class ClassFactory : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (!object) return Derived::kNoOutput;
        *object = nullptr;
        if (outer && !Derived::Aggregates(iid)) return CLASS_E_NOAGGREGATION;
        return static_cast<Derived*>(this)->Make(outer, iid, object);
    }

    static constexpr HRESULT kNoOutput = E_POINTER;
    static bool Aggregates(REFIID) { return false; }

protected:
    // A new object's answer: its iid interface into object, and the maker's own reference released
    // (through the interface it was made as), so that only the caller's remains.
    template <class Unknown> static HRESULT Answer(Unknown* created, REFIID iid, void** object) {
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
};

} // namespace pf
