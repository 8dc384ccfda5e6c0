// The COM-style object layer: IUnknown and class factories, creation by CLSID or ProgID through the
// registry, the in-process server cache, local servers (programs reached over a socket, see
// platform/comremote.h), and the running-object table that the user's processes share.
#pragma once

#include "platform/guid.h"

#include <new>
#include <string>

struct PF_API IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};
inline constexpr IID IID_IUnknown = pf::MakeGuid("{00000000-0000-0000-C000-000000000046}");

struct PF_API IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
inline constexpr IID IID_IClassFactory = pf::MakeGuid("{00000001-0000-0000-C000-000000000046}");

// Class contexts: an in-process server (a library), a local server (a program), or either.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_SERVER = 0x15;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Counted per thread: the first call on a thread answers S_OK, nested ones S_FALSE. Nothing in the
// layer needs initialisation; the calls exist so that ported code keeps its balance.
PF_API HRESULT CoInitialize(void* reserved);
PF_API HRESULT CoInitializeEx(void* reserved, DWORD coInit);
PF_API void CoUninitialize();

// HKEY_CLASSES_ROOT "<progId>\CLSID"; an unknown or malformed ProgID answers CO_E_CLASSSTRING.
PF_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// HKEY_CLASSES_ROOT "CLSID\{clsid}\ProgID", in task memory; REGDB_E_CLASSNOTREG when absent.
PF_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// The class object of clsid. With CLSCTX_INPROC_SERVER: one of the platform's own classes, or the
// library named by "CLSID\{clsid}\InprocServer32", loaded once per process; only absolute library
// paths are loaded. Else, with CLSCTX_LOCAL_SERVER: the class object this process registered, or a
// proxy of the one the running server of the class serves; when none runs, the program named by
// "CLSID\{clsid}\LocalServer32" (an absolute path) is started with "-Embedding" and waited for until
// it registers its class (CO_E_SERVER_EXEC_FAILURE when it does not).
PF_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
// Aggregation is not supported: a non-null outer answers CLASS_E_NOAGGREGATION.
PF_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads every loaded library whose DllCanUnloadNow answers S_OK. Call it from a quiet point (the
// user-interface thread when idle): a library's last Release may still be returning on another
// thread when the library first answers S_OK.
PF_API void CoFreeUnusedLibraries();

// Running objects, by class. A strong registration holds a reference until it is revoked. Every
// registration is also reachable from the user's other processes (a socket of the private folder,
// see platform/comwire.h) while it is in force.
constexpr DWORD ACTIVEOBJECT_STRONG = 0x0;
PF_API HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
PF_API HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// The earliest registration of clsid still in force in this process, else in another process (as a
// proxy), with a new reference; MK_E_UNAVAILABLE when none.
PF_API HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

// Class objects of a local server. Only REGCLS_MULTIPLEUSE is served: one class object for every
// client. A registration with REGCLS_SUSPENDED is served from CoResumeClassObjects on. Registering
// fails with CO_E_OBJISREG while another process serves the class.
constexpr DWORD REGCLS_MULTIPLEUSE = 0x1;
constexpr DWORD REGCLS_SUSPENDED = 0x4;
PF_API HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags,
                                     DWORD* cookie);
// New clients no longer reach the class object; those that hold objects keep them.
PF_API HRESULT CoRevokeClassObject(DWORD cookie);
PF_API HRESULT CoResumeClassObjects();

// The entry points of an in-process server library.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using LPFNCANUNLOADNOW = HRESULT (*)();
using LPFNREGISTERSERVER = HRESULT (*)();

namespace pf {
// Exceptions never cross an interface: every method body runs through this and any exception
// becomes a result code.
template <class Body> HRESULT Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Set by the registration program before it loads a module: the module is loaded only to register or
// unregister itself, so it sets up no language and writes no per-user settings.
PF_API void SetRegistrationMode(bool registering);
PF_API bool InRegistrationMode();

// The error information of this thread, as COM keeps it: a method that fails with a message of its
// own sets the description before it answers its error code, and the caller that receives the code
// takes it, which clears it. A caller takes it once before the call as well, so that a description
// an earlier failure left behind is not taken for this call's. Empty when none was set.
PF_API void SetErrorDescription(const std::string& text);
PF_API std::string TakeErrorDescription();
} // namespace pf
