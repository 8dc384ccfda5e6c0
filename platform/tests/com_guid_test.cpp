/*
 * Checks the conversion of GUIDs to and from text, at compile time and at run time, and their
 * ordering and hashing. Text forms are compared with each other and parsed back, so the formatting
 * and parsing functions vouch for one another, while one literal pins the exact spelling. The
 * remaining tests cover who owns the returned text, what happens to outputs on failure, and use as
 * keys in ordered and unordered sets.
 */
#include "platform/guid.h"

#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace {
constexpr GUID kSample = {0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kMixed = {0xD5677BE0, 0x7D6A, 0x11D2, {0x9E, 0x2F, 0x00, 0x00, 0x21, 0xB8, 0x45, 0x52}};

// The compile-time form gives the same layout as the aggregate form.
static_assert(pf::MakeGuid("{0002E012-0000-0000-C000-000000000046}") == kSample);
// Lower-case digits are accepted on input, although the text produced at run time is upper case.
static_assert(pf::MakeGuid("{d5677be0-7d6a-11d2-9e2f-000021b84552}") == kMixed);

TEST(ComGuid, TextRoundTripsThroughEveryForm) {
    const GUID samples[] = {
        kSample, kMixed, GUID{}, {0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}}};
    for (const GUID& guid : samples) {
        // 32 digits, 4 dashes and 2 braces make 38 characters, and the terminator makes 39, which
        // is also the count returned.
        char buffer[39];
        ASSERT_EQ(StringFromGUID2(guid, buffer, sizeof buffer), 39);
        EXPECT_EQ(pf::GuidToString(guid), buffer);
        LPOLESTR text = nullptr;
        ASSERT_EQ(StringFromCLSID(guid, &text), S_OK);
        EXPECT_STREQ(text, buffer);
        CLSID parsed{};
        EXPECT_EQ(CLSIDFromString(text, &parsed), S_OK);
        EXPECT_EQ(parsed, guid) << text;
        CoTaskMemFree(text);
    }
    EXPECT_EQ(pf::GuidToString(kMixed), "{D5677BE0-7D6A-11D2-9E2F-000021B84552}");
}

TEST(ComGuid, StringFromClsidUsesTaskMemory) {
    const long before = pf::TaskMemOutstanding();
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
    // Compared with the count before the call, since other allocations may be outstanding. The
    // text belongs to the caller, who must free it with CoTaskMemFree.
    EXPECT_EQ(pf::TaskMemOutstanding(), before + 1);
    CoTaskMemFree(text);
    EXPECT_EQ(pf::TaskMemOutstanding(), before);
}

TEST(ComGuid, BufferTooSmallWritesNothing) {
    // One byte short: the 38 characters would fit but not their terminator, so the call returns 0
    // instead of cutting the text.
    char buffer[38] = "untouched";
    EXPECT_EQ(StringFromGUID2(kSample, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
}

TEST(ComGuid, BadTextsAreRefused) {
    const char* bad[] = {
        "",
        "0002E012-0000-0000-C000-000000000046",    // no braces
        "{0002E012-0000-0000-C000-000000000046",   // no closing brace
        "{0002E012-0000-0000-C000-00000000004}",   // one digit short
        "{0002E012-0000-0000-C000-0000000000460}", // one digit long
        "{0002E012-0000-0000-C000-000000000046} ", // trailing space
        "{0002E012+0000-0000-C000-000000000046}",  // wrong separator
        "{0002E0120-000-0000-C000-000000000046}",  // misplaced dash
        "{0002E012-0000-0000-C0000000-00000046}",  // dash in the last group
        "{0002G012-0000-0000-C000-000000000046}",  // not a hex digit
        "{0002E012-0000-0000-C000-00000000004 }",  // space for a digit
        "{ 002E012-0000-0000-C000-000000000046}",  // space for a digit
        "KxH414",                                  // a ProgID is not a CLSID text
    };
    for (const char* text : bad) {
        // Starts from a value unlike the one in the bad texts, so that even a partly written
        // result would show.
        CLSID parsed = kMixed;
        EXPECT_EQ(CLSIDFromString(text, &parsed), CO_E_CLASSSTRING) << '"' << text << '"';
        EXPECT_EQ(parsed, kMixed) << "a refused text must leave the result alone: " << text;
    }
    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(nullptr, &parsed), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString("{0002E012-0000-0000-C000-000000000046}", nullptr), E_INVALIDARG);
}

TEST(ComGuid, OrderingAndHashingTellEveryFieldApart) {
    // Each differs from kSample in one field only, the last byte included.
    GUID byData1 = kSample, byData2 = kSample, byData3 = kSample, byLastByte = kSample;
    ++byData1.Data1;
    ++byData2.Data2;
    ++byData3.Data3;
    ++byLastByte.Data4[7];
    const GUID all[] = {kSample, byData1, byData2, byData3, byLastByte};
    std::set<GUID> ordered(std::begin(all), std::end(all));
    std::unordered_set<GUID> hashed(std::begin(all), std::end(all));
    // Five elements survive only if no two compare as equivalent. The unordered set merges equal
    // elements only, so two equal hashes alone would not lower its size.
    EXPECT_EQ(ordered.size(), 5u);
    EXPECT_EQ(hashed.size(), 5u);
    // The order goes by Data1 first, then Data2, Data3 and the bytes. Raising the last byte from
    // 0x46 to 0x47 therefore weighs less than raising Data3 from 0 to 1, and Data1 outweighs them
    // all.
    EXPECT_LT(kSample, byLastByte);
    EXPECT_LT(byLastByte, byData3);
    EXPECT_LT(byData3, byData2);
    EXPECT_LT(byData2, byData1);
    EXPECT_EQ(hashed.count(kSample), 1u);
}
} // namespace
