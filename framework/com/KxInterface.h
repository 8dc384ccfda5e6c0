// Holders of one interface pointer, released on destruction. KxInterface takes the interface from
// an object holder and insists on it.
#pragma once

#include "framework/com/KxCoObject.h"
#include "framework/core/KxException.h"

template <class I, const IID& iid> class KxInterfacePtr {
public:
    KxInterfacePtr() = default;
    ~KxInterfacePtr() {
        if (m_pointer) m_pointer->Release();
    }
    KxInterfacePtr(const KxInterfacePtr&) = delete;
    KxInterfacePtr& operator=(const KxInterfacePtr&) = delete;

    I* Get() const { return m_pointer; }
    I* operator->() const { return m_pointer; }

protected:
    I* m_pointer = nullptr;
};

template <class I, const IID& iid> class KxInterface : public KxInterfacePtr<I, iid> {
public:
    // An object that is missing or does not answer the interface: KxException 18.
    explicit KxInterface(const KxCoObjectBase& object) {
        this->m_pointer = static_cast<I*>(object.Query(iid));
        if (!this->m_pointer) throw new KxException(KxException::interfaceMissing);
    }
};
