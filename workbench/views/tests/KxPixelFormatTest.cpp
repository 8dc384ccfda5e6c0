/*
 * Checks how pixel formats are scored, picked and matched, using hand-made format records and no
 * window or device context. One table pins the score of a single format. The other pins the
 * 1-based index picked from a list, where those scores decide and the display's own choice is the
 * fallback. A last test pins the first-match search, which is fed the program's own request. In
 * both picking and searching, an index of 0 means no format.
 */
#include "workbench/views/KxOpenGLRC.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

constexpr DWORD kWindow = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kDouble = kWindow | PFD_DOUBLEBUFFER;
// The tables treat a format without this flag as accelerated, so plain kDouble stands for a
// hardware format and kDouble | kGeneric for a software one.
constexpr DWORD kGeneric = PFD_GENERIC_FORMAT;

KxPixelFormat Format(DWORD flags, int colorBits, int depthBits, BYTE pixelType = PFD_TYPE_RGBA) {
    KxPixelFormat format;
    format.flags = flags;
    format.colorBits = colorBits;
    format.depthBits = depthBits;
    format.pixelType = pixelType;
    return format;
}

struct RatingCase {
    const char* name;
    KxPixelFormat format;
    bool softwareOnly;
    int expected;
};

void PrintTo(const RatingCase& c, std::ostream* out) {
    *out << c.name;
}

class PixelFormatRating : public testing::TestWithParam<RatingCase> {};

TEST_P(PixelFormatRating, ScoresAsTabled) {
    const RatingCase& c = GetParam();
    EXPECT_EQ(KxOpenGLRC::RatePixelFormat(c.format, 24, c.softwareOnly), c.expected);
}

// The scores fit a sum: 2 with double buffering or 1 without, plus 128 less the depth bits from 16
// bits up, plus 1024 for acceleration. So a generic format with 24 depth bits gets 2 + 104 = 106,
// and an accelerated one 1130. The first five rows each break a single condition, which is enough
// for 0.
const RatingCase kRatings[] = {
    {"OtherColourDepth", Format(kDouble | kGeneric, 16, 24), false, 0},
    {"NoOpenGL", Format(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER | kGeneric, 24, 24), false, 0},
    {"NotForWindows", Format(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | kGeneric, 24, 24), false, 0},
    {"EightDepthBits", Format(kDouble | kGeneric, 24, 8), false, 0},
    {"ColourIndex", Format(kDouble | kGeneric, 24, 24, PFD_TYPE_COLORINDEX), false, 0},
    {"NineDepthBitsAddNothing", Format(kDouble | kGeneric, 24, 9), false, 2},
    {"FifteenDepthBitsAddNothing", Format(kDouble | kGeneric, 24, 15), false, 2},
    {"SixteenDepthBits", Format(kDouble | kGeneric, 24, 16), false, 114},
    {"TwentyFourDepthBits", Format(kDouble | kGeneric, 24, 24), false, 106},
    {"ThirtyTwoDepthBits", Format(kDouble | kGeneric, 24, 32), false, 98},
    {"SingleBuffered", Format(kWindow | kGeneric, 24, 16), false, 113},
    {"GenericKeepsItsScoreInSoftwareMode", Format(kDouble | kGeneric, 24, 24), true, 106},
    {"Accelerated", Format(kDouble, 24, 24), false, 1130},
    {"AcceleratedInSoftwareMode", Format(kDouble, 24, 24), true, 0},
};

// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PixelFormatRating, testing::ValuesIn(kRatings),
                         [](const testing::TestParamInfo<RatingCase>& info) { return info.param.name; });

struct SelectionCase {
    const char* name;
    std::vector<KxPixelFormat> formats;
    int chosen;
    int wantedBits;
    bool softwareOnly;
    int expected;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class PixelFormatSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(PixelFormatSelection, PicksTheIndexAsTabled) {
    const SelectionCase& c = GetParam();
    EXPECT_EQ(KxOpenGLRC::SelectPixelFormat(c.formats, c.chosen, c.wantedBits, c.softwareOnly), c.expected);
}

// These stand above kSelections because its rows copy them: objects in one source file are
// initialised in the order they are written.
const KxPixelFormat kGeneric24 = Format(kDouble | kGeneric, 24, 24);
const KxPixelFormat kGeneric16 = Format(kDouble | kGeneric, 24, 16);
const KxPixelFormat kAccelerated24 = Format(kDouble, 24, 24);
const KxPixelFormat kShallow = Format(kDouble | kGeneric, 16, 16);
const KxPixelFormat kUnsuited = Format(kDouble | kGeneric, 24, 8);

// Indices count from 1. In HighestIndexAmongEquals the scores are 114, 106, 114, 106, so the later
// 114 wins and 3 is expected. When each format scores 0, the result is chosen, and a chosen of 0
// gives 0 even if the list holds a format that would rate.
const SelectionCase kSelections[] = {
    {"BestScoreWins", {kGeneric24, kGeneric16, kGeneric24}, 1, 24, false, 2},
    {"HighestIndexAmongEquals", {kGeneric16, kGeneric24, kGeneric16, kGeneric24}, 1, 24, false, 3},
    {"AcceleratedBeatsGeneric", {kAccelerated24, kGeneric16}, 2, 24, false, 1},
    {"SoftwareModeTakesTheGenericFormat", {kAccelerated24, kGeneric24, kAccelerated24}, 1, 24, true, 2},
    {"NothingRatesSoTheDisplayChoiceStands", {kUnsuited, kAccelerated24}, 2, 24, true, 2},
    {"NoDisplayChoiceFails", {kGeneric24}, 0, 24, false, 0},
    {"SixteenBitDisplayRatesOnlySixteenBitFormats", {kGeneric16, kShallow, kGeneric24}, 3, 16, false, 2},
    {"SixteenBitDisplayWithoutSuchFormats", {kGeneric16, kGeneric24}, 1, 16, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, PixelFormatSelection, testing::ValuesIn(kSelections),
                         [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// Formats 1 and 2 fail on the missing double buffer and on the pixel type. Format 3 wins although
// it has 16 colour bits and no depth buffer, so the search weighs neither and stops before the
// richer format 4.
TEST(PixelFormatChoice, TakesTheFirstFormatWithTheRequestedFlagsAndType) {
    const KxPixelFormat request = KxOpenGLRC::PixelFormatRequest();
    EXPECT_EQ(request.flags, static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
    const std::vector<KxPixelFormat> formats{Format(kWindow, 24, 24),
                                             Format(kDouble, 24, 24, PFD_TYPE_COLORINDEX),
                                             Format(kDouble | kGeneric, 16, 0), kGeneric24};
    EXPECT_EQ(KxChoosePixelFormat(formats, request), 3);
    EXPECT_EQ(KxChoosePixelFormat({Format(kWindow, 24, 24)}, request), 0);
    EXPECT_EQ(KxChoosePixelFormat({}, request), 0);
}

} // namespace
