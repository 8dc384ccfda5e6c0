// The registry's tree in memory and its text form in a hive file.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf::reg {

// ASCII case-insensitive: key and value names match regardless of case, in any locale.
bool SameName(std::string_view a, std::string_view b);

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Subkeys and values keep their creation order, which is the enumeration order.
struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subKeys;

    Key* FindSubKey(std::string_view subKey) const;
    // The existing subkey of that name, or a new one spelt as given.
    Key& AddSubKey(std::string_view subKey, bool& created);
    bool RemoveSubKey(std::string_view subKey);
    const Value* FindValue(std::string_view valueName) const;
    // Replaces the data of an existing value in place, keeping its first spelling and position.
    void SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view valueName);
};

using Path = std::vector<std::string>;

// Limits of the classic registry. The depth limit also keeps the recursive walks over a tree read
// from a file within the stack.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;

// Splits "a\b\c" into its key names. Empty names (doubled, leading or trailing backslashes) are
// skipped, so paths glued together with "%s\%s" from an empty part still name the intended key.
Path SplitPath(std::string_view text);
Path Join(const Path& base, const Path& rest);

Key* FindKey(const Key& root, const Path& path);
Key& CreateKey(Key& root, const Path& path, bool& created);

std::string FormatHive(const Key& root);
// False when the text is damaged; root is then left empty, so a damaged hive reads as an empty one.
bool ParseHive(std::string_view text, Key& root);

} // namespace pf::reg
