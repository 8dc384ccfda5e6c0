// The registry key wrapper and the key-tree operations, on a private registry.
#include "framework/app/KxRegKey.h"
#include "AppTestSupport.h"

#include <map>

namespace {

using apptest::AppTest;
using Bytes = std::vector<BYTE>;

struct StoredValue {
    DWORD type;
    Bytes data;
    // Compares the type and then every byte, which lets whole Values maps be compared between a
    // source key and its copy.
    bool operator==(const StoredValue&) const = default;
};
using Values = std::map<std::string, StoredValue>;

Bytes Text(const std::string& text) {
    // The terminating null belongs to the stored data, so "a" becomes two bytes.
    return Bytes(text.c_str(), text.c_str() + text.size() + 1);
}

void Put(HKEY root, const char* path, const Values& values) {
    KxRegKey key;
    // A failed ASSERT in a helper ends only the helper; the calling test is marked as failed but
    // goes on.
    ASSERT_TRUE(key.Create(root, path));
    // The map hands out its values sorted by name, so "a" is stored before "b" whatever order the
    // caller wrote them in. The enumeration test counts on this for its index 1.
    for (const auto& [name, value] : values)
        ASSERT_EQ(
            key.SetValue(value.data.data(), static_cast<DWORD>(value.data.size()), value.type, name.c_str()),
            ERROR_SUCCESS);
    key.Close();
}

// Every value of a key, as the raw calls read it.
Values Read(HKEY root, const char* path) {
    Values values;
    HKEY key = nullptr;
    // A missing key gives an empty map, the same as a key without values; tests that must tell
    // them apart ask RegKeyExists.
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The call overwrites both sizes with the lengths it found, so they are set back to the
        // full buffer on each pass. Any failure ends the loop, a value over 256 bytes included, so
        // test data has to stay below that; the longest here is 100 bytes.
        DWORD nameSize = sizeof name;
        BYTE data[256];
        DWORD size = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        values[std::string(name, nameSize)] = {type, Bytes(data, data + size)};
    }
    RegCloseKey(key);
    return values;
}

std::vector<std::string> SubKeys(HKEY root, const char* path) {
    return pf::RegSubKeys(root, path);
}

class KxRegKeyTest : public AppTest {};

TEST_F(KxRegKeyTest, StringValuesKeepTheirTextAndReadFailsWithoutTouchingTheResult) {
    KxRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Test"));
    ASSERT_TRUE(key.SetStringValue("C:/Docs", "Default Folder"));
    // Filled beforehand to show that a failed query leaves the caller's text alone.
    std::string text = "untouched";
    EXPECT_FALSE(key.QueryStringValue(text, "Missing"));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(key.QueryStringValue(text, "Default Folder"));
    EXPECT_EQ(text, "C:/Docs");
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Software\\Quandrel\\Test").at("Default Folder"),
              (StoredValue{REG_SZ, Text("C:/Docs")}));
    EXPECT_EQ(key.Close(), ERROR_SUCCESS);
    // Closing a key that is closed already is allowed and answers 0.
    EXPECT_EQ(key.Close(), 0);
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "Software\\Quandrel\\Nowhere", KEY_READ));
}

