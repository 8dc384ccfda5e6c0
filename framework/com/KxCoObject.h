// A minimal smart pointer on one object, and the test whether a class has a running object.
#pragma once

#include "platform/com.h"

// What an interface holder (KxInterface) asks its interface of.
class KxCoObjectBase {
public:
    // The interface asked for, with a reference for the caller; null when it is not answered or no
    // object is held.
    virtual void* Query(REFIID iid) const = 0;
    virtual ~KxCoObjectBase() = default;
};

// Holds one reference to an object for its whole life; stays empty when the object cannot be had.
class KxCoObject : public KxCoObjectBase {
public:
    KxCoObject() = default;
    // A new object of the class.
    KxCoObject(REFCLSID clsid, DWORD context);
    // The class registered under progId: its running object when active is non-zero, else a new
    // object.
    KxCoObject(const char* progId, int active);
    ~KxCoObject() override;
    KxCoObject(const KxCoObject&) = delete;
    KxCoObject& operator=(const KxCoObject&) = delete;

    void* Query(REFIID iid) const override;
    IUnknown* Get() const { return m_unknown; }

private:
    IUnknown* m_unknown = nullptr;
};

// 1 when progId names a registered class with a running object, else 0.
BOOL IsObjectActive(const char* progId);
