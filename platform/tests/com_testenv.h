// Shared by the object-layer tests: a private registry per test and the built programs' folder.
#pragma once

#include "platform/com.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace comtest {
// Points both registry hives and the runtime folder (where running objects and local servers meet)
// at a fresh folder, before anything touches them.
class PrivateRegistry {
public:
    PrivateRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-com-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        setenv("QUOR_REGISTRY_DIR", folder_.c_str(), 1);
        const std::filesystem::path runtime = folder_ / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~PrivateRegistry() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// A file of the build's bin folder (QUOR_BIN_DIR, set for every test).
inline std::string BinFile(const std::string& name) {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::string(folder) + "/" + name : name;
}

// Holds one interface pointer and releases it, so a failing assertion leaks nothing.
template <class Interface> class Ptr {
public:
    Ptr() = default;
    ~Ptr() { Reset(); }
    Ptr(const Ptr&) = delete;
    Ptr& operator=(const Ptr&) = delete;

    Interface* operator->() const { return p_; }
    Interface* get() const { return p_; }
    Interface** put() {
        Reset();
        return &p_;
    }
    void** out() { return reinterpret_cast<void**>(put()); }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    Interface* p_ = nullptr;
};
} // namespace comtest
