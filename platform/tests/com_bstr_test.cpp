/*
 * Checks the BSTR functions: a copy carries its own length, so embedded nuls count, and a
 * terminator still follows the text. A null BSTR stands for the empty string. Comparing
 * TaskMemOutstanding before and after shows that freeing gives the memory back.
 */
#include "platform/bstr.h"

#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
TEST(ComBstr, CopiesTextAndKnowsItsByteLength) {
    const long before = pf::TaskMemOutstanding();
    // The last literal is split because \xBC directly before the hexadecimal digit b would take in
    // further characters.
    const char* texts[] = {"", "KxH414",
                           "Druck \xC3\xBC"
                           "ber 200 bar"};
    for (const char* text : texts) {
        BSTR copy = SysAllocString(text);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, text);
        EXPECT_EQ(SysStringLen(copy), std::strlen(text));
        EXPECT_STREQ(copy, text);
        SysFreeString(copy);
    }
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(ComBstr, LengthFormKeepsEmbeddedNulsAndTerminates) {
    const char source[] = {'a', '\0', 'b', 'c', 'd'};
    BSTR copy = SysAllocStringLen(source, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SysStringLen(copy), 3u);
    EXPECT_EQ(std::string(copy, 3), std::string("a\0b", 3));
    EXPECT_EQ(copy[3], '\0');
    SysFreeString(copy);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 4u);
    // Five characters: the four zero-filled ones and the terminator behind them.
    EXPECT_EQ(std::string(blank, 5), std::string(5, '\0'));
    SysFreeString(blank);
}

TEST(ComBstr, NullIsTheEmptyString) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    const long before = pf::TaskMemOutstanding();
    SysFreeString(nullptr);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}
} // namespace
