// The calculator's in-process server: one creatable class, KxComSCalc, answering ISCalc, ISCalc2
// and IACNetwork, its class factory, its self-registration and the module's four entry points.
#include "calculator/KxSCalc.h"
#include "contracts/KxSCalcInterfaces.h"
#include "framework/com/KxModuleLock.h"
#include "framework/core/KxException.h"
#include "platform/classfactory.h"
#include "platform/comregister.h"
#include "platform/moduleexports.h"
#include "platform/modulestate.h"
#include "platform/refcounted.h"
#include "platform/taskmem.h"

#include <atomic>
#include <memory>
#include <new>

namespace {

// Every method runs under the module's state; a KxException below it answers E_NOTIMPL, and nothing
// else escapes either.
template <class Body> HRESULT Call(Body&& body) noexcept {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        body();
        return S_OK;
    } catch (KxException* exception) {
        exception->Delete();
        return E_NOTIMPL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

class KxComSCalc final : public pf::RefCounted<KxComSCalc, ISCalc, ISCalc2, IACNetwork> {
public:
    KxComSCalc() : m_calc(std::make_unique<KxSCalc>()) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_ISCalc)
            *object = static_cast<ISCalc*>(this);
        else if (iid == IID_ISCalc2)
            *object = static_cast<ISCalc2*>(this);
        else if (iid == IID_IACNetwork)
            *object = static_cast<IACNetwork*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // The calculator goes in the module's state.
    static void Destroy(KxComSCalc* calc) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        delete calc;
    }

    HRESULT SetComponents(LONG count, IUnknown** components) override {
        if (count < 0) return E_INVALIDARG;
        if (count > 0 && !components) return E_POINTER;
        return Call([&] { m_calc->SetComponents(count, components); });
    }
    HRESULT SetNotifyWindow(pf::ReceiverId window) override {
        return Call([&] { m_calc->SetNotifyWindow(window); });
    }
    HRESULT StopIterations() override {
        return Call([&] { m_calc->StopIterations(); });
    }
    HRESULT Pause() override {
        return Call([&] { m_calc->Pause(); });
    }
    HRESULT Resume() override {
        return Call([&] { m_calc->Resume(); });
    }
    HRESULT SetAlwaysNotify(LONG always) override {
        return Call([&] { m_calc->SetAlwaysNotify(always); });
    }
    HRESULT SetACNetwork(LONG network) override {
        return Call([&] { m_calc->SetACNetwork(network); });
    }

private:
    // Declared before the calculator so that it goes after it: the module stays loaded until the
    // workers are joined.
    KxModuleLock m_moduleLock;
    std::unique_ptr<KxSCalc> m_calc;
};

class KxComSCalcFactory final : public pf::ClassFactory<KxComSCalcFactory> {
public:
    // A client's reference on the factory keeps the module loaded.
    ULONG AddRef() override {
        KxModuleLock::Lock();
        return static_cast<ULONG>(++m_references);
    }
    ULONG Release() override {
        const long references = --m_references;
        KxModuleLock::Unlock();
        return static_cast<ULONG>(references);
    }

    HRESULT Make(IUnknown*, REFIID iid, void** object) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        KxComSCalc* created = nullptr;
        const HRESULT made = Call([&] { created = new KxComSCalc; });
        if (FAILED(made)) return made;
        return Answer(created, iid, object);
    }

    HRESULT LockServer(BOOL lock) override {
        if (lock)
            KxModuleLock::Lock();
        else
            KxModuleLock::Unlock();
        return S_OK;
    }

private:
    std::atomic<long> m_references{0};
};

KxComSCalcFactory theFactory;

} // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_KxComSCalc) return CLASS_E_CLASSNOTAVAILABLE;
    return theFactory.QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() {
    return KxModuleLock::GetCount() == 0 ? S_OK : S_FALSE;
}

// The class keys only: the calculator is no equipment, so it has no catalogue entry and no category.
HRESULT DllRegisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const std::string path = pf::ModulePathOf(&theFactory);
    if (path.empty()) return SELFREG_E_CLASS;
    const HRESULT result =
        pf::RegisterInprocServer(CLSID_KxComSCalc, kKxComSCalcProgId, kKxComSCalcProgId, path.c_str());
    return SUCCEEDED(result) ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    LPOLESTR progId = nullptr;
    if (FAILED(ProgIDFromCLSID(CLSID_KxComSCalc, &progId))) return SELFREG_E_CLASS;
    const HRESULT result = pf::UnregisterInprocServer(CLSID_KxComSCalc, progId);
    CoTaskMemFree(progId);
    return SUCCEEDED(result) ? S_OK : SELFREG_E_CLASS;
}
