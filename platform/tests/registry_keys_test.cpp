/*
 * Checks the registry behind the classic Reg* calls and the pf:: helpers: how names and paths are
 * matched, the order of enumeration, deletion, access masks, handle errors and the view through
 * HKEY_CLASSES_ROOT. Each test runs on the fixture's own fresh folder, so it starts without stored
 * keys and can rely on exact counts and index positions. State is often built through one layer or
 * spelling and checked through another, which shows that both reach the same data. Where the
 * stored form matters, ReopenFromCopy switches the roots to copied hive files and the expectations
 * are checked again.
 */
#include "platform/tests/registry_support.h"

using namespace regtest;
using namespace std::string_literals;

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    OpenKey first;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quandrel\\MixedCase", first, KEY_ALL_ACCESS, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    OpenKey second;
    ASSERT_EQ(
        Create(HKEY_CURRENT_USER, "SOFTWARE\\quandrel\\MIXEDCASE", second, KEY_ALL_ACCESS, &disposition),
        ERROR_SUCCESS);
    // The second spelling must reach the key made by the first call, and the listing must still
    // show "MixedCase", the spelling given at creation.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, "software\\QUANDREL"), std::vector<std::string>{"MixedCase"});

    // The two handles name one key, so the write through second replaces the data written through
    // first: "30" becomes "31" while the value keeps the name "Color".
    ASSERT_EQ(Set(first.Get(), "Color", REG_SZ, ToBytes("30\0"s)), ERROR_SUCCESS);
    ASSERT_EQ(Set(second.Get(), "COLOR", REG_SZ, ToBytes("31\0"s)), ERROR_SUCCESS);
    EXPECT_EQ(Query(first.Get(), "color").data, ToBytes("31\0"s));
    char name[16];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumValueA(first.Get(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Color");
    // Finding nothing at index 1 proves that "COLOR" replaced the value and did not add a second
    // one beside it.
    EXPECT_EQ(RegEnumValueA(first.Get(), 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, KeyNamesAreAsciiCaseInsensitiveOnly) {
    // The names start with a lower and an upper case a-umlaut in UTF-8. Folding ASCII letters
    // makes "pfel" and "PFEL" equal but leaves the bytes a4 and 84 different, so two keys must
    // exist. Each hex escape ends where it does because P is no hex digit; a letter from A to F
    // there would be read as part of the escape.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "\xc3\xa4pfel", "", "lower"));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "\xc3\x84PFEL", "", "upper"));
    EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, "").size(), 2u);
}

TEST_F(RegistryTest, PathsSkipEmptyNames) {
    // The leading, doubled and trailing backslashes each produce an empty name. With those dropped
    // the path is just Software, then Quandrel.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "\\Software\\\\Quandrel\\", "Name", "x"));
    EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, "Software"), std::vector<std::string>{"Quandrel"});
    std::string value;
    EXPECT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel", "Name", value));

    OpenKey same;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, same.Out()), ERROR_SUCCESS);
    OpenKey again;
    // A null path opens the key behind the given handle itself, so the listing shows the children
    // of Software.
    ASSERT_EQ(RegOpenKeyExA(same.Get(), nullptr, 0, KEY_READ, again.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(again.Get()), std::vector<std::string>{"Quandrel"});
}

TEST_F(RegistryTest, OverlongNamesAndDepthsAreRefused) {
    OpenKey key;
    // 255 characters is the longest name accepted. The refused call must leave the handle null,
    // since OpenKey closes whatever non-null handle it holds, and the same object is then reused
    // for the accepted name.
    EXPECT_EQ(Create(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.Get(), nullptr);
    EXPECT_EQ(Create(HKEY_CURRENT_USER, std::string(255, 'k').c_str(), key), ERROR_SUCCESS);

    std::string deep;
    // Builds a path of 513 names, "d\d\d...", each short enough by itself, so the refusal can only
    // come from the depth.
    for (int i = 0; i < 513; ++i)
        deep += "d\\";
    OpenKey tooDeep;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, deep.c_str(), tooDeep), ERROR_INVALID_PARAMETER);
    // The path has to be refused as a whole: a create that made keys until it reached the limit
    // would leave the first "d" behind.
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "d"));
}

