/*
 * Carries the entries of one class table through registration and service: registry keys written
 * or deleted, factories handed to COM and taken back, objects made on request. The functions walk
 * KxClassTable(), so they need no change for a further row. The registry functions only read the
 * entries, while KxRegisterClassObjects stores the factory and cookie in them for
 * KxRevokeClassObjects to find.
 */
#include "KxFactory.h"

#include "KxStopWatchOuter.h"
#include "KxUnknown.h"
#include "framework/com/KxInterface.h"
#include "platform/categories.h"
#include "platform/registry.h"

namespace {

// The table's registration callback, run once the class's own keys are written or deleted.
void RegisterCategory(const KxClassEntry& entry, bool registering) {
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    KxInterface<ICatRegister, IID_ICatRegister> categories(manager);
    if (!registering) {
        categories->UnRegisterCategories(1, &CATID_KxStopWatch);
        categories->UnRegisterClassImplCategories(entry.clsid, 1, &CATID_KxStopWatch);
        return;
    }
    CATEGORYINFO info = KxCategoryInfo(kKxStopWatchCategory);
    // The category is made known first, then the class is entered as implementing it.
    categories->RegisterCategories(1, &info);
    categories->RegisterClassImplCategories(entry.clsid, 1, &CATID_KxStopWatch);
}

// Not const, because factory and cookie are filled in while the class object is registered; both
// start empty.
KxClassEntry g_classTable[] = {
    {&KxStopWatchOuter::Create, &RegisterCategory, CLSID_KxStopWatch, nullptr, "KxStopWatch Component",
     "KxStopWatch.2", "KxStopWatch", 0},
};

void SetDefault(const std::string& key, const std::string& value) {
    pf::RegWriteString(HKEY_CLASSES_ROOT, key, "", value);
}

} // namespace

std::span<KxClassEntry> KxClassTable() {
    return g_classTable;
}

HRESULT KxFactory::Make(IUnknown* outer, REFIID iid, void** object) {
    return pf::Guarded([&] {
        IUnknown* created = nullptr;
        const HRESULT hr = m_entry.create(outer, &created);
        // A failed creation returns its own code before the requested interface is looked at.
        if (FAILED(hr)) return hr;
        return Answer(created, iid, object);
    });
}

HRESULT KxFactory::LockServer(BOOL lock) {
    // BOOL is a 32-bit integer, so whatever is not zero counts as a lock.
    KxLockServer(lock != FALSE);
    return S_OK;
}

void KxRegisterClassTable(const std::string& programPath) {
    for (const KxClassEntry& entry : KxClassTable()) {
        const std::string clsid = pf::GuidToString(entry.clsid);
        // Without a class id in text form the keys would land directly under CLSID, so the entry
        // is passed over.
        if (clsid.empty()) continue;
        const std::string classKey = "CLSID\\" + clsid;
        SetDefault(classKey, entry.description);
        SetDefault(classKey + "\\LocalServer32", programPath);
        SetDefault(classKey + "\\ProgID", entry.progId);
        SetDefault(classKey + "\\VersionIndependentProgID", entry.versionIndependentProgId);
        SetDefault(entry.versionIndependentProgId, entry.description);
        SetDefault(std::string(entry.versionIndependentProgId) + "\\CLSID", clsid);
        // CurVer leads from the lasting name to the versioned one, here from KxStopWatch to
        // KxStopWatch.2.
        SetDefault(std::string(entry.versionIndependentProgId) + "\\CurVer", entry.progId);
        SetDefault(entry.progId, entry.description);
        SetDefault(std::string(entry.progId) + "\\CLSID", clsid);
        // Comes last, so an exception from it leaves this entry's keys written and the later
        // entries untouched.
        entry.registration(entry, true);
    }
}

void KxUnregisterClassTable() {
    for (const KxClassEntry& entry : KxClassTable()) {
        pf::RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + pf::GuidToString(entry.clsid));
        pf::RegDeleteTree(HKEY_CLASSES_ROOT, entry.versionIndependentProgId);
        pf::RegDeleteTree(HKEY_CLASSES_ROOT, entry.progId);
        entry.registration(entry, false);
    }
}

void KxRegisterClassObjects() {
    for (KxClassEntry& entry : KxClassTable()) {
        // The entry holds this reference until KxRevokeClassObjects releases it.
        entry.factory = new KxFactory(entry);
        if (SUCCEEDED(CoRegisterClassObject(entry.clsid, entry.factory, CLSCTX_LOCAL_SERVER,
                                            REGCLS_MULTIPLEUSE, &entry.cookie)))
            continue;
        // Undoes the earlier entries and also releases the failed one's factory, which is already
        // stored.
        KxRevokeClassObjects();
        return;
    }
}

void KxRevokeClassObjects() {
    for (KxClassEntry& entry : KxClassTable()) {
        if (entry.cookie) CoRevokeClassObject(entry.cookie);
        // Zero and the null factory below mark the entry as taken back, so a second call skips it.
        entry.cookie = 0;
        if (entry.factory) entry.factory->Release();
        entry.factory = nullptr;
    }
}
