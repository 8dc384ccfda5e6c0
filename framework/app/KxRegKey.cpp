/*
 * Wraps one registry handle and builds the copy, delete and move of whole key trees on it.
 * CopyRegistryTree compares the normalised paths first, then CopyTree copies a key's values and
 * recurses into its subkeys; DeleteRegistryTree works from the leaves up, and MoveRegistryTree
 * chains the two. The recursion hands down the root and a full path, and opens a fresh KxRegKey at
 * each level. Subkey enumeration keeps its position in the object, so EnumFirstSubKey has to come
 * before EnumNextSubKey.
 */
#include "framework/app/KxRegKey.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr REGSAM kTreeAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
// A key name has at most 255 characters, which leaves room for the NUL.
constexpr DWORD kSubKeyNameBuffer = 256;

// A key as the hive sees it: the classes root is the machine's "Software\Classes", names compare
// without case and empty names are skipped.
struct TreeName {
    HKEY root;
    std::vector<std::string> keys;
};

// The terminating NUL is handled like a backslash, so the last key is stored before the return. A
// null path gives no keys.
std::vector<std::string> PathKeys(const char* path) {
    std::vector<std::string> keys;
    std::string key;
    for (const char* c = path ? path : "";; ++c) {
        if (*c && *c != '\\') {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            continue;
        }
        if (!key.empty()) keys.push_back(key);
        key.clear();
        if (!*c) return keys;
    }
}

// HKEY_CLASSES_ROOT with "Kx" becomes HKEY_LOCAL_MACHINE with "software", "classes", "kx", so both
// spellings of one key compare equal.
TreeName Normalise(HKEY root, const char* path) {
    TreeName tree{root, {}};
    if (root == HKEY_CLASSES_ROOT) tree = {HKEY_LOCAL_MACHINE, {"software", "classes"}};
    for (std::string& key : PathKeys(path))
        tree.keys.push_back(std::move(key));
    return tree;
}

// True for the same key too. Whole names are compared: "software", "kx2" is not within "software",
// "kx". The size test must come first, or std::equal would read past the end of a shorter inner
// path.
bool IsWithin(const TreeName& inner, const TreeName& outer) {
    return inner.root == outer.root && inner.keys.size() >= outer.keys.size() &&
           std::equal(outer.keys.begin(), outer.keys.end(), inner.keys.begin());
}

std::string ChildPath(const char* path, const std::string& name) {
    return std::string(path ? path : "") + "\\" + name;
}

// Collects the names before the caller acts on them, since adding or deleting subkeys during an
// enumeration by index would shift the positions.
std::vector<std::string> SubKeyNames(KxRegKey& key) {
    std::vector<std::string> names;
    std::string name;
    for (BOOL more = key.EnumFirstSubKey(name); more; more = key.EnumNextSubKey(name))
        names.push_back(name);
    return names;
}

// Every value must arrive: a move deletes its source after a copy that answered TRUE.
BOOL CopyValues(KxRegKey& source, KxRegKey& destination) {
    DWORD values = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyA(source.GetHandle(), nullptr, &values, nullptr, &longest) != ERROR_SUCCESS)
        return FALSE;
    // At least one byte, so that data() is a real pointer even when no value holds data.
    std::vector<BYTE> buffer(std::max<DWORD>(longest, 1));
    for (DWORD i = 0; i < values; ++i) {
        std::string name;
        DWORD type = REG_NONE;
        // Set anew on each pass, because EnumValue overwrites it with the size of the value just
        // read.
        DWORD size = static_cast<DWORD>(buffer.size());
        if (!source.EnumValue(name, type, buffer.data(), size, static_cast<int>(i))) return FALSE;
        if (destination.SetValue(buffer.data(), size, type, name.c_str()) != ERROR_SUCCESS) return FALSE;
    }
    return TRUE;
}

// Stops at the first failure and leaves what was copied so far in place. Values already in the
// destination under other names stay.
BOOL CopyTree(HKEY srcRoot, const char* srcPath, HKEY dstRoot, const char* dstPath) {
    KxRegKey source;
    KxRegKey destination;
    if (!source.Open(srcRoot, srcPath, kTreeAccess) || !destination.Create(dstRoot, dstPath)) return FALSE;
    if (!CopyValues(source, destination)) return FALSE;
    for (const std::string& name : SubKeyNames(source))
        if (!CopyTree(srcRoot, ChildPath(srcPath, name).c_str(), dstRoot, ChildPath(dstPath, name).c_str()))
            return FALSE;
    return TRUE;
}

} // namespace

KxRegKey::~KxRegKey() {
    Close();
}

BOOL KxRegKey::Open(HKEY parent, const char* subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, subKey, 0, access, &key) != ERROR_SUCCESS) return FALSE;
    // The old key is closed only after the new one is open, so a failed call keeps it and parent
    // may be the handle held here.
    Close();
    m_hKey = key;
    m_access = access;
    return TRUE;
}

BOOL KxRegKey::Create(HKEY parent, const char* subKey, char* keyClass, DWORD options, REGSAM access,
                      void* securityAttributes, DWORD* disposition) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, subKey, 0, keyClass, options, access, securityAttributes, &key,
                        disposition) != ERROR_SUCCESS)
        return FALSE;
    Close();
    m_hKey = key;
    m_access = access;
    return TRUE;
}