TEST_F(KxRegKeyTest, ReadBinaryIntegerTakesUpToFourLittleEndianBytes) {
    struct Case {
        const char* name;
        DWORD type;
        Bytes data;
        BOOL read;
        int value;
    };
    // The first byte is the lowest: 34 12 reads as 0x1234. A short value is filled up with zeros,
    // not with its sign, so the single byte C8 gives 200, while four FF bytes give -1. Six bytes
    // are refused.
    const Case cases[] = {
        {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, TRUE, 0x12345678},
        {"negative", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, TRUE, -1},
        {"two bytes", REG_BINARY, {0x34, 0x12}, TRUE, 0x1234},
        {"one byte", REG_BINARY, {0xC8}, TRUE, 200},
        {"six bytes", REG_BINARY, {1, 2, 3, 4, 5, 6}, FALSE, 77},
    };
    KxRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Numbers"));
    for (const Case& c : cases)
        key.SetValue(c.data.data(), static_cast<DWORD>(c.data.size()), c.type, c.name);
    for (const Case& c : cases) {
        // The same 77 stands in the table for the refused case, which proves that a refusal leaves
        // the result untouched.
        int value = 77;
        EXPECT_EQ(key.ReadBinaryInteger(value, c.name), c.read) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    int missing = 5;
    EXPECT_FALSE(key.ReadBinaryInteger(missing, "missing"));
    const int stored = -123456;
    EXPECT_EQ(key.SetDWordValue(&stored, "set"), ERROR_SUCCESS);
    int readBack = 0;
    EXPECT_TRUE(key.ReadBinaryInteger(readBack, "set"));
    EXPECT_EQ(readBack, stored);
}

TEST_F(KxRegKeyTest, EnumeratesSubKeysAndValuesInOrderAndFailsPastTheEnd) {
    Put(HKEY_CURRENT_USER, "Software\\Tree\\First", {});
    Put(HKEY_CURRENT_USER, "Software\\Tree\\Second", {});
    Put(HKEY_CURRENT_USER, "Software\\Tree", {{"a", {REG_SZ, Text("x")}}, {"b", {REG_DWORD, {1, 0, 0, 0}}}});
    Put(HKEY_CURRENT_USER, "Software\\Empty", {});

    KxRegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "Software\\Tree", KEY_READ));
    std::string name;
    ASSERT_TRUE(key.EnumFirstSubKey(name));
    EXPECT_EQ(name, "First");
    ASSERT_TRUE(key.EnumNextSubKey(name));
    EXPECT_EQ(name, "Second");
    EXPECT_FALSE(key.EnumNextSubKey(name));
    // EnumFirstSubKey starts over even after the enumeration has run past its end.
    ASSERT_TRUE(key.EnumFirstSubKey(name));
    EXPECT_EQ(name, "First");

    DWORD type = 0;
    BYTE data[16];
    // The size goes in as the buffer's capacity, 16, and comes back as the value's length, 4, so
    // it has to be set again before each call.
    DWORD size = sizeof data;
    ASSERT_TRUE(key.EnumValue(name, type, data, size, 1));
    EXPECT_EQ(name, "b");
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    size = sizeof data;
    EXPECT_FALSE(key.EnumValue(name, type, data, size, 2));

    KxRegKey empty;
    ASSERT_TRUE(empty.Open(HKEY_CURRENT_USER, "Software\\Empty", KEY_READ));
    size = sizeof data;
    EXPECT_FALSE(empty.EnumValue(name, type, data, size, 0));
    EXPECT_FALSE(empty.EnumFirstSubKey(name));
}

// A source tree with values of different lengths and types on two levels.
void MakeSourceTree() {
    // The levels differ on purpose: values of 2, 100 and 4 bytes, a key whose only value is the
    // unnamed default one, and a key with no values, which a copy still has to create.
    Put(HKEY_CURRENT_USER, "Software\\Src",
        {{"short", {REG_SZ, Text("a")}},
         {"long", {REG_BINARY, Bytes(100, 0x5A)}},
         {"number", {REG_DWORD, {7, 0, 0, 0}}}});
    Put(HKEY_CURRENT_USER, "Software\\Src\\Child", {{"name", {REG_SZ, Text("child value")}}});
    Put(HKEY_CURRENT_USER, "Software\\Src\\Child\\Grandchild", {{"", {REG_SZ, Text("default")}}});
    Put(HKEY_CURRENT_USER, "Software\\Src\\Empty", {});
}

