/*
 * Counts live objects and server locks, and runs a replaceable quit action once both are zero.
 * Constructing and destroying a KxUnknown moves the object count without looking at the result;
 * the last Release and each unlock run the check afterwards. An object starts with one reference,
 * which belongs to its creator.
 */
#include "KxUnknown.h"

#include <QCoreApplication>

namespace {
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};

// Posted, so that the call that released the last object answers its client first.
void PostQuitToMainLoop() {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

std::function<void()>& QuitAction() {
    static std::function<void()> action = PostQuitToMainLoop;
    return action;
}
} // namespace

LONG KxObjectCount() {
    return g_objects;
}

LONG KxLockCount() {
    return g_locks;
}

void KxLockServer(bool lock) {
    if (lock) {
        ++g_locks;
        return;
    }
    --g_locks;
    KxQuitCheck();
}

void KxQuitCheck() {
    if (g_objects == 0 && g_locks == 0) KxQuit();
}

void KxSetQuitAction(std::function<void()> action) {
    // An empty function restores the default, so QuitAction never holds one that would throw when
    // called.
    QuitAction() = action ? std::move(action) : PostQuitToMainLoop;
}

void KxQuit() {
    QuitAction()();
}

KxUnknown::KxUnknown(IUnknown* outer) : m_outer(outer ? outer : this) {
    ++g_objects;
}

KxUnknown::~KxUnknown() {
    --g_objects;
}

HRESULT KxUnknown::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<INondelegatingUnknown*>(this);
    return S_OK;
}

ULONG KxUnknown::AddRef() {
    return static_cast<ULONG>(++m_refs);
}

ULONG KxUnknown::Release() {
    const LONG refs = --m_refs;
    if (refs != 0) return static_cast<ULONG>(refs);
    FinalRelease();
    delete this;
    // Uses no member, as the object is gone; its destructor has already lowered the count the
    // check reads.
    KxQuitCheck();
    return 0;
}

void KxUnknown::FinalRelease() {
    m_refs = 1;
}
