// Self-registration of in-process server classes: the class keys a module writes when it is
// registered and removes when it is unregistered.
#pragma once

#include "platform/com.h"

#include <string>

namespace pf {
// Writes under HKEY_CLASSES_ROOT:
//   "CLSID\{clsid}" = typeName, "CLSID\{clsid}\InprocServer32" = modulePath,
//   "CLSID\{clsid}\ProgID" = progId, "<progId>" = typeName, "<progId>\CLSID" = "{clsid}".
// modulePath must be absolute; progId is letters, digits and periods, starting with a letter, at
// most 39 characters. E_INVALIDARG for bad arguments, SELFREG_E_CLASS when a write fails.
PF_API HRESULT RegisterInprocServer(REFCLSID clsid, const char* progId, const char* typeName,
                                    const char* modulePath);
// Removes the class's "CLSID\{clsid}" tree, and the "<progId>" tree unless that ProgID now names
// another class. Keys already absent are not an error.
PF_API HRESULT UnregisterInprocServer(REFCLSID clsid, const char* progId);
// An interface marshalled by an interface-proxy library (platform/comremote.h).
struct ProxiedInterface {
    IID iid;
    const char* name;
};
// Registers the library at the absolute modulePath as the proxy of each interface:
//   "CLSID\{clsid}" = typeName, "CLSID\{clsid}\InprocServer32" = modulePath,
//   "Interface\{iid}" = name, "Interface\{iid}\ProxyStubClsid32" = "{clsid}".
PF_API HRESULT RegisterProxyStubLibrary(REFCLSID clsid, const char* typeName,
                                        const ProxiedInterface* interfaces, size_t count,
                                        const char* modulePath);
// Removes the "Interface\{iid}" trees that still name this library, and its class key.
PF_API HRESULT UnregisterProxyStubLibrary(REFCLSID clsid, const ProxiedInterface* interfaces, size_t count);
// The absolute path of the library (or program) containing address; empty when unknown. A module
// passes the address of one of its own objects to find itself.
PF_API std::string ModulePathOf(const void* address);
} // namespace pf