TEST_F(KxRegKeyTest, TreeOperations) {
    struct Case {
        const char* what;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own call.
        BOOL (*operation)();
        BOOL result;
        bool sourceKept;
        bool copied;
    };
    const Case cases[] = {
        {"copy to another hive",
         [] {
             return CopyRegistryTree(HKEY_CURRENT_USER, "Software\\Src", HKEY_LOCAL_MACHINE, "Software\\Dst");
         },
         TRUE, true, true},
        {"move",
         [] {
             return MoveRegistryTree(HKEY_CURRENT_USER, "Software\\Src", HKEY_LOCAL_MACHINE, "Software\\Dst");
         },
         TRUE, false, true},
        {"copy of a missing key",
         [] {
             return CopyRegistryTree(HKEY_CURRENT_USER, "Software\\None", HKEY_LOCAL_MACHINE,
                                     "Software\\Dst");
         },
         FALSE, true, false},
        {"move of a missing key",
         [] {
             return MoveRegistryTree(HKEY_CURRENT_USER, "Software\\None", HKEY_LOCAL_MACHINE,
                                     "Software\\Dst");
         },
         FALSE, true, false},
        {"copy into the source's own tree",
         [] {
             // Key names ignore case, so this target lies inside the source. A copy into its own
             // subtree could meet its own output again, and it has to be refused before anything
             // is written.
             return CopyRegistryTree(HKEY_CURRENT_USER, "Software\\Src", HKEY_CURRENT_USER,
                                     "software\\SRC\\Child\\Copy");
         },
         FALSE, true, false},
        {"move onto itself",
         [] {
             // The doubled and the trailing backslash add no key name, so this is the source path
             // itself; a move that missed that could delete the only copy.
             return MoveRegistryTree(HKEY_CURRENT_USER, "Software\\Src", HKEY_CURRENT_USER,
                                     "Software\\\\Src\\");
         },
         FALSE, true, false},
        {"delete", [] { return DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Src"); }, TRUE, false, false},
        {"delete of a missing key", [] { return DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\None"); },
         FALSE, true, false},
        {"delete without a key named", [] { return DeleteRegistryTree(HKEY_CURRENT_USER, "\\"); }, FALSE,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same two trees, whatever the case before left behind. Either
        // key may be absent here, so the results are not looked at.
        pf::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Src");
        pf::RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Dst");
        MakeSourceTree();
        // Read before the operation, since a move or a delete takes the source away.
        const Values top = Read(HKEY_CURRENT_USER, "Software\\Src");
        const Values child = Read(HKEY_CURRENT_USER, "Software\\Src\\Child");
        const Values grandchild = Read(HKEY_CURRENT_USER, "Software\\Src\\Child\\Grandchild");

        EXPECT_EQ(c.operation(), c.result);
        EXPECT_EQ(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Src"), c.sourceKept);
        if (c.sourceKept) {
            // Grandchild must still be the only subkey, so a refused copy into the source has not
            // left a Copy key behind.
            EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Software\\Src\\Child"),
                      std::vector<std::string>{"Grandchild"});
        }
        EXPECT_EQ(pf::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Dst"), c.copied);
        if (!c.copied) continue;
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\Dst"), top);
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\Dst\\Child"), child);
        EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\Dst\\Child\\Grandchild"), grandchild);
        EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "Software\\Dst"), (std::vector<std::string>{"Child", "Empty"}));
    }
}

TEST_F(KxRegKeyTest, CopyWritesEachValueWithItsOwnLength) {
    // "long" sorts before "short" and is copied first. A copy that kept the first length would
    // write 64 bytes for the second value instead of its one.
    Put(HKEY_CURRENT_USER, "Software\\Src",
        {{"long", {REG_BINARY, Bytes(64, 1)}}, {"short", {REG_BINARY, Bytes{9}}}});
    ASSERT_TRUE(CopyRegistryTree(HKEY_CURRENT_USER, "Software\\Src", HKEY_CURRENT_USER, "Software\\Dst"));
    const Values copied = Read(HKEY_CURRENT_USER, "Software\\Dst");
    EXPECT_EQ(copied.at("long").data.size(), 64u);
    EXPECT_EQ(copied.at("short").data, Bytes{9});
}

} // namespace
