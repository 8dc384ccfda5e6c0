// The knob control library's entry points: class objects, unloading and self-registration of the
// control and its property page.
#include "controls/knob/KxBtnIds.h"
#include "controls/knob/KxBtnObject.h"
#include "platform/comregister.h"
#include "platform/moduleexports.h"
#include "platform/modulestate.h"

#include <string>

namespace {
// One table drives both registration and removal, so an entry added here is covered by
// DllRegisterServer and DllUnregisterServer alike. The class object itself is found separately,
// through KxBtnClassFactory.
struct ClassIdentity {
    const CLSID& clsid;
    const char* progId;
    UINT typeNameId;
};

const ClassIdentity kClasses[] = {
    {CLSID_KxBtnCtrl, kKxBtnCtrlProgId, IDS_KXBTN},
    {CLSID_KxBtnPropPage, kKxBtnPropPageProgId, IDS_KXBTN_PPG},
};
} // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!object) return E_POINTER;
    *object = nullptr;
    // The caller's pointer is already null here, so an unknown class leaves it null beside the
    // error code.
    IClassFactory* factory = KxBtnClassFactory(clsid);
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    return factory->QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() {
    return KxBtnCanUnload() ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pf::Guarded([] {
        // The function's own address picks out the module that contains it, so the path registered
        // is this library's and not the host program's.
        const std::string path = pf::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        for (const ClassIdentity& entry : kClasses) {
            std::string typeName;
            if (!pf::LoadString(entry.typeNameId, typeName)) return SELFREG_E_CLASS;
            // The first failure ends the loop; entries registered before it stay registered.
            if (FAILED(pf::RegisterInprocServer(entry.clsid, entry.progId, typeName.c_str(), path.c_str())))
                return SELFREG_E_CLASS;
        }
        return S_OK;
    });
}

HRESULT DllUnregisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pf::Guarded([] {
        // Removal also stops at the first failure, leaving later entries untouched.
        for (const ClassIdentity& entry : kClasses)
            if (FAILED(pf::UnregisterInprocServer(entry.clsid, entry.progId))) return SELFREG_E_CLASS;
        return S_OK;
    });
}
