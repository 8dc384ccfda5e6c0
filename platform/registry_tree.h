// The registry's tree in memory and its text form in a hive file.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf::reg {

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Subkeys and values keep their creation order, which is the enumeration order. Both are indexed
// by their case-folded names as well, so a look-up costs the same among ten siblings or 40,000 and
// reading a hive stays linear in its size.
class Key {
public:
    std::string name;

    const std::vector<std::unique_ptr<Key>>& SubKeys() const { return subKeys_; }
    const std::vector<Value>& Values() const { return values_; }

    Key* FindSubKey(std::string_view subKey) const;
    // The existing subkey of that name, or a new one spelt as given.
    Key& AddSubKey(std::string_view subKey, bool& created);
    bool RemoveSubKey(std::string_view subKey);
    const Value* FindValue(std::string_view valueName) const;
    // Replaces the data of an existing value in place, keeping its first spelling and position.
    // False when the value held that type and data already.
    bool SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view valueName);

private:
    std::vector<std::unique_ptr<Key>> subKeys_;
    std::vector<Value> values_;
    std::unordered_map<std::string, Key*> subKeyIndex_;
    // Positions in values_, renumbered when a value is removed.
    std::unordered_map<std::string, size_t> valueIndex_;
};

using Path = std::vector<std::string>;

// Limits of the classic registry. The depth limit also keeps the recursive walks over a tree read
// from a file within the stack.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;

// What one hive may hold. A full registration of every module with the user's settings writes a
// few hundred keys and values, the largest key some sixty subkeys; the bounds
// leave room for far more, and keep a damaged or planted hive from costing every start seconds and
// hundreds of megabytes.
constexpr size_t kMaxHiveKeys = 100000;
constexpr size_t kMaxHiveValues = 200000;
constexpr size_t kMaxSubKeysPerKey = 50000;
constexpr size_t kMaxValuesPerKey = 50000;

// Splits "a\b\c" into its key names. Empty names (doubled, leading or trailing backslashes) are
// skipped, so paths glued together with "%s\%s" from an empty part still name the intended key.
Path SplitPath(std::string_view text);
Path Join(const Path& base, const Path& rest);

Key* FindKey(const Key& root, const Path& path);
Key& CreateKey(Key& root, const Path& path, bool& created);

std::string FormatHive(const Key& root);
// What in the tree goes beyond the bounds above ("more than 100000 keys"); empty when nothing does.
std::string BeyondBounds(const Key& root);
// False when the text is damaged: root is then left empty and error says where and what, as
// "line 7: a value that cannot be read".
bool ParseHive(std::string_view text, Key& root, std::string& error);

} // namespace pf::reg
