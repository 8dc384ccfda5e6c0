// A hive file is text, one line per key or value, so a person can read and mend it:
//
//   QuorRegistry 1
//   [Software\Quandrel\Quor\Settings]
//   @="default value"
//   "Voltage"="120-60;"          REG_SZ ending with its NUL; \\, \" and \xHH escape the rest
//   "Units"=dword:00000000       REG_DWORD of 4 bytes, as a number
//   "Shape"=hex:00ff10           REG_BINARY, two hex digits a byte
//   "Other"=hex(7):610000        any other type (hex number) or data of an odd size, raw bytes
//
// Values before the first section belong to the hive's root. Key names escape control characters
// and '%' as %HH; '\' cannot occur in a key name, so it always separates names.
#include "platform/registry_tree.h"

#include "platform/registry.h"

#include <algorithm>
#include <cstdio>

namespace pf::reg {
namespace {

// Turns a tree of keys into hive text and back, and holds the name lookups of the tree itself.
// FormatHive writes the root's values and then walks the subkeys depth first. ParseHive goes line
// by line: a section line picks the current key, a value line stores into it, and both build the
// tree through AddSubKey and SetValue. A key keeps subkeys and values in lists in the order they
// were added, with an index by folded name beside each list, so a change has to keep list and
// index in step. Nothing here takes a lock: a tree shared between threads relies on the caller's.
constexpr std::string_view kHeader = "QuorRegistry 1";
constexpr std::string_view kDwordTag = "dword:";
constexpr std::string_view kBinaryTag = "hex:";
constexpr std::string_view kTypedTag = "hex(";
constexpr char kHexDigits[] = "0123456789abcdef";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match without regard to ASCII case, in any locale; other bytes match only themselves.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = Lower(c);
    return folded;
}

// Takes an unsigned char because a signed one would make bytes from 0x80 up negative, and so below
// 0x20; as it is, they are written unescaped.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned char b) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xf];
}

