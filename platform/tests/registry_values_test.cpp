/*
 * Puts values through the registry calls and compares what comes back, both from the open key and
 * after the hive has been reopened. One shared table of cases feeds the writing loop and a
 * checking helper, so the same expectations hold before and after the reopening. Keys used for
 * writing sit in inner blocks, which end before the copy is reopened. Two tests cover the file
 * format one way at a time: one writes through the calls and searches the text, the other writes
 * the text by hand and reads it through the calls.
 */
#include "platform/tests/registry_support.h"

using namespace regtest;
using namespace std::string_literals;

namespace {

// Written and stored bytes differ in two rows, both REG_SZ without a terminator: "abc" goes in as
// three bytes and comes back as four, and an empty write comes back as a single NUL. Other types
// come back byte for byte, even a REG_DWORD of three bytes.
struct ValueCase {
    const char* name;
    DWORD type;
    Bytes written;
    Bytes stored;
};

// The names must stay distinct even when case is ignored, because look-ups ignore case and the
// number of stored values is later compared with the size of this table.
const std::vector<ValueCase>& ValueCases() {
    // The s suffix keeps embedded NULs, so "hello\0"s is six bytes: five letters and the
    // terminator that is written out.
    static const std::vector<ValueCase> cases = {
        {"Text", REG_SZ, ToBytes("hello\0"s), ToBytes("hello\0"s)},
        {"Empty", REG_SZ, ToBytes("\0"s), ToBytes("\0"s)},
        {"Unterminated", REG_SZ, ToBytes("abc"), ToBytes("abc\0"s)},
        {"NoBytes", REG_SZ, {}, ToBytes("\0"s)},
        {"Inner NUL", REG_SZ, ToBytes("a\0b\0"s), ToBytes("a\0b\0"s)},
        {"Escapes", REG_SZ, ToBytes("q\"b\\n\nr\rt\t\x01\x7f ]=@ \xc3\xbc\0"s),
         ToBytes("q\"b\\n\nr\rt\t\x01\x7f ]=@ \xc3\xbc\0"s)},
        {"Count", REG_DWORD, {0x2a, 0, 0, 0}, {0x2a, 0, 0, 0}},
        {"High", REG_DWORD, {0x78, 0x56, 0x34, 0xf2}, {0x78, 0x56, 0x34, 0xf2}},
        {"Short dword", REG_DWORD, {1, 2, 3}, {1, 2, 3}},
        {"Blob", REG_BINARY, {0x00, 0xff, 0x10, 0x0a, 0x22, 0x5c}, {0x00, 0xff, 0x10, 0x0a, 0x22, 0x5c}},
        {"Empty blob", REG_BINARY, {}, {}},
        {"Multi", 7, ToBytes("a\0b\0\0"s), ToBytes("a\0b\0\0"s)},
        {"Largest type", 0xffffffffu, {9, 8, 7}, {9, 8, 7}},
        {"None", REG_NONE, {}, {}},
        {"", REG_SZ, ToBytes("default\0"s), ToBytes("default\0"s)},
    };
    return cases;
}

void ExpectStoredValues(HKEY key) {
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        Read read = Query(key, c.name);
        // A fatal assertion here leaves only this helper, so a failed query skips the remaining
        // cases while the calling test goes on.
        ASSERT_EQ(read.result, ERROR_SUCCESS);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.data, c.stored);
    }
}

} // namespace

TEST_F(RegistryTest, EveryValueTypeRoundTripsInMemoryAndThroughTheFile) {
    {
        // Declared in the inner block so that the handle is gone before ReopenFromCopy runs; the
        // second half opens the key anew.
        OpenKey key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Values", key), ERROR_SUCCESS);
        for (const ValueCase& c : ValueCases())
            ASSERT_EQ(Set(key.Get(), c.name, c.type, c.written), ERROR_SUCCESS);
        ExpectStoredValues(key.Get());
        // This value sits directly in the root key, not in a subkey, and is looked up later in
        // lower case.
        ASSERT_EQ(Set(HKEY_CURRENT_USER, "At the root", REG_DWORD, {1, 2, 3, 4}), ERROR_SUCCESS);
    }
    ReopenFromCopy();
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "at the root").data, (Bytes{1, 2, 3, 4}));
    OpenKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quandrel\\Values", 0, KEY_READ, key.Out()),
              ERROR_SUCCESS);
    ExpectStoredValues(key.Get());
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key.Get(), nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // Querying by name can't reveal extra values, so the count is compared too: 15 rows must give
    // exactly 15 values.
    EXPECT_EQ(values, ValueCases().size());
}

