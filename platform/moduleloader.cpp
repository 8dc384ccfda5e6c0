// The process-wide cache of loaded in-process server libraries: each library is opened once and
// closed only when its DllCanUnloadNow answers S_OK.
#include "platform/comdetail.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
struct LoadedLibrary {
    void* handle = nullptr;
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    LPFNCANUNLOADNOW canUnloadNow = nullptr;
    // Calls into the library in progress; a busy library is never closed, since it may not yet
    // hold the object whose lock would keep it loaded.
    int busy = 0;
};

class LibraryCache {
public:
    static LibraryCache& Instance() {
        static LibraryCache cache;
        return cache;
    }

    HRESULT GetClassObject(const std::string& path, REFCLSID clsid, REFIID iid, void** object) {
        LoadedLibrary* library = nullptr;
        const HRESULT hr = Acquire(path, library);
        if (FAILED(hr)) return hr;
        const HRESULT result = library->getClassObject(clsid, iid, object);
        Release(*library);
        return result;
    }

    void FreeUnused() {
        std::vector<void*> unloadable;
        {
            std::lock_guard lock(mutex_);
            for (auto it = libraries_.begin(); it != libraries_.end();) {
                const LoadedLibrary& library = *it->second;
                if (library.busy == 0 && library.canUnloadNow() == S_OK) {
                    unloadable.push_back(library.handle);
                    it = libraries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Closed outside the lock: a library's static destructors may call back into this layer.
        for (void* handle : unloadable)
            dlclose(handle);
    }

private:
    HRESULT Acquire(const std::string& path, LoadedLibrary*& library) {
        if ((library = FindBusy(path))) return S_OK;
        // Opened outside the lock: a library's static constructors may create objects themselves.
        std::unique_ptr<LoadedLibrary> opened;
        const HRESULT hr = Open(path, opened);
        if (FAILED(hr)) return hr;
        std::lock_guard lock(mutex_);
        auto [it, inserted] = libraries_.try_emplace(path, std::move(opened));
        // Another thread opened it meanwhile; the loader counts opens, so ours is simply given back.
        if (!inserted) dlclose(opened->handle);
        library = it->second.get();
        ++library->busy;
        return S_OK;
    }

    LoadedLibrary* FindBusy(const std::string& path) {
        std::lock_guard lock(mutex_);
        const auto it = libraries_.find(path);
        if (it == libraries_.end()) return nullptr;
        ++it->second->busy;
        return it->second.get();
    }

    void Release(LoadedLibrary& library) {
        std::lock_guard lock(mutex_);
        --library.busy;
    }

    static HRESULT Open(const std::string& path, std::unique_ptr<LoadedLibrary>& opened) {
        // A relative name would send the loader searching the system's folders.
        if (path.empty() || path.front() != '/') return CO_E_DLLNOTFOUND;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return CO_E_DLLNOTFOUND;
        auto library = std::make_unique<LoadedLibrary>();
        library->handle = handle;
        library->getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
        library->canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
        if (!library->getClassObject || !library->canUnloadNow) {
            dlclose(handle);
            return CO_E_ERRORINDLL;
        }
        opened = std::move(library);
        return S_OK;
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<LoadedLibrary>> libraries_;
};
} // namespace

HRESULT pf::detail::GetClassObjectFromLibrary(const std::string& libraryPath, REFCLSID clsid, REFIID iid,
                                              void** object) {
    return LibraryCache::Instance().GetClassObject(libraryPath, clsid, iid, object);
}

void CoFreeUnusedLibraries() {
    try {
        LibraryCache::Instance().FreeUnused();
    } catch (...) {
        // Nothing was unloaded; the next call tries again.
    }
}