// Two hex digits at text[pos]; -1 when they are not.
int HexByteAt(std::string_view text, size_t pos) {
    // Tested before either digit is read, so a caller may pass the position just after an escape
    // sign that ends the text.
    if (pos + 2 > text.size()) return -1;
    int high = HexDigit(text[pos]);
    int low = HexDigit(text[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// ---- writing ----

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (IsControl(static_cast<unsigned char>(c))) {
            // The reader takes exactly two digits, so a digit that follows in the text stays
            // apart: a newline and then '1' is written \x0a1 and reads back as those two bytes.
            out += "\\x";
            AppendHexByte(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendHex(std::string& out, const std::vector<BYTE>& data) {
    for (BYTE b : data)
        AppendHexByte(out, b);
}

// The quoted form has no way to say that the final NUL is missing, since ParseData adds one. A
// REG_SZ that is empty or lacks it is therefore written as raw typed bytes, which keeps its data
// exact.
bool IsPlainString(const Value& value) {
    return value.type == REG_SZ && !value.data.empty() && value.data.back() == 0;
}

void AppendData(std::string& out, const Value& value) {
    if (IsPlainString(value)) {
        const char* text = reinterpret_cast<const char*>(value.data.data());
        AppendQuoted(out, std::string_view(text, value.data.size() - 1));
        return;
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        out += kDwordTag;
        // The bytes are stored lowest first and written highest first, so the data 78 56 34 12
        // becomes dword:12345678; ParseDword turns them round again.
        for (int i = 3; i >= 0; --i)
            AppendHexByte(out, value.data[i]);
        return;
    }
    if (value.type == REG_BINARY) {
        out += kBinaryTag;
    } else {
        char tag[32];
        // Also taken by a REG_DWORD whose data is not 4 bytes long. The longest tag,
        // "hex(ffffffff):", is 14 characters and fits the buffer.
        std::snprintf(tag, sizeof tag, "hex(%x):", static_cast<unsigned>(value.type));
        out += tag;
    }
    AppendHex(out, value.data);
}

void AppendValues(std::string& out, const Key& key) {
    for (const Value& value : key.Values()) {
        if (value.name.empty()) {
            out += '@';
        } else {
            AppendQuoted(out, value.name);
        }
        out += '=';
        AppendData(out, value);
        out += '\n';
    }
}

void AppendKeyName(std::string& out, std::string_view name) {
    for (char c : name) {
        // '%' is escaped as well, or a name that holds "%41" would come back as "A": it is written
        // "%2541".
        if (c == '%' || IsControl(static_cast<unsigned char>(c))) {
            out += '%';
            AppendHexByte(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
}

// A key gets its line even without values, so empty keys survive a save. parentPath is escaped
// already and only the new name is escaped here; doing the whole path again would double each '%'.
// A ']' inside a name needs no escape, because ParseSection looks for the closing one at the end
// of the line.
void AppendSections(std::string& out, const Key& key, const std::string& parentPath) {
    for (const auto& sub : key.SubKeys()) {
        std::string path = parentPath;
        if (!path.empty()) path += '\\';
        AppendKeyName(path, sub->name);
        out += '[';
        out += path;
        out += "]\n";
        AppendValues(out, *sub);
        AppendSections(out, *sub, path);
    }
}

// ---- reading ----

bool ParseQuoted(std::string_view line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (IsControl(static_cast<unsigned char>(c))) return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return false;
        c = line[pos];
        if (c == '\\' || c == '"') {
            out += c;
            continue;
        }
        int b = c == 'x' ? HexByteAt(line, pos + 1) : -1;
        if (b < 0) return false;
        out += static_cast<char>(b);
        // pos stands on the 'x'; this moves it to the second digit, and the loop's own step goes
        // past it.
        pos += 2;
    }
    return false;
}

// Empty text is valid and gives empty data, which is how a REG_BINARY of no bytes ("hex:") reads
// back.
bool ParseHex(std::string_view text, std::vector<BYTE>& out) {
    if (text.size() % 2 != 0) return false;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        int b = HexByteAt(text, i);
        if (b < 0) return false;
        out.push_back(static_cast<BYTE>(b));
    }
    return true;
}

bool ParseTypeNumber(std::string_view text, DWORD& type) {
    // Eight hex digits fill the 32 bits of a DWORD; a ninth would push the first out unnoticed.
    if (text.empty() || text.size() > 8) return false;
    type = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0) return false;
        type = type * 16 + static_cast<DWORD>(d);
    }
    return true;
}

bool ParseDword(std::string_view text, Value& value) {
    std::vector<BYTE> bigEndian;
    if (text.size() != 8 || !ParseHex(text, bigEndian)) return false;
    value.type = REG_DWORD;
    value.data.assign(bigEndian.rbegin(), bigEndian.rend());
    return true;
}

// text starts after "hex(": from "7):6100" the type is 7 and the data 61 00.
bool ParseTyped(std::string_view text, Value& value) {
    size_t close = text.find("):");
    if (close == std::string_view::npos || !ParseTypeNumber(text.substr(0, close), value.type)) return false;
    return ParseHex(text.substr(close + 2), value.data);
}

bool ParseData(std::string_view text, Value& value) {
    if (text.starts_with('"')) {
        std::string s;
        size_t pos = 0;
        // Anything after the closing quote refuses the line, rather than being dropped at the next
        // save.
        if (!ParseQuoted(text, pos, s) || pos != text.size()) return false;
        value.type = REG_SZ;
        value.data.assign(s.begin(), s.end());
        value.data.push_back(0);
        return true;
    }
    if (text.starts_with(kDwordTag)) return ParseDword(text.substr(kDwordTag.size()), value);
    if (text.starts_with(kBinaryTag)) {
        value.type = REG_BINARY;
        return ParseHex(text.substr(kBinaryTag.size()), value.data);
    }
    if (text.starts_with(kTypedTag)) return ParseTyped(text.substr(kTypedTag.size()), value);
    return false;
}

bool ParseValueLine(std::string_view line, Key& key) {
    // Filled apart from the key, so a line that fails halfway leaves the key as it was.
    Value value;
    size_t pos = 0;
    if (line.starts_with('@')) {
        pos = 1;
    } else if (!ParseQuoted(line, pos, value.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    if (!ParseData(line.substr(pos + 1), value)) return false;
    // A name that occurs twice in a key, in whatever case, keeps its first place and spelling and
    // takes the later data.
    key.SetValue(value.name, value.type, std::move(value.data));
    return true;
}

bool UnescapeKeyName(std::string_view text, std::string& out) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsControl(static_cast<unsigned char>(text[i]))) return false;
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int b = HexByteAt(text, i + 1);
        // Zero is refused along with bad digits, so %00 cannot put a NUL into a name.
        if (b <= 0) return false;
        out += static_cast<char>(b);
        i += 2;
    }
    return true;
}

// How much of the hive is read so far, against its bounds.
struct Tally {
    size_t keys = 0;
    size_t values = 0;
};

std::string MoreThan(const char* what, size_t bound, const char* holder) {
    return std::string("more ") + what + " than the " + std::to_string(bound) + " " + holder + " may hold";
}

// The key a section line names, made when new; null with the reason when the line is not one or
// the keys it makes go beyond the bounds.
Key* ParseSection(std::string_view line, Key& root, Tally& tally, std::string& problem) {
    // problem is set ahead of each check that may fail, so after a success it still holds some
    // text; it means something only when null is returned.
    problem = "a key line without its closing ']'";
    if (!line.ends_with(']')) return nullptr;
    std::string_view inner = line.substr(1, line.size() - 2);
    Key* key = &root;
    for (size_t depth = 1;; ++depth) {
        size_t cut = inner.find('\\');
        std::string name;
        problem = "an empty or badly escaped key name";
        if (!UnescapeKeyName(inner.substr(0, cut), name)) return nullptr;
        problem = "a key path deeper than the registry allows";
        // Checked before the key is made. The first name has depth 1, so [A\B] reaches depth 2.
        if (depth > kMaxKeyDepth) return nullptr;
        Key& parent = *key;
        bool created = false;
        key = &parent.AddSubKey(name, created);
        // Parents made on the way count too: [A\B] in an empty hive adds two keys, and [A\C] after
        // it adds one.
        if (created && ++tally.keys > kMaxHiveKeys) {
            problem = MoreThan("keys", kMaxHiveKeys, "a hive");
            return nullptr;
        }
        if (created && parent.SubKeys().size() > kMaxSubKeysPerKey) {
            problem = MoreThan("subkeys", kMaxSubKeysPerKey, "a key");
            return nullptr;
        }
        if (cut == std::string_view::npos) break;
        inner.remove_prefix(cut + 1);
    }
    return key;
}

bool Refuse(std::string& error, size_t lineNumber, std::string_view problem) {
    error = "line " + std::to_string(lineNumber) + ": " + std::string(problem);
    return false;
}

bool ParseLines(std::string_view text, Key& root, std::string& error) {
    Key* current = &root;
    Tally tally;
    for (size_t number = 1; !text.empty(); ++number) {
        // The last line may lack its newline: find then gives npos, and both minimums stop at the
        // end of the text.
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Text of no bytes does not get here and reads as an empty tree; any other must open with
        // the header.
        if (number == 1) {
            if (line != kHeader) return Refuse(error, number, "not a registry hive (no \"QuorRegistry 1\")");
            continue;
        }
        if (line.empty()) continue;
        if (line.starts_with('[')) {
            std::string problem;
            current = ParseSection(line, root, tally, problem);
            if (!current) return Refuse(error, number, problem);
            continue;
        }
        // A repeated name replaces a value without lengthening the list, and is not counted again.
        const size_t before = current->Values().size();
        if (!ParseValueLine(line, *current)) return Refuse(error, number, "a value that cannot be read");
        if (current->Values().size() == before) continue;
        if (++tally.values > kMaxHiveValues)
            return Refuse(error, number, MoreThan("values", kMaxHiveValues, "a hive"));
        if (current->Values().size() > kMaxValuesPerKey)
            return Refuse(error, number, MoreThan("values", kMaxValuesPerKey, "a key"));
    }
    return true;
}

// Room for one more element made ahead, so that the push that follows cannot throw; the room grows
// by half again, never by one, or a key of many values would be copied once per value read.
template <class T> void ReserveOneMore(std::vector<T>& list) {
    if (list.size() < list.capacity()) return;
    // Starting from nothing the requests are for 8, 12, 18, 27 and so on.
    list.reserve(std::max<size_t>(8, list.capacity() + list.capacity() / 2));
}

} // namespace

Key* Key::FindSubKey(std::string_view subKey) const {
    auto it = subKeyIndex_.find(FoldName(subKey));
    return it == subKeyIndex_.end() ? nullptr : it->second;
}

// Everything that can throw comes before the first change, so a failure leaves list and index
// matching.
Key& Key::AddSubKey(std::string_view subKey, bool& created) {
    // created is left alone here, so the caller must set it to false beforehand.
    if (Key* existing = FindSubKey(subKey)) return *existing;
    auto key = std::make_unique<Key>();
    key->name = subKey;
    ReserveOneMore(subKeys_);
    // The index holds plain pointers while the list owns the keys. Each key is allocated by
    // itself, so its address holds when the list grows.
    subKeyIndex_.emplace(FoldName(subKey), key.get());
    subKeys_.push_back(std::move(key));
    created = true;
    return *subKeys_.back();
}

bool Key::RemoveSubKey(std::string_view subKey) {
    auto it = subKeyIndex_.find(FoldName(subKey));
    if (it == subKeyIndex_.end()) return false;
    const Key* key = it->second;
    subKeyIndex_.erase(it);
    // Destroys the key with all its subkeys; pointers to them held elsewhere are dangling
    // afterwards.
    std::erase_if(subKeys_, [key](const auto& k) { return k.get() == key; });
    return true;
}

// The result points into the value list, so adding or removing a value of this key may invalidate
// it.
const Value* Key::FindValue(std::string_view valueName) const {
    auto it = valueIndex_.find(FoldName(valueName));
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

// Returns whether anything changed: storing the type and data already there gives false.
bool Key::SetValue(std::string_view valueName, DWORD type, std::vector<BYTE> data) {
    std::string folded = FoldName(valueName);
    auto it = valueIndex_.find(folded);
    if (it == valueIndex_.end()) {
        Value value{std::string(valueName), type, std::move(data)};
        ReserveOneMore(values_);
        // The size before the push is the position the new value will have.
        valueIndex_.emplace(std::move(folded), values_.size());
        values_.push_back(std::move(value));
        return true;
    }
    Value& value = values_[it->second];
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool Key::RemoveValue(std::string_view valueName) {
    auto it = valueIndex_.find(FoldName(valueName));
    if (it == valueIndex_.end()) return false;
    const size_t position = it->second;
    valueIndex_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    // The values behind the gap have moved up by one: with position 1 of four removed, entries 2
    // and 3 become 1 and 2.
    for (auto& entry : valueIndex_)
        if (entry.second > position) --entry.second;
    return true;
}

// Empty pieces are skipped, so "\A\\B\" gives A and B; a section line with such gaps is refused
// instead.
Path SplitPath(std::string_view text) {
    Path path;
    while (!text.empty()) {
        size_t cut = std::min(text.find('\\'), text.size());
        if (cut > 0) path.emplace_back(text.substr(0, cut));
        text.remove_prefix(std::min(cut + 1, text.size()));
    }
    return path;
}

Path Join(const Path& base, const Path& rest) {
    Path path = base;
    path.insert(path.end(), rest.begin(), rest.end());
    return path;
}

// Gives a writable key even from a const root, so a caller that only reads must not change it. An
// empty path gives the root.
Key* FindKey(const Key& root, const Path& path) {
    Key* key = const_cast<Key*>(&root);
    for (const std::string& name : path) {
        key = key->FindSubKey(name);
        if (!key) return nullptr;
    }
    return key;
}

// created ends true when at least one key on the path was made, and is not reset when none was.
Key& CreateKey(Key& root, const Path& path, bool& created) {
    Key* key = &root;
    for (const std::string& name : path)
        key = &key->AddSubKey(name, created);
    return *key;
}

std::string BeyondBounds(const Key& root) {
    Tally tally;
    // An explicit stack instead of recursion; the order of visits does not matter to the sums. The
    // root itself is not counted, as in ParseSection.
    std::vector<const Key*> pending = {&root};
    while (!pending.empty()) {
        const Key* key = pending.back();
        pending.pop_back();
        tally.keys += key->SubKeys().size();
        tally.values += key->Values().size();
        if (key->SubKeys().size() > kMaxSubKeysPerKey) return MoreThan("subkeys", kMaxSubKeysPerKey, "a key");
        if (key->Values().size() > kMaxValuesPerKey) return MoreThan("values", kMaxValuesPerKey, "a key");
        for (const auto& sub : key->SubKeys())
            pending.push_back(sub.get());
    }
    if (tally.keys > kMaxHiveKeys) return MoreThan("keys", kMaxHiveKeys, "a hive");
    if (tally.values > kMaxHiveValues) return MoreThan("values", kMaxHiveValues, "a hive");
    return {};
}

std::string FormatHive(const Key& root) {
    std::string out(kHeader);
    out += '\n';
    // The root's values must come before the first section line, since a value line belongs to the
    // section above it. Equal lists in equal order give equal text, which Save relies on to skip a
    // needless write.
    AppendValues(out, root);
    AppendSections(out, root, {});
    return out;
}

bool ParseHive(std::string_view text, Key& root, std::string& error) {
    root = Key{};
    if (ParseLines(text, root, error)) return true;
    // Drops what was read before the bad line, so a refused file leaves an empty tree and not part
    // of one.
    root = Key{};
    return false;
}

} // namespace pf::reg