TEST_F(RegistryTest, HiveFileIsReadableText) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Settings", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Voltage", REG_SZ, ToBytes("120-60;\0"s)), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Units", REG_DWORD, {0x2a, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Shape", REG_BINARY, {0x00, 0xff, 0x10}), ERROR_SUCCESS);

    // The key is still open at this point, so the text has to be there without waiting for the
    // handle to close.
    std::string text = ReadText(UserHive());
    EXPECT_NE(text.find("[Software\\Quandrel\\Quor\\Settings]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Voltage\"=\"120-60;\"\n"), std::string::npos) << text;
    // The four bytes are read low byte first, so 2a 00 00 00 is written as the number 0000002a,
    // while binary data keeps its byte order.
    EXPECT_NE(text.find("\"Units\"=dword:0000002a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Shape\"=hex:00ff10\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, HandWrittenHiveIsRead) {
    std::filesystem::create_directories(folder_);
    // Mixes CRLF and LF line ends and both cases of hex digits, so the reader has to accept each
    // of them.
    WriteText(UserHive(), "QuorRegistry 1\r\n"
                          "\r\n"
                          "[Software\\Hand]\r\n"
                          "@=\"def\"\r\n"
                          "\"Big\"=dword:0000FFFF\r\n"
                          "\"Raw\"=hex(B):0A0b\r\n"
                          "[Software\\Hand\\Per%25cent]\n"
                          "\"Text\"=\"a\\x41\\\\\"\n");
    OpenKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\hand", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    // A null name asks for the key's default value, which the file spells as @. The three letters
    // come back with a terminator, as four bytes.
    EXPECT_EQ(Query(key.Get(), nullptr).data, ToBytes("def\0"s));
    EXPECT_EQ(Query(key.Get(), "Big").data, (Bytes{0xff, 0xff, 0, 0}));
    Read raw = Query(key.Get(), "Raw");
    // The type in hex(B) is itself hexadecimal, so B means 11.
    EXPECT_EQ(raw.type, 11u);
    EXPECT_EQ(raw.data, (Bytes{0x0a, 0x0b}));
    std::string text;
    // The section name is percent-escaped in the file: Per%25cent there is the key Per%cent here.
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Hand\\Per%cent", "Text", text));
    EXPECT_EQ(text, "aA\\");
}

TEST_F(RegistryTest, StrangeKeyAndValueNamesRoundTripThroughTheFile) {
    // These names hold characters that mean something in the file. Per%41cent must survive as
    // written and not turn into PerAcent.
    const std::vector<std::string> keyNames = {"Quote\"Key", "Per%41cent", "Bracket]x[", "Line\nBreak",
                                               "Tab\tKey",   " spaced ",   "\xc3\xbcml", "[Section]"};
    // A value really named @ must stay apart from the default value, which the file marks with the
    // same sign.
    const std::vector<std::string> valueNames = {"with\"quote", "back\\slash", "=equals", "@",
                                                 "new\nline",   "%25",         "\x01"};
    {
        OpenKey parent;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, "Strange", parent), ERROR_SUCCESS);
        for (const std::string& name : keyNames) {
            OpenKey child;
            ASSERT_EQ(Create(parent.Get(), name.c_str(), child), ERROR_SUCCESS) << name;
        }
        // Each value holds its own name plus a NUL, so a value stored under the wrong name shows
        // up in the comparison.
        for (const std::string& name : valueNames)
            ASSERT_EQ(Set(parent.Get(), name.c_str(), REG_SZ, ToBytes(name + '\0')), ERROR_SUCCESS) << name;
    }
    ReopenFromCopy();
    // Comparing whole vectors also checks the order: subkeys are listed as they were created.
    EXPECT_EQ(pf::RegSubKeys(HKEY_CURRENT_USER, "Strange"), keyNames);
    OpenKey parent;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Strange", 0, KEY_READ, parent.Out()), ERROR_SUCCESS);
    for (DWORD i = 0; i < valueNames.size(); ++i) {
        char name[64];
        // The call takes the buffer's capacity here and puts the name's length, without the
        // terminator, in its place, so it must be set afresh on every turn.
        DWORD nameSize = sizeof name;
        ASSERT_EQ(RegEnumValueA(parent.Get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::string(name, nameSize), valueNames[i]);
        EXPECT_EQ(Query(parent.Get(), name).data, ToBytes(valueNames[i] + '\0'));
    }
}

TEST_F(RegistryTest, QueryReportsSizesAndRefusesShortBuffers) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Sizes", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Text", REG_SZ, ToBytes("hello\0"s)), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer the call only reports the type and size: "hello" and its NUL make 6.
    ASSERT_EQ(RegQueryValueExA(key.Get(), "text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);

    BYTE buffer[8] = {};
    size = 5;
    // Five bytes is one too few. The call fails, yet still replaces the size with the 6 that are
    // needed.
    EXPECT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = 6;
    ASSERT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "hello");

    EXPECT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key.Get(), "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A null pointer is refused here because the length claims four bytes.
    EXPECT_EQ(RegSetValueExA(key.Get(), "Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ConvenienceStringsReadOnlyStrings) {
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Color Tool", "Color", "30"));
    std::string value = "untouched";
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, "software\\quandrel\\quor\\color tool", "COLOR", value));
    EXPECT_EQ(value, "30");

    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Color Tool", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key.Get(), "Number", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    // The successful read above changed the string, so the marker is put back. The three failing
    // reads below share it, and one check at the end shows that none of them wrote to it.
    value = "untouched";
    EXPECT_FALSE(
        pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Color Tool", "Number", value));
    EXPECT_FALSE(
        pf::RegReadString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Color Tool", "Missing", value));
    EXPECT_FALSE(pf::RegReadString(HKEY_CURRENT_USER, "Software\\Nowhere", "Color", value));
    EXPECT_EQ(value, "untouched");
}
