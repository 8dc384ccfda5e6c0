// A private registry folder per test, and small helpers over the classic calls.
#pragma once

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace regtest {

using Bytes = std::vector<BYTE>;

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Closes its key when the test leaves the scope, passed or not.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey() {
        if (key_) RegCloseKey(key_);
    }
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

inline LONG Create(HKEY parent, const char* path, OpenKey& key, REGSAM access = KEY_ALL_ACCESS,
                   DWORD* disposition = nullptr) {
    return RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.Out(),
                           disposition);
}

inline LONG Set(HKEY key, const char* name, DWORD type, const Bytes& data) {
    return RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

struct Read {
    LONG result = ERROR_SUCCESS;
    DWORD type = REG_NONE;
    Bytes data;
};

// Asks the size first, then reads, as the callers of the classic call do.
inline Read Query(HKEY key, const char* name) {
    Read read;
    DWORD size = 0;
    read.result = RegQueryValueExA(key, name, nullptr, &read.type, nullptr, &size);
    if (read.result != ERROR_SUCCESS) return read;
    read.data.resize(size);
    read.result = RegQueryValueExA(key, name, nullptr, &read.type, read.data.data(), &size);
    read.data.resize(size);
    return read;
}

inline std::vector<std::string> SubKeyNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.emplace_back(name, size);
    }
}

// Points both hives at a fresh temporary folder for the length of one test.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        UseFolder(root_ / "hives");
    }
    void TearDown() override {
        unsetenv("QUOR_REGISTRY_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    void UseFolder(const std::filesystem::path& folder) {
        folder_ = folder;
        setenv("QUOR_REGISTRY_DIR", folder.c_str(), 1);
    }
    // Copies the hives to a folder this process has never read, so what follows reads them from the
    // files alone and nothing from memory.
    void ReopenFromCopy() {
        std::filesystem::path copy = root_ / ("copy" + std::to_string(++copies_));
        std::filesystem::copy(folder_, copy);
        UseFolder(copy);
    }
    std::filesystem::path MachineHive() const { return folder_ / "machine.reg"; }
    std::filesystem::path UserHive() const { return folder_ / "user.reg"; }

    std::filesystem::path root_;
    std::filesystem::path folder_;
    int copies_ = 0;
};

} // namespace regtest
