// The running-object table: objects registered by class, found by class, in this process first and
// then among the registrations of the user's other processes.
#include "platform/com.h"
#include "platform/comremote_detail.h"

#include <map>
#include <mutex>

namespace {
struct RunningObject {
    CLSID clsid;
    IUnknown* object;
};

class RunningObjectTable {
public:
    static RunningObjectTable& Instance() {
        static RunningObjectTable table;
        return table;
    }

    DWORD Add(IUnknown* object, REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        const DWORD cookie = nextCookie_++;
        entries_.emplace(cookie, RunningObject{clsid, object});
        object->AddRef();
        return cookie;
    }

    IUnknown* Remove(DWORD cookie) {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(cookie);
        if (it == entries_.end()) return nullptr;
        IUnknown* object = it->second.object;
        entries_.erase(it);
        return object;
    }

    IUnknown* Find(REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        for (const auto& [cookie, entry] : entries_) {
            if (entry.clsid != clsid) continue;
            entry.object->AddRef();
            return entry.object;
        }
        return nullptr;
    }

private:
    std::mutex mutex_;
    // Ordered by cookie, so the earliest registration of a class is found first.
    std::map<DWORD, RunningObject> entries_;
    DWORD nextCookie_ = 1;
};
} // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
    if (!object || !cookie || flags != ACTIVEOBJECT_STRONG) return E_INVALIDARG;
    return pf::Guarded([&] {
        *cookie = RunningObjectTable::Instance().Add(object, clsid);
        pf::detail::ExportRunningObject(object, clsid, *cookie);
        return S_OK;
    });
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
    IUnknown* object = RunningObjectTable::Instance().Remove(cookie);
    if (!object) return E_INVALIDARG;
    pf::detail::WithdrawRunningObject(cookie);
    // Released outside the table's lock: the object's destructor may revoke or register others.
    object->Release();
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
    if (!object) return E_INVALIDARG;
    *object = RunningObjectTable::Instance().Find(clsid);
    if (*object) return S_OK;
    return pf::Guarded([&] { return pf::detail::GetRemoteActiveObject(clsid, object); });
}
