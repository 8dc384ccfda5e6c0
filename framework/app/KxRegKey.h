// A registry key opened for one operation, and the copy, delete and move of whole key trees that the
// application, language, registration and toolbar code share.
#pragma once

#include "platform/registry.h"

#include <string>

class KxRegKey {
public:
    KxRegKey() = default;
    // A key left open is closed here, so an early return never leaks its handle.
    ~KxRegKey();
    KxRegKey(const KxRegKey&) = delete;
    KxRegKey& operator=(const KxRegKey&) = delete;

    // Both replace a key already open here, on success only.
    BOOL Open(HKEY parent, const char* subKey, REGSAM access = KEY_ALL_ACCESS);
    BOOL Create(HKEY parent, const char* subKey, char* keyClass = nullptr,
                DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_ALL_ACCESS,
                void* securityAttributes = nullptr, DWORD* disposition = nullptr);
    // 0 when no key was open.
    LONG Close();

    // REG_SZ with its terminating NUL.
    BOOL SetStringValue(const char* value, const char* name);
    // The value's text up to its first NUL; FALSE and value untouched when it cannot be read.
    BOOL QueryStringValue(std::string& value, const char* name);
    LONG SetValue(const BYTE* data, DWORD size, DWORD type, const char* name);
    LONG SetDWordValue(const int* value, const char* name);
    // Up to 4 bytes as a little-endian integer; FALSE when the value is missing or longer.
    BOOL ReadBinaryInteger(int& value, const char* name);

    BOOL EnumFirstSubKey(std::string& name);
    BOOL EnumNextSubKey(std::string& name);
    // Value number index with its type and data; size in: room in data, out: the value's size.
    BOOL EnumValue(std::string& name, DWORD& type, BYTE* data, DWORD& size, int index);
    void Flush();

    HKEY GetHandle() const { return m_hKey; }

private:
    BOOL EnumSubKey(std::string& name);

    HKEY m_hKey = nullptr;
    int m_subKeyIndex = 0;
    REGSAM m_access = 0;
};

// Each answers TRUE on success. A copy into the source's own tree is refused, and a move deletes
// its source only after a complete copy.
BOOL CopyRegistryTree(HKEY srcRoot, const char* srcPath, HKEY dstRoot, const char* dstPath);
BOOL DeleteRegistryTree(HKEY root, const char* path);
BOOL MoveRegistryTree(HKEY srcRoot, const char* srcPath, HKEY dstRoot, const char* dstPath);
