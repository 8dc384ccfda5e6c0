/*
 * Turns a ProgID or CLSID into a class object or a new instance. CoCreateInstance goes through
 * CoGetClassObject, which tries the built-in table, then the registered library, then a local
 * server if the context allows it. Registry look-ups run inside pf::Guarded, so an exception there
 * becomes a result code. The initialisation count and the error description are kept per thread,
 * while the registration mode is one flag for the process.
 */
#include "platform/com.h"

#include "platform/categories.h"
#include "platform/comdetail.h"
#include "platform/comremote_detail.h"
#include "platform/registry.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace {
thread_local int t_initCount = 0;
thread_local std::string t_errorDescription;

struct BuiltInClass {
    CLSID clsid;
    IClassFactory& (*factory)();
};

const BuiltInClass kBuiltInClasses[] = {
    {CLSID_StdComponentCategoriesMgr, &pf::detail::CategoriesManagerFactory},
};

// Keys under HKEY_CLASSES_ROOT that belong to the platform, never to a ProgID.
constexpr std::string_view kReservedClassKeys[] = {"CLSID"};

constexpr size_t kMaxProgIdLength = 39;

// Lengths count too, because std::equal gets both end iterators: "clsid" equals "CLSID", but
// "CLSID2" does not.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool IsProgIdChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.';
}

// Adds no reference; the caller takes its own through QueryInterface.
IClassFactory* FindBuiltInClass(REFCLSID clsid) {
    for (const BuiltInClass& builtIn : kBuiltInClasses)
        if (builtIn.clsid == clsid) return &builtIn.factory();
    return nullptr;
}

HRESULT GetInprocClassObject(REFCLSID clsid, REFIID iid, void** object) {
    // The built-in table comes first, so a registry entry for the same CLSID cannot replace a
    // platform class.
    if (IClassFactory* builtIn = FindBuiltInClass(clsid)) return builtIn->QueryInterface(iid, object);
    std::string libraryPath;
    if (!pf::RegReadString(HKEY_CLASSES_ROOT, pf::detail::ClassKeyPath(clsid) + "\\InprocServer32", "",
                           libraryPath))
        return REGDB_E_CLASSNOTREG;
    return pf::detail::GetClassObjectFromLibrary(libraryPath, clsid, iid, object);
}
} // namespace

bool pf::detail::IsValidProgId(std::string_view progId) {
    if (progId.empty() || progId.size() > kMaxProgIdLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(progId.front()))) return false;
    // A backslash is refused here, so a ProgID joined to "\CLSID" stays a single key name and
    // cannot reach into a subkey.
    if (!std::all_of(progId.begin(), progId.end(), IsProgIdChar)) return false;
    return std::none_of(std::begin(kReservedClassKeys), std::end(kReservedClassKeys),
                        [&](std::string_view reserved) { return EqualsIgnoringCase(progId, reserved); });
}

std::string pf::detail::ClassKeyPath(REFCLSID clsid) {
    return "CLSID\\" + GuidToString(clsid);
}

HRESULT CoInitialize(void* reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD) {
    // Nested calls are counted even though they answer S_FALSE, so each needs its own
    // CoUninitialize.
    return ++t_initCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // A surplus call is ignored; a negative count would keep the next CoInitializeEx from
    // answering S_OK.
    if (t_initCount > 0) --t_initCount;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    // The null test must come first, since building a string_view from a null pointer is
    // undefined.
    if (!progId || !pf::detail::IsValidProgId(progId)) return CO_E_CLASSSTRING;
    return pf::Guarded([&] {
        std::string text;
        if (!pf::RegReadString(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", "", text))
            return CO_E_CLASSSTRING;
        return CLSIDFromString(text.c_str(), clsid);
    });
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    return pf::Guarded([&] {
        std::string text;
        if (!pf::RegReadString(HKEY_CLASSES_ROOT, pf::detail::ClassKeyPath(clsid) + "\\ProgID", "", text))
            return REGDB_E_CLASSNOTREG;
        // One byte more than the text, for the terminator: a 5-character ProgID takes 6. The
        // caller owns the block.
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(text.size() + 1));
        if (!copy) return E_OUTOFMEMORY;
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *progId = copy;
        return S_OK;
    });
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    // CLSCTX_SERVER (0x15) has both the 0x1 and 0x4 bits, so REGDB_E_CLASSNOTREG moves on to the
    // local server. Any other result, success or failure, ends the search.
    if (context & CLSCTX_INPROC_SERVER) {
        const HRESULT hr = pf::Guarded([&] { return GetInprocClassObject(clsid, iid, object); });
        // A class that is no library may still be a program.
        if (hr != REGDB_E_CLASSNOTREG || !(context & CLSCTX_LOCAL_SERVER)) return hr;
    }
    if (!(context & CLSCTX_LOCAL_SERVER)) return REGDB_E_CLASSNOTREG;
    return pf::Guarded([&] { return pf::detail::GetLocalServerClassObject(clsid, iid, object); });
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IClassFactory* factory = nullptr;
    HRESULT hr =
        CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, iid, object);
    // The factory's reference is given back whether or not creation succeeded; hr keeps
    // CreateInstance's answer.
    factory->Release();
    return hr;
}

namespace {
std::atomic<bool> g_registrationMode{false};
}

void pf::SetRegistrationMode(bool registering) {
    g_registrationMode = registering;
}

bool pf::InRegistrationMode() {
    return g_registrationMode;
}

void pf::SetErrorDescription(const std::string& text) {
    t_errorDescription = text;
}

std::string pf::TakeErrorDescription() {
    // Reads and clears in one step, so a second take gives an empty string.
    return std::exchange(t_errorDescription, std::string());
}