LONG KxRegKey::Close() {
    if (!m_hKey) return ERROR_SUCCESS;
    const LONG result = RegCloseKey(m_hKey);
    // Cleared even when RegCloseKey reports an error, so the destructor never closes the same
    // handle twice.
    m_hKey = nullptr;
    return result;
}

BOOL KxRegKey::SetStringValue(const char* value, const char* name) {
    const std::string text = value ? value : "";
    return SetValue(reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1), REG_SZ,
                    name) == ERROR_SUCCESS;
}

BOOL KxRegKey::QueryStringValue(std::string& value, const char* name) {
    DWORD size = 0;
    // The first query asks only for the size, the second fetches the data. If the value grew in
    // between, the second fails and the answer is FALSE.
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return FALSE;
    std::vector<BYTE> data(size);
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS) return FALSE;
    const auto end = std::find(data.begin(), data.begin() + size, BYTE{0});
    value.assign(data.begin(), end);
    return TRUE;
}

LONG KxRegKey::SetValue(const BYTE* data, DWORD size, DWORD type, const char* name) {
    return RegSetValueExA(m_hKey, name, 0, type, data, size);
}

LONG KxRegKey::SetDWordValue(const int* value, const char* name) {
    BYTE bytes[4];
    // Lowest byte first, whatever the machine's byte order: 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(static_cast<uint32_t>(*value) >> (8 * i));
    return SetValue(bytes, sizeof bytes, REG_DWORD, name);
}

BOOL KxRegKey::ReadBinaryInteger(int& value, const char* name) {
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS) return FALSE;
    uint32_t result = 0;
    // A shorter value fills only the low bytes and is not sign-extended: the two bytes 255, 255
    // give 65535, not -1.
    for (DWORD i = 0; i < size; ++i)
        result |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    value = static_cast<int>(result);
    return TRUE;
}

BOOL KxRegKey::EnumFirstSubKey(std::string& name) {
    m_subKeyIndex = 0;
    return EnumSubKey(name);
}

BOOL KxRegKey::EnumNextSubKey(std::string& name) {
    ++m_subKeyIndex;
    return EnumSubKey(name);
}

BOOL KxRegKey::EnumSubKey(std::string& name) {
    char buffer[kSubKeyNameBuffer];
    DWORD size = kSubKeyNameBuffer;
    if (RegEnumKeyExA(m_hKey, static_cast<DWORD>(m_subKeyIndex), buffer, &size, nullptr, nullptr, nullptr,
                      nullptr) != ERROR_SUCCESS)
        return FALSE;
    name.assign(buffer, size);
    return TRUE;
}

BOOL KxRegKey::EnumValue(std::string& name, DWORD& type, BYTE* data, DWORD& size, int index) {
    DWORD values = 0;
    DWORD longestName = 0;
    if (index < 0 || RegQueryInfoKeyA(m_hKey, nullptr, &values, &longestName, nullptr) != ERROR_SUCCESS)
        return FALSE;
    if (static_cast<DWORD>(index) >= values) return FALSE;
    // The reported longest name does not count its NUL, hence the extra byte.
    std::vector<char> buffer(longestName + 1);
    DWORD nameSize = static_cast<DWORD>(buffer.size());
    if (RegEnumValueA(m_hKey, static_cast<DWORD>(index), buffer.data(), &nameSize, nullptr, &type, data,
                      &size) != ERROR_SUCCESS)
        return FALSE;
    name.assign(buffer.data(), nameSize);
    return TRUE;
}

void KxRegKey::Flush() {
    if (m_hKey) RegFlushKey(m_hKey);
}

BOOL CopyRegistryTree(HKEY srcRoot, const char* srcPath, HKEY dstRoot, const char* dstPath) {
    // Copying a key into itself or below itself would copy its own copy without end.
    if (IsWithin(Normalise(dstRoot, dstPath), Normalise(srcRoot, srcPath))) return FALSE;
    return CopyTree(srcRoot, srcPath, dstRoot, dstPath);
}

BOOL DeleteRegistryTree(HKEY root, const char* path) {
    // No key named: the root itself would be emptied and then refused.
    if (PathKeys(path).empty()) return FALSE;
    std::vector<std::string> children;
    {
        KxRegKey key;
        if (!key.Open(root, path, kTreeAccess)) return FALSE;
        for (const std::string& name : SubKeyNames(key))
            children.push_back(ChildPath(path, name));
        // Only the collected paths are needed from here on, so no handle to this key stays open
        // while its children and then the key itself are deleted.
        key.Close();
    }
    // The children's results need no check: RegDeleteKeyA refuses a key that still has subkeys, so
    // a child left behind makes the last call fail.
    for (const std::string& child : children)
        DeleteRegistryTree(root, child.c_str());
    return RegDeleteKeyA(root, path) == ERROR_SUCCESS;
}

BOOL MoveRegistryTree(HKEY srcRoot, const char* srcPath, HKEY dstRoot, const char* dstPath) {
    // When the copy succeeds but the delete fails, the answer is FALSE and the finished copy stays
    // beside whatever is left of the source.
    return CopyRegistryTree(srcRoot, srcPath, dstRoot, dstPath) && DeleteRegistryTree(srcRoot, srcPath);
}
