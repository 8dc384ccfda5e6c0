/*
 * Registers classes as COM local servers, hands their objects to clients and tracks how many of
 * those objects are alive. KxServeClasses registers one factory per class and keeps the cookies in
 * g_cookies until KxStopServing revokes them. Objects report through KxObjectCreated and
 * KxObjectDestroyed; when the count falls to zero, the handler set by KxSetIdleHandler runs.
 */
#include "outside/server/KxLocalServer.h"

#include "platform/classfactory.h"
#include "platform/guid.h"
#include "platform/refcounted.h"
#include "platform/registry.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace {

std::atomic<int> g_objects{0};
std::mutex g_idleMutex;
std::function<void()> g_idle;
std::vector<DWORD> g_cookies;

// Hands out the objects of one class; lives as long as the program serves.
class ServedFactory final : public pf::RefCounted<ServedFactory, pf::ClassFactory<ServedFactory>> {
public:
    explicit ServedFactory(const KxServedClass& served) : m_served(served) {}

    // Locks are accepted but not counted; here only live objects lead to the idle handler.
    HRESULT LockServer(BOOL) override { return S_OK; }

    HRESULT Make(IUnknown*, REFIID iid, void** object) {
        return pf::Guarded([&] {
            IUnknown* made = m_served.create();
            if (!made) return E_OUTOFMEMORY;
            return Answer(made, iid, object);
        });
    }

private:
    friend pf::RefCounted<ServedFactory, pf::ClassFactory<ServedFactory>>;
    ~ServedFactory() = default;

    // Refers into the vector given to KxServeClasses, not to a copy.
    const KxServedClass& m_served;
};

std::string ClassKey(const KxServedClass& served) {
    return "CLSID\\" + pf::GuidToString(served.clsid);
}

ICatRegister* CategoryRegister() {
    ICatRegister* categories = nullptr;
    CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_SERVER, IID_ICatRegister,
                     reinterpret_cast<void**>(&categories));
    return categories;
}

} // namespace

bool KxRegisterServedClasses(const std::vector<KxServedClass>& classes, const std::string& programPath) {
    ICatRegister* categories = CategoryRegister();
    // Without a program path nothing is written, and once a step fails the && chains skip the
    // steps of the later classes too.
    bool written = !programPath.empty();
    for (const KxServedClass& served : classes) {
        const std::string key = ClassKey(served);
        written = written && pf::RegWriteString(HKEY_CLASSES_ROOT, key, "", served.progId) &&
                  pf::RegWriteString(HKEY_CLASSES_ROOT, key + "\\LocalServer32", "", programPath) &&
                  pf::RegWriteString(HKEY_CLASSES_ROOT, key + "\\ProgID", "", served.progId) &&
                  pf::RegWriteString(HKEY_CLASSES_ROOT, served.progId, "", served.progId) &&
                  pf::RegWriteString(HKEY_CLASSES_ROOT, std::string(served.progId) + "\\CLSID", "",
                                     pf::GuidToString(served.clsid));
        // A class without categories is complete here, even if the category manager could not be
        // created.
        if (!written || served.categories.empty()) continue;
        std::vector<CATID> ids;
        for (const CATEGORYINFO& category : served.categories)
            ids.push_back(category.catid);
        written = categories &&
                  SUCCEEDED(categories->RegisterCategories(static_cast<ULONG>(served.categories.size()),
                                                           served.categories.data())) &&
                  SUCCEEDED(categories->RegisterClassImplCategories(
                      served.clsid, static_cast<ULONG>(ids.size()), ids.data()));
    }
    if (categories) categories->Release();
    return written;
}

bool KxUnregisterServedClasses(const std::vector<KxServedClass>& classes) {
    // The old value stands last in the chain below, so a failure is remembered while the next
    // classes are still tried.
    bool removed = true;
    for (const KxServedClass& served : classes)
        removed = pf::RegDeleteTree(HKEY_CLASSES_ROOT, ClassKey(served)) &&
                  pf::RegDeleteTree(HKEY_CLASSES_ROOT, served.progId) && removed;
    return removed;
}

void KxServeClasses(const std::vector<KxServedClass>& classes) {
    for (const KxServedClass& served : classes) {
        auto* factory = new ServedFactory(served);
        DWORD cookie = 0;
        if (SUCCEEDED(CoRegisterClassObject(served.clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                            &cookie)))
            g_cookies.push_back(cookie);
        // Gives up the creator's reference only: COM took its own when the registration succeeded.
        factory->Release();
    }
}

void KxStopServing() {
    for (DWORD cookie : g_cookies)
        CoRevokeClassObject(cookie);
    // Emptied so that a second call revokes nothing.
    g_cookies.clear();
}

void KxObjectCreated() {
    ++g_objects;
}

void KxObjectDestroyed() {
    // Tests the result of the atomic decrement itself, so that of two threads releasing the last
    // objects together only one sees 0.
    if (--g_objects > 0) return;
    std::function<void()> idle;
    {
        // The handler is copied under the lock and called after it, so it may itself call
        // KxSetIdleHandler without a deadlock.
        std::lock_guard lock(g_idleMutex);
        idle = g_idle;
    }
    if (idle) idle();
}

int KxLiveObjects() {
    return g_objects.load();
}

void KxSetIdleHandler(std::function<void()> handler) {
    std::lock_guard lock(g_idleMutex);
    g_idle = std::move(handler);
}

std::string KxProgramPath() {
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length. A
    // failure gives an empty path, which KxRegisterServedClasses answers with false.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
