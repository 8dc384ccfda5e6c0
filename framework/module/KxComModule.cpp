/*
 * Runs the life of one equipment module, from loading through handing out its class factory to
 * unloading, and writes or removes its registry entries. The constructor stores the module object
 * in g_module, through which the registration functions reach it. Factory references and
 * outstanding server locks both feed the KxModuleLock count, and CanUnloadNow answers from that
 * count alone. Registration writes the class keys first, because the category step finds the class
 * through its ProgID; removal therefore clears the category before those keys.
 */
#include "framework/module/KxComModule.h"

#include "framework/com/KxCoObject.h"
#include "framework/com/KxInterface.h"
#include "framework/com/KxModuleLock.h"
#include "framework/core/KxException.h"
#include "framework/module/KxUtilities.h"
#include "platform/categories.h"
#include "platform/comregister.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/taskmem.h"

#include <new>

UINT kxWndShowMessage = 0;
UINT kxTranslateMessage = 0;
UINT kxRefreshMessage = 0;

namespace {

// The module's class factory, for registration: one per module.
const KxComModule* g_module = nullptr;

constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components\\";

using KxCatRegister = KxInterface<ICatRegister, IID_ICatRegister>;

// An existing key is opened rather than refused, so registering a second time succeeds. The key's
// presence is the entry; no value is written here.
BOOL CreateCatalogueKey(const std::string& name) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kCatalogueKey + name).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

// Removes the equipment-module mark of the class registered under name, then the class's
// "Implemented Categories" key; TRUE only when that key is gone.
BOOL UnregisterCategory(const char* name) {
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    KxCatRegister categories(manager);
    CLSID clsid{};
    // The ProgID must still be in the registry at this point, so this has to run before the class
    // keys are removed.
    if (FAILED(CLSIDFromProgID(name, &clsid))) return FALSE;
    if (FAILED(categories->UnRegisterClassImplCategories(clsid, 1, &CATID_EquipmentModule))) return FALSE;
    char text[200];
    if (!ClsidToText(clsid, text, sizeof text)) return FALSE;
    const std::string marks = std::string("CLSID\\") + text + "\\Implemented Categories";
    // RegDeleteKeyA refuses a key that has subkeys, so a class still marked with another category
    // gives FALSE here.
    return RegDeleteKeyA(HKEY_CLASSES_ROOT, marks.c_str()) == ERROR_SUCCESS ? TRUE : FALSE;
}

// Registration runs in programs that only load the module for it: nothing may escape.
template <class Body> HRESULT Registration(Body&& body) noexcept {
    try {
        return body() ? S_OK : E_FAIL;
    } catch (KxException* exception) {
        exception->Delete();
    } catch (...) {
    }
    return E_FAIL;
}

} // namespace

// A FALSE or an exception from InitInstance does not stop the module from loading; it leaves
// m_initialized false, and GetClassObject then refuses every request. The app object is held by
// reference, so it must be constructed before this object and outlive it.
KxComModule::KxComModule(const char* name, REFCLSID clsid, const char* helpFiles, KxApp& app,
                         ObjectFactory createObject)
    : m_name(name), m_clsid(clsid), m_helpFiles(helpFiles), m_app(app), m_factory(createObject) {
    kxWndShowMessage = RegisterWindowMessageA("KX_WNDSHOW");
    kxTranslateMessage = RegisterWindowMessageA("KX_TRANSLATE");
    kxRefreshMessage = RegisterWindowMessageA("KX_REFRESH");
    g_module = this;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        m_initialized = m_app.InitInstance() != FALSE;
    } catch (...) {
        m_initialized = false;
    }
}

KxComModule::~KxComModule() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        // An exception leaving a destructor would end the process, so whatever ExitInstance throws
        // stops here.
        m_app.ExitInstance();
    } catch (...) {
    }
    g_module = nullptr;
}

HRESULT KxComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != m_clsid || !m_initialized) return CLASS_E_CLASSNOTAVAILABLE;
    return m_factory.QueryInterface(iid, object);
}

