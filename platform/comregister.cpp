/*
 * Writes and removes the registry keys by which a class or an interface-proxy library is found.
 * Registering checks its arguments, lists key paths with their default values, class key first,
 * and hands the list to WriteAll. Unregistering reads the naming keys before it deletes: a ProgID
 * or interface key that now names another class stays, and the class's own tree goes last. A
 * refused write or delete ends the work with SELFREG_E_CLASS. ModulePathOf stands apart and finds
 * the absolute path that registering demands.
 */
#include "platform/comregister.h"

#include "platform/comdetail.h"
#include "platform/registry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {
struct DefaultValue {
    std::string path;
    std::string value;
};

// True when "<progId>\CLSID" names clsid, or names nothing: only then is the ProgID this class's.
bool ProgIdBelongsTo(const char* progId, REFCLSID clsid) {
    std::string text;
    // A missing entry counts as this class's, so that unregistering still clears what is left of
    // the ProgID's tree.
    if (!pf::RegReadString(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", "", text)) return true;
    GUID registered{};
    // Text that is no GUID counts as another's, and the tree is kept.
    return pf::ParseGuid(text, registered) && registered == clsid;
}
std::string InterfaceKeyPath(REFIID iid) {
    return "Interface\\" + pf::GuidToString(iid);
}

bool WriteAll(const std::vector<DefaultValue>& values) {
    // Stops at the first failed write; the values before it stay written.
    for (const DefaultValue& value : values)
        if (!pf::RegWriteString(HKEY_CLASSES_ROOT, value.path, "", value.value)) return false;
    return true;
}
} // namespace

HRESULT pf::RegisterProxyStubLibrary(REFCLSID clsid, const char* typeName, const ProxiedInterface* interfaces,
                                     size_t count, const char* modulePath) {
    if (!typeName || (!interfaces && count > 0) || !modulePath || modulePath[0] != '/') return E_INVALIDARG;
    return Guarded([&] {
        const std::string classKey = detail::ClassKeyPath(clsid);
        std::vector<DefaultValue> values = {{classKey, typeName},
                                            {classKey + "\\InprocServer32", modulePath}};
        for (size_t i = 0; i < count; ++i) {
            const std::string key = InterfaceKeyPath(interfaces[i].iid);
            // A null name is stored as the empty text, since a std::string cannot be built from a
            // null pointer.
            values.push_back({key, interfaces[i].name ? interfaces[i].name : ""});
            values.push_back({key + "\\ProxyStubClsid32", GuidToString(clsid)});
        }
        return WriteAll(values) ? S_OK : SELFREG_E_CLASS;
    });
}

HRESULT pf::UnregisterProxyStubLibrary(REFCLSID clsid, const ProxiedInterface* interfaces, size_t count) {
    if (!interfaces && count > 0) return E_INVALIDARG;
    return Guarded([&] {
        for (size_t i = 0; i < count; ++i) {
            const std::string key = InterfaceKeyPath(interfaces[i].iid);
            std::string named;
            GUID library{};
            // An interface key that is missing, unreadable or names another library is passed
            // over, not reported as an error.
            if (!RegReadString(HKEY_CLASSES_ROOT, key + "\\ProxyStubClsid32", "", named) ||
                !ParseGuid(named, library) || library != clsid)
                continue;
            // Returning here leaves the class key in place, so the interface keys not yet removed
            // still name a registered library.
            if (!RegDeleteTree(HKEY_CLASSES_ROOT, key)) return SELFREG_E_CLASS;
        }
        return RegDeleteTree(HKEY_CLASSES_ROOT, detail::ClassKeyPath(clsid)) ? S_OK : SELFREG_E_CLASS;
    });
}

HRESULT pf::RegisterInprocServer(REFCLSID clsid, const char* progId, const char* typeName,
                                 const char* modulePath) {
    if (!progId || !typeName || !modulePath) return E_INVALIDARG;
    // The ProgID becomes a key directly under HKEY_CLASSES_ROOT, so it is checked before a path is
    // built from it.
    if (!detail::IsValidProgId(progId) || modulePath[0] != '/') return E_INVALIDARG;
    return Guarded([&] {
        const std::string classKey = detail::ClassKeyPath(clsid);
        const std::vector<DefaultValue> values = {
            {classKey, typeName},
            {classKey + "\\InprocServer32", modulePath},
            {classKey + "\\ProgID", progId},
            {progId, typeName},
            {std::string(progId) + "\\CLSID", GuidToString(clsid)},
        };
        return WriteAll(values) ? S_OK : SELFREG_E_CLASS;
    });
}

HRESULT pf::UnregisterInprocServer(REFCLSID clsid, const char* progId) {
    if (!progId || !detail::IsValidProgId(progId)) return E_INVALIDARG;
    return Guarded([&] {
        if (ProgIdBelongsTo(progId, clsid) && !RegDeleteTree(HKEY_CLASSES_ROOT, progId))
            return SELFREG_E_CLASS;
        return RegDeleteTree(HKEY_CLASSES_ROOT, detail::ClassKeyPath(clsid)) ? S_OK : SELFREG_E_CLASS;
    });
}

std::string pf::ModulePathOf(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    char resolved[PATH_MAX];
    // dli_fname can be relative or a symbolic link; realpath resolves both, and fails when the
    // file no longer exists.
    if (!realpath(info.dli_fname, resolved)) return {};
    return resolved;
}
