#include "framework/core/KxUtf8Prefix.h"

#include <gtest/gtest.h>

// A cut that would fall inside a character of one, two, three or four bytes goes back to its start.
TEST(KxUtf8Prefix, CutsAtTheBoundNeverInsideACharacter) {
    struct Case {
        const char* text;
        std::size_t bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abcd", 2, "ab"},
        {"a\xC3\xBC", 2, "a"},                       // ü
        {"a\xC3\xBC", 3, "a\xC3\xBC"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"}, // €€
        {"\xF0\x9F\x98\x80z", 3, ""},                // a four-byte character
        {"\xF0\x9F\x98\x80z", 4, "\xF0\x9F\x98\x80"},
        {"abc", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KxUtf8Prefix(c.text, c.bytes), c.expected) << c.text << " to " << c.bytes;
}
