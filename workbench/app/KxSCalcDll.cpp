/*
 * Holds the COM references to the calculator server and passes calls on to it. The constructor
 * binds everything or throws, so a constructed object has all its interfaces. Each call goes
 * through the interface that declares it, and Release drops whatever references are held.
 */
#include "workbench/app/KxSCalcDll.h"

#include "framework/core/KxException.h"
#include "platform/taskmem.h"

#include <algorithm>

namespace {
// The exception is thrown as a pointer, so a handler must catch KxException*.
[[noreturn]] void ServerMissing() {
    throw new KxException(KxException::serverMissing);
}

// The returned pointer carries a reference that the caller must release.
template <class I> I* Query(IUnknown* server, REFIID iid) {
    void* pointer = nullptr;
    if (FAILED(server->QueryInterface(iid, &pointer))) return nullptr;
    return static_cast<I*>(pointer);
}

// Clearing the pointer makes a second release harmless.
template <class I> void ReleaseOne(I*& pointer) {
    if (pointer) pointer->Release();
    pointer = nullptr;
}
} // namespace

KxSCalcDll::KxSCalcDll() {
    try {
        // No destructor runs for an object whose constructor throws, so the references Bind
        // already took are released here.
        Bind();
    } catch (...) {
        Release();
        throw;
    }
}

KxSCalcDll::~KxSCalcDll() {
    Release();
}

void KxSCalcDll::Bind() {
    // Each result goes straight into its member, so a failure at any step leaves Release able to
    // drop the earlier ones.
    if (FAILED(CLSIDFromProgID(kKxComSCalcProgId, &m_clsid))) ServerMissing();
    if (FAILED(CoGetClassObject(m_clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&m_factory))))
        ServerMissing();
    if (FAILED(m_factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&m_server))))
        ServerMissing();
    m_calc = Query<ISCalc>(m_server, IID_ISCalc);
    if (!m_calc) ServerMissing();
    m_calc2 = Query<ISCalc2>(m_server, IID_ISCalc2);
    if (!m_calc2) ServerMissing();
    m_network = Query<IACNetwork>(m_server, IID_IACNetwork);
    if (!m_network) ServerMissing();
}

void KxSCalcDll::Release() {
    // The server goes with its last reference, which stops and joins the workers.
    ReleaseOne(m_calc);
    ReleaseOne(m_calc2);
    ReleaseOne(m_network);
    ReleaseOne(m_server);
    ReleaseOne(m_factory);
}

void KxSCalcDll::SetNotifyWindow(pf::ReceiverId window) {
    if (m_calc) m_calc->SetNotifyWindow(window);
}

void KxSCalcDll::Pause() {
    if (m_calc) m_calc->Pause();
}

void KxSCalcDll::Resume() {
    if (m_calc) m_calc->Resume();
}

void KxSCalcDll::SetAlwaysNotify(LONG always) {
    if (m_calc2) m_calc2->SetAlwaysNotify(always);
}

void KxSCalcDll::SetACNetwork(LONG index) {
    if (m_network) m_network->SetACNetwork(index);
}

void KxSCalcDll::SetComponents(const std::vector<KxCOMObject>& components,
                               const std::vector<IUnknown*>& extra) {
    if (!m_calc) return;
    const size_t count = components.size() + extra.size();
    IUnknown** array = nullptr;
    // With nothing to pass, the calculator gets a count of 0 and a null array.
    if (count > 0) {
        array = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * count));
        if (!array) throw new KxException(KxException::outOfMemory);
        for (size_t i = 0; i < components.size(); ++i)
            array[i] = components[i].GetUnknown();
        // The extra pointers follow the components: with 3 components and 2 extras they take
        // places 3 and 4.
        std::copy(extra.begin(), extra.end(), array + components.size());
    }
    m_calc->SetComponents(static_cast<LONG>(count), array);
    // The array lives only for the call above; freeing a null one does nothing.
    CoTaskMemFree(array);
}
