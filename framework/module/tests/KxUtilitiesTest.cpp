/*
 * Checks the KxUtilities helpers for tolerance, rounding, class id text and program title. Each
 * test pins down edge values, such as exact bounds and buffers one byte too short, since callers
 * may depend on them.
 */
#include "framework/module/KxUtilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ToleranceCase {
    double a, b, tolerance;
    BOOL within;
};

// A difference equal to the tolerance fails: 1.0 and 1.5 differ by exactly 0.5. With tolerance
// 0.0, even equal values fail.
TEST(KxUtilitiesTest, ToleranceBoundsAreExclusive) {
    const ToleranceCase cases[] = {
        {1.0, 1.5, 0.5, FALSE}, {1.0, 1.25, 0.5, TRUE},   {1.0, 0.5, 0.5, FALSE},
        {1.0, 0.51, 0.5, TRUE}, {-2.0, -2.0, 0.0, FALSE}, {-2.0, -2.0, 1e-9, TRUE},
    };
    for (const ToleranceCase& c : cases)
        EXPECT_EQ(IsWithinTolerance(c.a, c.b, c.tolerance), c.within)
            << c.a << " " << c.b << " " << c.tolerance;
}

TEST(KxUtilitiesTest, RoundingMovesHalvesAwayFromZero) {
    const double cases[][2] = {{2.5, 3.0}, {-2.5, -3.0}, {0.0, 0.5}, {2.4, 2.9}, {-0.4, -0.9}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToNearest(c[0]), c[1]) << c[0];
    }
    // The helper only adds a half away from zero; the cast then truncates. So 2.49 becomes 2.99,
    // then 2.
    EXPECT_EQ(static_cast<int>(RoundToNearest(-2.5)), -3);
    EXPECT_EQ(static_cast<int>(RoundToNearest(2.49)), 2);
}

constexpr CLSID kClsid = pf::MakeGuid("{D5677BE0-7D6A-11D2-9E2F-000021B84552}");
constexpr char kClsidText[] = "{D5677BE0-7D6A-11D2-9E2F-000021B84552}";

TEST(KxUtilitiesTest, ClsidTextFitsExactlyWithItsTerminator) {
    char buffer[40];
    std::memset(buffer, 'x', sizeof buffer);
    // The text has 38 characters, so 39 bytes hold it with its terminator; byte 39 must keep its
    // 'x'.
    ASSERT_EQ(ClsidToText(kClsid, buffer, 39), TRUE);
    EXPECT_STREQ(buffer, kClsidText);
    EXPECT_EQ(buffer[39], 'x');
}

TEST(KxUtilitiesTest, ClsidTextRefusesABufferTooSmallAndLeavesItAlone) {
    char buffer[38];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ClsidToText(kClsid, buffer, sizeof buffer), FALSE);
    for (char c : buffer)
        EXPECT_EQ(c, 'x');
    EXPECT_EQ(ClsidToText(kClsid, nullptr, 200), FALSE);
    EXPECT_EQ(ClsidToText(kClsid, buffer, 0), FALSE);
}

TEST(KxUtilitiesTest, ProgramFileTitleIsTheRunningProgramWithoutFolder) {
    EXPECT_EQ(GetProgramFileTitle(), "framework_comobject_test");
}

} // namespace