TEST_F(RegistryTest, SubKeysEnumerateInCreationOrder) {
    OpenKey parent;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components", parent), ERROR_SUCCESS);
    for (const char* name : {"KxH414", "KxA101", "KxWireMini", "KxH495Hose"}) {
        OpenKey child;
        ASSERT_EQ(Create(parent.Get(), name, child), ERROR_SUCCESS);
    }
    // Removing the second of four children closes the gap, so KxWireMini moves from index 2 to
    // index 1 and the others keep their relative order.
    ASSERT_EQ(RegDeleteKeyA(parent.Get(), "KxA101"), ERROR_SUCCESS);
    const std::vector<std::string> expected = {"KxH414", "KxWireMini", "KxH495Hose"};
    EXPECT_EQ(SubKeyNames(parent.Get()), expected);

    char name[16];
    DWORD size = 10; // "KxWireMini" needs 11 with its NUL
    EXPECT_EQ(RegEnumKeyExA(parent.Get(), 1, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // The size means two things: when the buffer is too small it is the room needed with the NUL,
    // here 11, and on success it is the length without it, here 10.
    EXPECT_EQ(size, 11u);
    size = 11;
    // Starts with junk so that the empty string expected below must have been written by the call.
    char keyClass[8] = "junk";
    DWORD classSize = sizeof keyClass;
    ASSERT_EQ(RegEnumKeyExA(parent.Get(), 1, name, &size, nullptr, keyClass, &classSize, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_STREQ(name, "KxWireMini");
    EXPECT_STREQ(keyClass, "");
    // Three children remain at indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(RegEnumKeyExA(parent.Get(), 3, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    // The order must also be held in the hive file, not just in memory, so the same list is
    // expected from the copy.
    ReopenFromCopy();
    EXPECT_EQ(pf::RegSubKeys(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components"), expected);
}

TEST_F(RegistryTest, ValuesEnumerateWithTheirDataAndSizes) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Enum", key), ERROR_SUCCESS);
    // The order of these three writes fixes the indexes used below: Size is 0, LongerName is 1 and
    // the unnamed default value is 2.
    ASSERT_EQ(Set(key.Get(), "Size", REG_SZ, ToBytes("0\0"s)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "LongerName", REG_BINARY, {1, 2, 3, 4, 5, 6}), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "", REG_DWORD, {7, 0, 0, 0}), ERROR_SUCCESS);

    // subKeys starts at 9 so that the expected 0 must come from the call. The longest name is
    // counted without its NUL, 10 for "LongerName", and the longest data in bytes, 6.
    DWORD subKeys = 9, values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key.Get(), &subKeys, &values, &longestName, &longestData), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(longestName, 10u);
    EXPECT_EQ(longestData, 6u);

    char name[16];
    DWORD nameSize = sizeof name;
    DWORD type = 0;
    BYTE data[8];
    // Two bytes are too few for the six stored. The call must report the size needed and still
    // fill in the name and type, so a caller can grow its buffer and ask again.
    DWORD dataSize = 2;
    EXPECT_EQ(RegEnumValueA(key.Get(), 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 6u);
    EXPECT_STREQ(name, "LongerName");
    EXPECT_EQ(type, REG_BINARY);

    // Now the data fits but the name does not: "LongerName" needs 11 characters with its NUL, and
    // that is the size reported.
    nameSize = 5;
    dataSize = sizeof data;
    EXPECT_EQ(RegEnumValueA(key.Get(), 1, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(nameSize, 11u);

    nameSize = sizeof name;
    // The default value enumerates like the others, with an empty name of length 0. Only nameSize
    // is reset here; dataSize carries over from the call before and must still leave room for the
    // four bytes.
    ASSERT_EQ(RegEnumValueA(key.Get(), 2, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(nameSize, 0u);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(dataSize, 4u);
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(RegEnumValueA(key.Get(), 3, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_NO_MORE_ITEMS);

    // A key without values reports the end at index 0 already, which is how a loop over the values
    // stops at once.
    OpenKey empty;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Enum\\Empty", empty), ERROR_SUCCESS);
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValueA(empty.Get(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeletingAKeyNeedsItToHaveNoSubKeys) {
    OpenKey leaf;
    // Creating the leaf also creates the missing keys above it. Its handle stays open while the
    // key is deleted below, and that must not block the deletion.
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\ELBDim", leaf), ERROR_SUCCESS);
    // Quor still holds ELBDim, so it is refused here; the same call succeeds further down once the
    // child is gone.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "software\\quandrel\\quor\\elbdim"), ERROR_SUCCESS);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\ELBDim"));
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor"), ERROR_SUCCESS);
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel"));

    // An empty path names the root itself, which cannot be deleted. A null path is a bad argument
    // and gets a different error.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT})
        EXPECT_EQ(RegDeleteKeyA(root, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, HandleOfADeletedKeyAnswersKeyDeleted) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Doomed", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Value", REG_SZ, ToBytes("x\0"s)), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Doomed"), ERROR_SUCCESS);

    // The handle is still a known one, so the answer is ERROR_KEY_DELETED and not
    // ERROR_INVALID_HANDLE, for reading, writing, enumerating and opening below it alike.
    EXPECT_EQ(Query(key.Get(), "Value").result, ERROR_KEY_DELETED);
    EXPECT_EQ(Set(key.Get(), "Value", REG_SZ, ToBytes("y\0"s)), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueA(key.Get(), "Value"), ERROR_KEY_DELETED);
    char name[8];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    OpenKey child;
    EXPECT_EQ(Create(key.Get(), "Child", child), ERROR_KEY_DELETED);
    // Reopening the key through a null path must fail too and store no handle.
    EXPECT_EQ(RegOpenKeyExA(key.Get(), nullptr, 0, KEY_READ, child.Out()), ERROR_KEY_DELETED);
    EXPECT_EQ(child.Get(), nullptr);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Doomed"));
    // Closing still works on a deleted key. The handle is then cleared by hand, because the
    // OpenKey destructor would otherwise close it a second time.
    EXPECT_EQ(RegCloseKey(key.Get()), ERROR_SUCCESS);
    *key.Out() = nullptr;
}

TEST_F(RegistryTest, DeletingValues) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Values", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Keep", REG_SZ, ToBytes("1\0"s)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Drop", REG_SZ, ToBytes("2\0"s)), ERROR_SUCCESS);
    // The name is matched without case, so "DROP" removes "Drop", and the second attempt finds
    // nothing left to delete.
    EXPECT_EQ(RegDeleteValueA(key.Get(), "DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key.Get(), "Drop"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(key.Get(), "Drop").result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(key.Get(), "Keep").data, ToBytes("1\0"s));
    EXPECT_EQ(RegDeleteValueA(HKEY_CLASSES_ROOT, "Missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
    ASSERT_TRUE(
        pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Toolbars\\Bar0", "BarID", "1"));
    ASSERT_TRUE(
        pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Toolbars\\Bar1\\Deep", "", "2"));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Settings", "Units", "0"));

    // The tree has two branches, one of them two levels deep, and is named in another case.
    // RegDeleteKeyA would refuse this key because it has children.
    EXPECT_TRUE(pf::RegDeleteTree(HKEY_CURRENT_USER, "software\\quandrel\\quor\\toolbars"));
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Toolbars"));
    EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor"),
              std::vector<std::string>{"Settings"});
    // Deleting a tree that is already gone counts as success, so callers can use it to clear a key
    // without checking first. An empty path is refused, which keeps a root from being emptied.
    EXPECT_TRUE(pf::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Toolbars"));
    EXPECT_FALSE(pf::RegDeleteTree(HKEY_CURRENT_USER, ""));
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Settings"));

    OpenKey readOnly;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, readOnly.Out()), ERROR_SUCCESS);
    // A handle opened with KEY_READ does not permit the deletion, and the tree must still be there
    // afterwards.
    EXPECT_FALSE(pf::RegDeleteTree(readOnly.Get(), "Quandrel"));
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CURRENT_USER, "Software\\Quandrel"));
}

namespace {

// What Perform tries on a handle. CreateNew and OpenExisting make the same call and differ only in
// whether the named key exists.
enum class Operation {
    SetValue,
    DeleteValue,
    QueryValue,
    EnumValues,
    QueryInfo,
    EnumKeys,
    CreateNew,
    OpenExisting,
    DeleteKey
};

// One row of the access table: the key is opened with mask, operation is run on that handle, and
// expected is the code it must return. The label appears in the trace when a row fails.
struct AccessCase {
    const char* label;
    REGSAM mask;
    Operation operation;
    LONG expected;
};

// Runs one operation and returns its code. It relies on the caller having made the value
// "Existing" and the key "Child", and on "New" and "Brand new" being absent; otherwise a missing
// name could hide the access answer. A child handle opened here closes on return.
LONG Perform(HKEY key, Operation operation) {
    char name[32];
    DWORD size = sizeof name;
    OpenKey child;
    switch (operation) {
    case Operation::SetValue:
        return Set(key, "New", REG_SZ, ToBytes("v\0"s));
    case Operation::DeleteValue:
        return RegDeleteValueA(key, "Existing");
    case Operation::QueryValue:
        return Query(key, "Existing").result;
    case Operation::EnumValues:
        return RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
    case Operation::QueryInfo:
        return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr);
    case Operation::EnumKeys:
        return RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
    case Operation::CreateNew:
        return Create(key, "Brand new", child);
    case Operation::OpenExisting:
        // Create asks for KEY_ALL_ACCESS on the child, yet this works through a KEY_READ parent:
        // opening an existing key needs no right to create one.
        return Create(key, "Child", child);
    case Operation::DeleteKey:
        return RegDeleteKeyA(key, "Child");
    }
    // Reached only by a value that is not one of the enumerators; the cases above all return.
    return ERROR_INVALID_PARAMETER;
}

} // namespace

TEST_F(RegistryTest, AccessMaskLimitsWhatAHandleMayDo) {
    // The narrow masks show which right governs what: deleting a value goes with KEY_SET_VALUE,
    // while deleting a key goes with KEY_CREATE_SUB_KEY on its parent. KEY_WRITE gives no right to
    // query or enumerate.
    const AccessCase cases[] = {
        {"read: set", KEY_READ, Operation::SetValue, ERROR_ACCESS_DENIED},
        {"read: delete value", KEY_READ, Operation::DeleteValue, ERROR_ACCESS_DENIED},
        {"read: create", KEY_READ, Operation::CreateNew, ERROR_ACCESS_DENIED},
        {"read: delete key", KEY_READ, Operation::DeleteKey, ERROR_ACCESS_DENIED},
        {"read: open existing", KEY_READ, Operation::OpenExisting, ERROR_SUCCESS},
        {"read: query", KEY_READ, Operation::QueryValue, ERROR_SUCCESS},
        {"read: enum keys", KEY_READ, Operation::EnumKeys, ERROR_SUCCESS},
        {"write: query", KEY_WRITE, Operation::QueryValue, ERROR_ACCESS_DENIED},
        {"write: enum values", KEY_WRITE, Operation::EnumValues, ERROR_ACCESS_DENIED},
        {"write: info", KEY_WRITE, Operation::QueryInfo, ERROR_ACCESS_DENIED},
        {"write: enum keys", KEY_WRITE, Operation::EnumKeys, ERROR_ACCESS_DENIED},
        {"write: set", KEY_WRITE, Operation::SetValue, ERROR_SUCCESS},
        {"write: create", KEY_WRITE, Operation::CreateNew, ERROR_SUCCESS},
        {"query only: enum keys", KEY_QUERY_VALUE, Operation::EnumKeys, ERROR_ACCESS_DENIED},
        {"set only: create", KEY_SET_VALUE, Operation::CreateNew, ERROR_ACCESS_DENIED},
        {"set only: delete value", KEY_SET_VALUE, Operation::DeleteValue, ERROR_SUCCESS},
        {"create only: set", KEY_CREATE_SUB_KEY, Operation::SetValue, ERROR_ACCESS_DENIED},
        {"create only: delete key", KEY_CREATE_SUB_KEY, Operation::DeleteKey, ERROR_SUCCESS},
        {"all: delete key", KEY_ALL_ACCESS, Operation::DeleteKey, ERROR_SUCCESS},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Rebuilds the key for each row, since a permitted operation may have changed it in the
        // row before. In the first round there is nothing to delete, which still counts as
        // success.
        ASSERT_TRUE(pf::RegDeleteTree(HKEY_CURRENT_USER, "Guarded"));
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Guarded\\Child", "", "c"));
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Guarded", "Existing", "e"));
        // Taken after the setup writes, so any later difference in the file comes from the
        // operation under test. A refused operation must leave the file the same byte for byte.
        std::string before = ReadText(UserHive());
        OpenKey key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Guarded", 0, c.mask, key.Out()), ERROR_SUCCESS);
        EXPECT_EQ(Perform(key.Get(), c.operation), c.expected);
        if (c.expected == ERROR_ACCESS_DENIED) {
            EXPECT_EQ(ReadText(UserHive()), before);
        }
    }
}

TEST_F(RegistryTest, HandlesAreCheckedAndRootsAlwaysWork) {
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<intptr_t>(0x1234));
    EXPECT_EQ(Query(bogus, "x").result, ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegFlushKey(bogus), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    // Left without a value on purpose of the check below: the null expected there has to be stored
    // by a failed open.
    HKEY ignored;
    EXPECT_EQ(RegOpenKeyExA(bogus, "x", 0, KEY_READ, &ignored), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Missing", 0, KEY_READ, &ignored), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ignored, nullptr);

    // A plain HKEY instead of OpenKey, because the test closes it twice itself. The second close
    // must be recognized as one of a handle no longer valid.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Closed", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    // Closing a root reports success but does not take it away: the flush and query that follow,
    // and the write after the loop, must still work.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
        EXPECT_EQ(RegFlushKey(root), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    }
    EXPECT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "After close", "", "fine"));
}

TEST_F(RegistryTest, ClassesRootIsTheMachineHivesSoftwareClasses) {
    // The root answers with 0 children before anything was written, and asking must not create the
    // machine hive file as a side effect.
    DWORD subKeys = 9;
    ASSERT_EQ(RegQueryInfoKeyA(HKEY_CLASSES_ROOT, &subKeys, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_FALSE(std::filesystem::exists(MachineHive()));

    // Written through one root and read through the other, then the reverse with other casing, to
    // show one shared key. The listing gives both children in creation order, and the user hive
    // file must never appear.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "KxH414.KxH414\\CLSID", "", "{clsid}"));
    std::string value;
    ASSERT_TRUE(pf::RegReadString(HKEY_LOCAL_MACHINE, "Software\\Classes\\KxH414.KxH414\\CLSID", "", value));
    EXPECT_EQ(value, "{clsid}");
    ASSERT_TRUE(pf::RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\CLASSES\\CLSID", "", "all"));
    EXPECT_EQ(pf::RegSubKeys(HKEY_CLASSES_ROOT, ""), (std::vector<std::string>{"KxH414.KxH414", "CLSID"}));
    EXPECT_FALSE(std::filesystem::exists(UserHive()));

    OpenKey classes;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_READ, classes.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(classes.Get()).size(), 2u);
}

// Look-ups go through an index by folded name beside the ordered lists: removals in the middle must
// leave every other name found under any spelling, with its own data, in its own place.
TEST_F(RegistryTest, ManySiblingsStayFoundAfterRemovalsInTheMiddle) {
    OpenKey parent;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Siblings", parent), ERROR_SUCCESS);
    // With 60 siblings, removing those where i % 3 == 1, that is 1, 4, 7 up to 58, takes out 20
    // and leaves 40.
    constexpr int kCount = 60;
    for (int i = 0; i < kCount; ++i) {
        const std::string name = "Key" + std::to_string(i);
        OpenKey child;
        ASSERT_EQ(Create(parent.Get(), name.c_str(), child), ERROR_SUCCESS);
        // The data holds the value's own number, low byte first, so Value7 carries 7, 0, 0, 0. A
        // look-up that lands on a neighbour then shows up as wrong data.
        ASSERT_EQ(Set(parent.Get(), ("Value" + std::to_string(i)).c_str(), REG_DWORD,
                      {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 0, 0}),
                  ERROR_SUCCESS);
    }
    std::vector<std::string> keys, values;
    for (int i = 0; i < kCount; ++i) {
        if (i % 3 == 1) {
            // Deletes under a different casing than was used to create, while the lists collect
            // the survivors in the order they must enumerate.
            ASSERT_EQ(RegDeleteKeyA(parent.Get(), ("KEY" + std::to_string(i)).c_str()), ERROR_SUCCESS);
            ASSERT_EQ(RegDeleteValueA(parent.Get(), ("value" + std::to_string(i)).c_str()), ERROR_SUCCESS);
            continue;
        }
        keys.push_back("Key" + std::to_string(i));
        values.push_back("Value" + std::to_string(i));
    }
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "read from the file" : "in memory");
        OpenKey reopened;
        HKEY key = parent.Get();
        if (fromFile) {
            // The parent handle was opened before the switch of folders, so the key is opened
            // again to get a handle on the copied data.
            ReopenFromCopy();
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Siblings", 0, KEY_ALL_ACCESS, reopened.Out()),
                      ERROR_SUCCESS);
            key = reopened.Get();
        }
        EXPECT_EQ(SubKeyNames(key), keys);
        for (int i = 0; i < kCount; ++i) {
            const std::string upper = "SIBLINGS\\KEY" + std::to_string(i);
            EXPECT_EQ(pf::RegKeyExists(HKEY_CURRENT_USER, upper), i % 3 != 1) << upper;
            const Read read = Query(key, ("VALUE" + std::to_string(i)).c_str());
            if (i % 3 == 1) {
                EXPECT_EQ(read.result, ERROR_FILE_NOT_FOUND) << i;
                continue;
            }
            EXPECT_EQ(read.data, (Bytes{static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), 0, 0})) << i;
        }
        char name[32];
        for (size_t i = 0; i < values.size(); ++i) {
            // Reset on each pass because the call overwrites it with the name's length: after
            // "Value0" it would be 6, too small for the next name, which needs 7 with its NUL.
            DWORD size = sizeof name;
            ASSERT_EQ(
                RegEnumValueA(key, static_cast<DWORD>(i), name, &size, nullptr, nullptr, nullptr, nullptr),
                ERROR_SUCCESS);
            EXPECT_EQ(name, values[i]);
        }
    }
    // A value set again after the removals keeps its place; a new one goes last.
    ASSERT_EQ(Set(parent.Get(), "value2", REG_SZ, ToBytes("again\0"s)), ERROR_SUCCESS);
    // Value1 was deleted above, so this is a new value and goes behind the 40 survivors, at index
    // 40. Value2 sits at index 1, right after Value0, and keeps its first spelling although it was
    // set as "value2".
    ASSERT_EQ(Set(parent.Get(), "Value1", REG_SZ, ToBytes("new\0"s)), ERROR_SUCCESS);
    char name[32];
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumValueA(parent.Get(), 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Value2");
    size = sizeof name;
    ASSERT_EQ(RegEnumValueA(parent.Get(), static_cast<DWORD>(values.size()), name, &size, nullptr, nullptr,
                            nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Value1");
}
