/*
 * Obtains an object from COM, new or already running, and keeps its one reference until
 * destruction. A failure at any step leaves m_unknown null, and Query then answers null.
 */
#include "framework/com/KxCoObject.h"

KxCoObject::KxCoObject(REFCLSID clsid, DWORD context) {
    if (FAILED(CoCreateInstance(clsid, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&m_unknown))))
        m_unknown = nullptr;
}

KxCoObject::KxCoObject(const char* progId, int active) {
    CLSID clsid{};
    // Returning here leaves the holder empty, as m_unknown starts null.
    if (!progId || FAILED(CLSIDFromProgID(progId, &clsid))) return;
    const HRESULT result = active ? GetActiveObject(clsid, nullptr, &m_unknown)
                                  : CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                                     reinterpret_cast<void**>(&m_unknown));
    if (FAILED(result)) m_unknown = nullptr;
}

KxCoObject::~KxCoObject() {
    if (m_unknown) m_unknown->Release();
}

void* KxCoObject::Query(REFIID iid) const {
    void* pointer = nullptr;
    if (!m_unknown || FAILED(m_unknown->QueryInterface(iid, &pointer))) return nullptr;
    return pointer;
}

BOOL IsObjectActive(const char* progId) {
    CLSID clsid{};
    if (!progId || FAILED(CLSIDFromProgID(progId, &clsid))) return FALSE;
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return FALSE;
    // GetActiveObject handed over a reference; without this release the test itself would keep the
    // object alive.
    running->Release();
    return TRUE;
}
