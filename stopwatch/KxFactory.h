// The class table of the stopwatch program (its one class), the class factory, the server's
// registration in the registry and the registration of its class objects with COM.
#pragma once

#include "contracts/KxCategories.h"
#include "platform/categories.h"
#include "platform/classfactory.h"
#include "platform/refcounted.h"

#include <span>
#include <string>

class KxFactory;

inline constexpr CLSID CLSID_KxStopWatch = pf::MakeGuid("{C7574421-3AE2-11D3-B2F1-0080C8D7F9A2}");

struct KxClassEntry {
    // Makes a new object; an outer object gives CLASS_E_NOAGGREGATION.
    HRESULT (*create)(IUnknown* outer, IUnknown** object);
    // Runs after the class's keys are written (registering true) or deleted; may throw KxException.
    void (*registration)(const KxClassEntry& entry, bool registering);
    CLSID clsid;
    // Null until the class object is registered.
    KxFactory* factory;
    const char* description;
    const char* progId;
    const char* versionIndependentProgId;
    DWORD cookie;
};

std::span<KxClassEntry> KxClassTable();

class KxFactory final : public pf::RefCounted<KxFactory, pf::ClassFactory<KxFactory>> {
public:
    explicit KxFactory(KxClassEntry& entry) : m_entry(entry) {}
    KxFactory(const KxFactory&) = delete;
    KxFactory& operator=(const KxFactory&) = delete;

    HRESULT LockServer(BOOL lock) override;

    // An outer object may take the new one only as its inner IUnknown.
    static bool Aggregates(REFIID iid) { return iid == IID_IUnknown; }
    HRESULT Make(IUnknown* outer, REFIID iid, void** object);

private:
    friend pf::RefCounted<KxFactory, pf::ClassFactory<KxFactory>>;
    ~KxFactory() = default;

    KxClassEntry& m_entry;
};

// Writes the class keys of every entry under HKEY_CLASSES_ROOT, the program at programPath serving
// them, then runs its registration callback. Failures of the callback (KxException) end it.
void KxRegisterClassTable(const std::string& programPath);
// Deletes the class keys with all their subkeys, then runs the callback.
void KxUnregisterClassTable();

// Registers a factory per entry with COM as a multiple-use local server; when one fails, every
// entry is revoked again and the program serves nothing. Registrations fail silently.
void KxRegisterClassObjects();
// Revokes what is registered and releases the factories; again does nothing.
void KxRevokeClassObjects();
