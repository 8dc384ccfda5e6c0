// The object bookkeeping of the stopwatch's COM server: the count of live objects, the server lock
// count and the quit check they decide, the controlling unknown of an object and the inner objects
// that answer its interfaces for it. The counters change with interlocked operations, although all
// calls arrive on the user interface thread.
#pragma once

#include "platform/com.h"

#include <atomic>
#include <functional>
#include <stdexcept>

// The objects alive now, and the locks taken with IClassFactory::LockServer.
LONG KxObjectCount();
LONG KxLockCount();
void KxLockServer(bool lock);
// When no object is alive and no lock held, the program is told to end (the quit action).
void KxQuitCheck();
// What ending the program means; by default its main loop is told to quit. The application sets it
// once at start-up, tests set their own.
void KxSetQuitAction(std::function<void()> action);
void KxQuit();

// The non-delegating unknown of an object: its own QueryInterface, AddRef and Release, never
// forwarded. Every KxUnknown counts as one live object.
using INondelegatingUnknown = IUnknown;

class KxUnknown : public INondelegatingUnknown {
public:
    // outer: the unknown that aggregates this object; null for none (the object is its own outer).
    explicit KxUnknown(IUnknown* outer = nullptr);
    KxUnknown(const KxUnknown&) = delete;
    KxUnknown& operator=(const KxUnknown&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    // The last release runs FinalRelease, deletes the object and runs the quit check.
    ULONG Release() override;

protected:
    virtual ~KxUnknown();
    // The count goes back to 1, so that the destruction cannot re-enter Release.
    virtual void FinalRelease();

    std::atomic<LONG> m_refs{1};
    IUnknown* m_outer;
};

// One interface of an aggregating object: its IUnknown methods are the outer object's, to which it
// adds one reference when it is made (the outer object gives it back).
template <class Interface> class KxUnknownInner : public Interface {
public:
    explicit KxUnknownInner(IUnknown* outer) : m_outer(outer) {
        if (!outer) throw std::invalid_argument("Error : Not aggregating inner component !");
        outer->AddRef();
    }
    virtual ~KxUnknownInner() = default;
    KxUnknownInner(const KxUnknownInner&) = delete;
    KxUnknownInner& operator=(const KxUnknownInner&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return m_outer->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

protected:
    IUnknown* m_outer;
};
