#include "workbench/views/KxOpenGLView.h"

#include <gtest/gtest.h>

#include <ostream>

#include <tuple>

namespace {

constexpr std::array<double, 4> kMargins{0.75, 0.75, 0.75, 0.75};
constexpr int kBudget = 8192;

struct Metrics {
    int horzRes, vertRes, logPixelsX, logPixelsY, physicalWidth, physicalHeight;
};

struct LayoutCase {
    const char* name;
    Metrics metrics;
    int clientWidth, clientHeight;
    RECT printable;
    RECT image;
    int reduction;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class PrintLayout : public testing::TestWithParam<LayoutCase> {};

auto Tie(const RECT& r) {
    return std::make_tuple(r.left, r.top, r.right, r.bottom);
}

TEST_P(PrintLayout, PlacesTheImageAsTabled) {
    const LayoutCase& c = GetParam();
    KxPrintPage page;
    page.horzRes = c.metrics.horzRes;
    page.vertRes = c.metrics.vertRes;
    page.logPixelsX = c.metrics.logPixelsX;
    page.logPixelsY = c.metrics.logPixelsY;
    page.physicalWidth = c.metrics.physicalWidth;
    page.physicalHeight = c.metrics.physicalHeight;
    KxOpenGLView::ComputeMargins(page, kMargins);
    EXPECT_EQ(Tie(page.printable), Tie(c.printable));
    KxOpenGLView::ComputeImageRect(page, c.clientWidth, c.clientHeight, kBudget);
    EXPECT_EQ(Tie(page.image), Tie(c.image));
    EXPECT_EQ(page.reduction, c.reduction);
}

const LayoutCase kLayouts[] = {
    // Letter at 600 dpi with a sixth of an inch unprintable all round; a wide window keeps the
    // width and is centred vertically; 4200 x 3150 x 2 bytes need halving.
    {"WideWindow",
     {4900, 6400, 600, 600, 5100, 6600},
     400,
     300,
     {350, 350, 4550, 6050},
     {350, 1775, 4550, 4925},
     2},
    // A tall window keeps the height and is centred horizontally.
    {"TallWindow",
     {4900, 6400, 600, 600, 5100, 6600},
     300,
     600,
     {350, 350, 4550, 6050},
     {1250, 950, 3650, 5750},
     2},
    // A4 at 1200 dpi: the rectangle narrows by a rounded-down 6087.75 rows; the image is quartered.
    {"HighResolution",
     {9583, 13699, 1200, 1200, 9917, 14033},
     800,
     600,
     {733, 733, 8850, 12966},
     {733, 4106, 8850, 10193},
     4},
    // An odd unprintable border loses its half pixel; 2100 x 2100 x 2 bytes just exceed the budget.
    {"OddBorder",
     {2400, 3200, 300, 300, 2551, 3301},
     200,
     200,
     {150, 175, 2250, 3025},
     {150, 625, 2250, 2725},
     2},
    // The header inch is measured with the horizontal resolution, also when the vertical one differs.
    {"UnequalResolutions",
     {2400, 1600, 300, 150, 2400, 1600},
     100,
     100,
     {225, 112, 2175, 1488},
     {737, 412, 1663, 1338},
     1},
    // No printer metrics (a preview without a default printer): nothing to lay out.
    {"NoMetrics", {0, 0, 0, 0, 0, 0}, 400, 300, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
    // A window with no client area leaves the image unshaped.
    {"EmptyWindow",
     {2400, 3200, 300, 300, 2400, 3200},
     0,
     0,
     {225, 225, 2175, 2975},
     {225, 525, 2175, 2825},
     2},
};

INSTANTIATE_TEST_SUITE_P(Table, PrintLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct ReductionCase {
    int width, height;
    int reduction;
};

void PrintTo(const ReductionCase& c, std::ostream* out) {
    *out << c.width << " x " << c.height;
}

class PrintReduction : public testing::TestWithParam<ReductionCase> {};

// The image shaped like the window is width x height; the reduction keeps 2 x its area, divided by
// the factor squared, within 8 MiB.
TEST_P(PrintReduction, HalvesUntilTheImageFitsTheBudget) {
    const ReductionCase& c = GetParam();
    KxPrintPage page;
    page.printable = RECT{0, 0, c.width, c.height};
    KxOpenGLView::ComputeImageRect(page, c.width, c.height, kBudget);
    EXPECT_EQ(page.reduction, c.reduction);
    const int64_t pixels = static_cast<int64_t>(c.width / page.reduction) * (c.height / page.reduction);
    EXPECT_LE(pixels, 4194304);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintReduction,
                         testing::Values(ReductionCase{2048, 2048, 1}, ReductionCase{2048, 2049, 2},
                                         ReductionCase{4096, 4096, 2}, ReductionCase{4097, 4096, 4},
                                         ReductionCase{40000, 50000, 32}, ReductionCase{100000, 100000, 64}));

TEST(PrintLayoutLimits, MarginsWiderThanThePageLeaveNoImageToRender) {
    KxPrintPage page;
    page.horzRes = page.physicalWidth = 100;
    page.vertRes = page.physicalHeight = 100;
    page.logPixelsX = page.logPixelsY = 300;
    KxOpenGLView::ComputeMargins(page, kMargins);
    KxOpenGLView::ComputeImageRect(page, 400, 300, kBudget);
    EXPECT_LE(page.image.right - page.image.left, 0);
    EXPECT_EQ(page.reduction, 1);
}

} // namespace
