// What every equipment module adds around its COM object: the single class factory (CLSID, ProgID =
// the module name), self-registration, the application object, the registered messages, and the four
// exported entry points. The power unit's module, for one, writes
//
//     KX_EQUIPMENT_MODULE(H414, KxH414, "{D5677BE0-7D6A-11D2-9E2F-000021B84552}", "Hydraulics")
//
// and so gets the module name "KxH414", the classes KxComH414 and KxH414App, and its exports. The
// equipment class is constructed with no owner and draw flags 1.
#pragma once

#include "framework/app/KxApp.h"
#include "framework/module/KxComBase.h"
#include "platform/categories.h"
#include "platform/classfactory.h"
#include "platform/moduleexports.h"

#include <atomic>
#include <string>

// Registered when the module is loaded; every module and program gets the same value for a name.
extern UINT kxWndShowMessage;   // "KX_WNDSHOW": show or hide with the first parameter as the command
extern UINT kxTranslateMessage; // "KX_TRANSLATE": the language changed
extern UINT kxRefreshMessage;   // "KX_REFRESH": redraw

class KxComModule {
public:
    using ObjectFactory = KxComBase* (*)();

    // Constructed when the module is loaded: registers the messages, then runs the application
    // object's InitInstance under the module's state. name is the module name, also the ProgID.
    KxComModule(const char* name, REFCLSID clsid, const char* helpFiles, KxApp& app,
                ObjectFactory createObject);
    // Runs the application object's ExitInstance.
    ~KxComModule();
    KxComModule(const KxComModule&) = delete;
    KxComModule& operator=(const KxComModule&) = delete;

    // Help-file names separated by ';' or ',', for the application base.
    const std::string& GetHelpFiles() const { return m_helpFiles; }

    // The entry points' answers.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    // S_OK when no object of the module lives and no client holds its factory or a server lock.
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;

    // The class keys of the module's class factory (ProgID, short and long type name: the model
    // name) and their removal.
    BOOL UpdateRegistry() const;
    BOOL UnregisterClass() const;

private:
    class Factory : public pf::ClassFactory<Factory> {
    public:
        explicit Factory(ObjectFactory createObject) : m_createObject(createObject) {}
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT LockServer(BOOL lock) override;
        HRESULT Make(IUnknown* outer, REFIID iid, void** object);

    private:
        ObjectFactory m_createObject;
        std::atomic<long> m_references{0};
        // LockServer(TRUE) calls not yet balanced.
        std::atomic<long> m_serverLocks{0};
    };

    const std::string m_name;
    const CLSID m_clsid;
    const std::string m_helpFiles;
    KxApp& m_app;
    Factory m_factory;
    bool m_initialized = false;
};

// Registers the module named name: class keys, the catalogue key
// HKEY_LOCAL_MACHINE "Software\Quandrel\Pexal\Components\<name>", and the equipment-module category.
// A category that cannot be marked does not make it fail; a missing categories manager raises
// KxException 18.
BOOL RegisterComponentServer(const char* name);
// Removes the category mark, the class keys and the catalogue key, stopping at the first failure.
BOOL UnregisterComponentServer(const char* name);

#define KX_EQUIPMENT_MODULE(Model, Equipment, ClsidText, HelpFiles)                                          \
    class KxCom##Model final : public KxComBase {                                                            \
    public:                                                                                                  \
        KxCom##Model() : KxComBase([]() -> KxEquipment* { return new Equipment(nullptr, 1); }) {}            \
    };                                                                                                       \
    KX_EQUIPMENT_MODULE_OBJECT(Model, ClsidText, HelpFiles)

// The same for a module that writes its COM object KxCom<model> itself, because the object answers
// more than the fourteen equipment interfaces (KxComBase::FindExtraInterface).
#define KX_EQUIPMENT_MODULE_OBJECT(Model, ClsidText, HelpFiles)                                              \
    class Kx##Model##App final : public KxApp {                                                              \
    public:                                                                                                  \
        Kx##Model##App() : KxApp("Kx" #Model, HelpFiles) {}                                                  \
    };                                                                                                       \
    namespace {                                                                                              \
    Kx##Model##App kxTheApp;                                                                                 \
    KxComModule kxTheModule("Kx" #Model, pf::MakeGuid(ClsidText), HelpFiles, kxTheApp,                       \
                            []() -> KxComBase* { return new KxCom##Model; });                                \
    }                                                                                                        \
    HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {                                   \
        AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                         \
        return kxTheModule.GetClassObject(clsid, iid, object);                                               \
    }                                                                                                        \
    HRESULT DllCanUnloadNow() {                                                                              \
        AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                         \
        return kxTheModule.CanUnloadNow();                                                                   \
    }                                                                                                        \
    HRESULT DllRegisterServer() {                                                                            \
        AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                         \
        return kxTheModule.RegisterServer();                                                                 \
    }                                                                                                        \
    HRESULT DllUnregisterServer() {                                                                          \
        AFX_MANAGE_STATE(AfxGetStaticModuleState());                                                         \
        return kxTheModule.UnregisterServer();                                                               \
    }
