#include "framework/graphics/KxBitmap.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewDlg.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct SizingCase {
    float aspect;
    int edge;
    RECT rect;
    RECT sized;
};

void ExpectSized(const SizingCase& c, bool framed, const QuorViewDlg::SizingMetrics& metrics) {
    RECT rect = c.rect;
    QuorViewDlg::KeepAspect(c.aspect, framed, metrics, c.edge, rect);
    EXPECT_EQ(rect.left, c.sized.left) << "edge " << c.edge << " aspect " << c.aspect;
    EXPECT_EQ(rect.top, c.sized.top) << "edge " << c.edge << " aspect " << c.aspect;
    EXPECT_EQ(rect.right, c.sized.right) << "edge " << c.edge << " aspect " << c.aspect;
    EXPECT_EQ(rect.bottom, c.sized.bottom) << "edge " << c.edge << " aspect " << c.aspect;
}

// An unframed window follows the dragged edge: sideways edges set the height, the top and bottom
// edges the width, the upper corners move the top edge.
TEST(QuorViewDlgSizing, UnframedWindowKeepsItsAspect) {
    const SizingCase cases[] = {
        {2.0f, WMSZ_RIGHT, {100, 100, 700, 300}, {100, 100, 700, 400}},
        {2.0f, WMSZ_LEFT, {0, 100, 500, 300}, {0, 100, 500, 350}},
        {2.0f, WMSZ_BOTTOM, {100, 100, 500, 400}, {100, 100, 700, 400}},
        {2.0f, WMSZ_TOP, {100, 0, 500, 300}, {100, 0, 700, 300}},
        {2.0f, WMSZ_TOPLEFT, {0, 0, 500, 300}, {0, 50, 500, 300}},
        {2.0f, WMSZ_TOPRIGHT, {100, 0, 600, 300}, {100, 50, 600, 300}},
        {2.0f, WMSZ_BOTTOMLEFT, {0, 100, 500, 500}, {0, 100, 500, 350}},
        {2.0f, WMSZ_BOTTOMRIGHT, {100, 100, 700, 500}, {100, 100, 700, 400}},
        {1.5f, WMSZ_RIGHT, {0, 0, 301, 10}, {0, 0, 301, 200}},
    };
    for (const SizingCase& c : cases)
        ExpectSized(c, false, {});
}

// Framed: border 10, caption 20, a screen of 1000 x 800.
TEST(QuorViewDlgSizing, FramedWindowStaysBetweenItsSmallestSizeAndTheScreen) {
    const QuorViewDlg::SizingMetrics metrics{10, 20, 1000, 800};
    const SizingCase cases[] = {
        // Wider than the screen's aspect: the largest window is 1000 x (10 + 990 / 2 + 20).
        {2.0f, WMSZ_RIGHT, {0, 0, 410, 50}, {0, 0, 410, 230}},
        {2.0f, WMSZ_RIGHT, {0, 0, 25, 100}, {0, 0, 30, 40}},
        {2.0f, WMSZ_RIGHT, {0, 0, 1200, 100}, {0, 0, 1000, 525}},
        {2.0f, WMSZ_LEFT, {-500, 0, 700, 100}, {-300, 0, 700, 525}},
        {2.0f, WMSZ_LEFT, {690, 0, 700, 100}, {670, 0, 700, 40}},
        {2.0f, WMSZ_BOTTOM, {0, 0, 300, 130}, {0, 0, 210, 130}},
        {2.0f, WMSZ_BOTTOM, {0, 0, 300, 35}, {0, 0, 30, 40}},
        {2.0f, WMSZ_TOP, {0, -1000, 300, 100}, {0, -425, 1000, 100}},
        {2.0f, WMSZ_TOP, {0, 95, 300, 100}, {0, 60, 30, 100}},
        {2.0f, WMSZ_BOTTOMRIGHT, {0, 0, 999, 130}, {0, 0, 210, 130}},
        {2.0f, WMSZ_TOPLEFT, {0, 0, 300, 130}, {0, 0, 210, 130}},
        // Taller than the screen's aspect: the largest window is (10 + 0.5 * 770) x 800.
        {0.5f, WMSZ_RIGHT, {0, 0, 300, 0}, {0, 0, 300, 610}},
        {0.5f, WMSZ_RIGHT, {0, 0, 500, 0}, {0, 0, 395, 800}},
        {0.5f, WMSZ_BOTTOM, {0, 0, 10, 430}, {0, 0, 210, 430}},
    };
    for (const SizingCase& c : cases)
        ExpectSized(c, true, metrics);
}

// A stored aspect of 0 (a window saved without height, or a corrupt file) leaves the rectangle as the
// user drags it instead of dividing by it; so does an edge that is none.
TEST(QuorViewDlgSizing, NoShapeToKeepLeavesTheRectangleAlone) {
    const QuorViewDlg::SizingMetrics metrics{10, 20, 1000, 800};
    const float aspects[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float aspect : aspects)
        for (bool framed : {false, true})
            ExpectSized({aspect, WMSZ_RIGHT, {0, 0, 300, 100}, {0, 0, 300, 100}}, framed, metrics);
    ExpectSized({2.0f, 0, {0, 0, 300, 100}, {0, 0, 300, 100}}, false, metrics);
    ExpectSized({2.0f, 9, {0, 0, 300, 100}, {0, 0, 300, 100}}, true, metrics);
}

// A bitmap of BGRx pixels, rows top-down.
KxBitmap Pixels(std::initializer_list<std::array<BYTE, 3>> rows) {
    std::vector<BYTE> bits;
    for (const auto& bgr : rows)
        bits.insert(bits.end(), {bgr[0], bgr[1], bgr[2], 0});
    return KxBitmap(1, static_cast<int>(rows.size()), 32, 4, bits);
}

// The flag tells whether a 16-bit display keeps green in other than five bits; other depths keep it.
TEST(QuorViewColorFormat, PureGreenTellsTheSixteenBitLayout) {
    struct Case {
        int displayBits, greenBits, flag, expected;
    };
    const KxBitmap green = Pixels({{0, 255, 0}});
    const Case cases[] = {
        {16, 6, 2, 1}, {16, 5, 2, 0}, {16, 5, 1, 0}, {24, 6, 2, 2},
        {32, 5, 2, 2}, {24, 5, 0, 0}, {8, 6, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuorView::ColorFormatFlag(green, c.displayBits, c.greenBits, c.flag), c.expected)
            << c.displayBits << " bits, green " << c.greenBits;
    EXPECT_EQ(QuorView::ColorFormatFlag(KxBitmap(), 16, 5, 2), 2);
}

// The rows are read from the last to the first: the first row's pixel decides.
TEST(QuorViewColorFormat, TheFirstRowIsReadLast) {
    EXPECT_EQ(QuorView::ColorFormatFlag(Pixels({{0, 255, 0}, {0, 0, 255}}), 16, 5, 2), 0);
    EXPECT_EQ(QuorView::ColorFormatFlag(Pixels({{0, 0, 255}, {0, 255, 0}}), 16, 5, 2), 1);
}

} // namespace