HRESULT KxComModule::CanUnloadNow() const {
    return KxModuleLock::GetCount() == 0 ? S_OK : S_FALSE;
}

HRESULT KxComModule::RegisterServer() const {
    return Registration([&] { return RegisterComponentServer(m_name.c_str()); });
}

HRESULT KxComModule::UnregisterServer() const {
    return Registration([&] { return UnregisterComponentServer(m_name.c_str()); });
}

BOOL KxComModule::UpdateRegistry() const {
    const std::string path = pf::ModulePathOf(this);
    if (path.empty()) return FALSE;
    return SUCCEEDED(pf::RegisterInprocServer(m_clsid, m_name.c_str(), m_name.c_str(), path.c_str())) ? TRUE
                                                                                                      : FALSE;
}

BOOL KxComModule::UnregisterClass() const {
    LPOLESTR progId = nullptr;
    // The ProgID is read back from the registry, so an unregistered class gives FALSE. The string
    // belongs to this method and is freed only after the removal has used it.
    if (FAILED(ProgIDFromCLSID(m_clsid, &progId))) return FALSE;
    const HRESULT result = pf::UnregisterInprocServer(m_clsid, progId);
    CoTaskMemFree(progId);
    return SUCCEEDED(result) ? TRUE : FALSE;
}

// The factory lives as long as the module; a client's reference only keeps the module loaded.
ULONG KxComModule::Factory::AddRef() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    KxModuleLock::Lock();
    return static_cast<ULONG>(++m_references);
}

ULONG KxComModule::Factory::Release() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Gives back the module lock its AddRef took. A count of zero deletes nothing, because the
    // factory is a member of the module object.
    KxModuleLock::Unlock();
    return static_cast<ULONG>(--m_references);
}

HRESULT KxComModule::Factory::Make(IUnknown*, REFIID iid, void** object) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return Answer(m_createObject(), iid, object);
    } catch (const std::bad_alloc&) {
        // Lack of memory keeps its own result code; the handlers below turn other failures into
        // E_FAIL. KxException is caught by pointer, so its handler must delete it.
        return E_OUTOFMEMORY;
    } catch (KxException* exception) {
        exception->Delete();
    } catch (...) {
    }
    return E_FAIL;
}

// An unlock without a lock does nothing, so a careless client cannot unload a module in use.
HRESULT KxComModule::Factory::LockServer(BOOL lock) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (lock) {
        ++m_serverLocks;
        KxModuleLock::Lock();
        return S_OK;
    }
    // The count is lowered only if it is still the value just read; a failed exchange reloads
    // locks and the test runs again. With one lock left and two unlocks racing, one changes 1 to 0
    // and releases the module lock, while the other sees 0 and leaves. A plain decrement could
    // reach -1 and release a lock that a living object holds.
    long locks = m_serverLocks.load();
    while (locks > 0)
        if (m_serverLocks.compare_exchange_weak(locks, locks - 1)) {
            KxModuleLock::Unlock();
            break;
        }
    return S_OK;
}

BOOL RegisterComponentServer(const char* name) {
    // The class keys take the module's own name, while the catalogue key and the ProgID lookup use
    // the argument, so callers must pass the module's name.
    if (!name || !g_module || !g_module->UpdateRegistry()) return FALSE;
    if (!CreateCatalogueKey(name)) return FALSE;
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    KxCatRegister categories(manager);
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(name, &clsid)))
        categories->RegisterClassImplCategories(clsid, 1, &CATID_EquipmentModule);
    return TRUE;
}

BOOL UnregisterComponentServer(const char* name) {
    if (!name || !g_module) return FALSE;
    // The order matters: the category step needs the ProgID that UnregisterClass removes. If the
    // category step fails, the class keys and the catalogue key stay in place.
    if (!UnregisterCategory(name) || !g_module->UnregisterClass()) return FALSE;
    return RegDeleteKeyA(HKEY_LOCAL_MACHINE, (kCatalogueKey + std::string(name)).c_str()) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}
