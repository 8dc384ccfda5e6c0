/*
 * Checks the cut-view screw's geometry through its getters, and its painting on a small image.
 * Each test sets the screw's rectangle at 0 % and at 100 %, then asks for the body, the tip or the
 * thread strokes that follow from them. The expected numbers are exact pixels, so a change of
 * rounding in the screw shows up here.
 */
#include "framework/valves/KxCutViewScrew.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct BodyCase {
    int percent;
    RECT expected;
};

class ScrewBody : public testing::TestWithParam<BodyCase> {};

// Between (201, 40)-(281, 49) at 0 % and (226, 40)-(306, 49) at 100 %; percents outside 0..100 are
// not clamped.
TEST_P(ScrewBody, MovesBetweenItsRectanglesByPercent) {
    KxCutViewScrew screw;
    screw.SetPoints0(POINT{201, 40}, POINT{281, 49});
    screw.SetPoints100(POINT{226, 40}, POINT{306, 49});
    screw.SetPercent(GetParam().percent);
    const RECT body = screw.GetBody();
    const RECT& expected = GetParam().expected;
    EXPECT_EQ(body.left, expected.left);
    EXPECT_EQ(body.top, expected.top);
    EXPECT_EQ(body.right, expected.right);
    EXPECT_EQ(body.bottom, expected.bottom);
}

// The offset is 25 * percent / 100, cut towards zero before it is added: 50 % gives 12.5, so 12
// and a left side of 213. At -1 % the offset of -0.25 becomes 0 and the left stays 201, where
// rounding down would give 200.
INSTANTIATE_TEST_SUITE_P(Percents, ScrewBody,
                         testing::Values(BodyCase{0, {201, 40, 281, 49}}, BodyCase{50, {213, 40, 293, 49}},
                                         BodyCase{100, {226, 40, 306, 49}}, BodyCase{-1, {201, 40, 281, 49}},
                                         BodyCase{101, {226, 40, 306, 49}}, BodyCase{200, {251, 40, 331, 49}},
                                         BodyCase{-100, {176, 40, 256, 49}}));

TEST(ScrewTip, SitsOnTheSideItsOrientationNames) {
    struct Case {
        int orientation;
        RECT tip;
    };
    // The tip reaches 4 pixels to either side of one body edge: top (y = 20) for 0, right (x = 30)
    // for 1, bottom (y = 60) for 2 and left (x = 10) for 3.
    const Case cases[] = {
        {0, {10, 16, 30, 24}}, {1, {26, 20, 34, 60}}, {2, {10, 56, 30, 64}}, {3, {6, 20, 14, 60}}};
    for (const Case& c : cases) {
        KxCutViewScrew screw;
        screw.SetPoints0(POINT{10, 20}, POINT{30, 60});
        // The same rectangle at both ends keeps the percentage out of the result.
        screw.SetPoints100(POINT{10, 20}, POINT{30, 60});
        screw.SetOrientation(c.orientation);
        const auto tip = screw.GetTip();
        ASSERT_TRUE(tip) << c.orientation;
        EXPECT_EQ(tip->left, c.tip.left) << c.orientation;
        EXPECT_EQ(tip->top, c.tip.top) << c.orientation;
        EXPECT_EQ(tip->right, c.tip.right) << c.orientation;
        EXPECT_EQ(tip->bottom, c.tip.bottom) << c.orientation;
    }
}

// An 80-pixel horizontal screw gets 20 strokes while its body is long enough; a body that has
// shrunk to 40 pixels runs out after 12.
TEST(ScrewThread, StrokesAreAQuarterOfTheLengthAtMostAndStopWhenTheBodyRunsOut) {
    KxCutViewScrew screw;
    screw.SetOrientation(KxCutViewScrew::right);
    screw.SetPoints0(POINT{0, 0}, POINT{80, 10});
    screw.SetPoints100(POINT{0, 0}, POINT{200, 10});
    screw.SetPercent(100);
    const auto strokes = screw.GetStrokes();
    // The count comes from the length at 0 %, 80 / 4 = 20, though the body is 200 long at this
    // setting.
    ASSERT_EQ(strokes.size(), 20u);
    EXPECT_EQ(strokes[0], QLine(5, -1, 9, 10));
    EXPECT_EQ(strokes[1], QLine(8, -1, 12, 10));
    // Halfway between widths 80 and 0 the body is 40 wide. Strokes start at 5 and then every 3
    // pixels, so the twelfth starts at 5 + 11 * 3 = 38; a thirteenth would start at 41, past the
    // end. The twelfth would reach 42 and is cut to 40.
    screw.SetPoints100(POINT{0, 0}, POINT{0, 10});
    screw.SetPercent(50);
    const auto shorter = screw.GetStrokes();
    ASSERT_EQ(shorter.size(), 12u);
    EXPECT_EQ(shorter.back().p1().x(), 38);
    EXPECT_EQ(shorter.back().p2().x(), 40) << "the far end stops at the body's right side";
}

TEST(ScrewThread, VerticalStrokesRunUpFromTheBottom) {
    KxCutViewScrew screw;
    screw.SetOrientation(KxCutViewScrew::bottom);
    screw.SetPoints0(POINT{0, 0}, POINT{10, 20});
    screw.SetPoints100(POINT{0, 0}, POINT{10, 20});
    const auto strokes = screw.GetStrokes();
    ASSERT_EQ(strokes.size(), 5u);
    // Measured from the bottom at 20: the first stroke runs from 20 - 5 = 15 to 20 - 9 = 11. The
    // fifth lies 12 higher, from 3 to -1, and its end is cut to 0.
    EXPECT_EQ(strokes[0], QLine(-1, 15, 10, 11));
    EXPECT_EQ(strokes[4], QLine(-1, 3, 10, 0)) << "the far end stops at the top";
}

// A screw one stroke long; tip flag 0 leaves the tip out: the pixel under it, outside the body,
// stays white.
TEST(ScrewDraw, PaintsTheBodyAndTheTipOnlyWhenAsked) {
    for (char tip : {char(0), char(1)}) {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        KxCutViewScrew screw;
        screw.SetOrientation(KxCutViewScrew::bottom);
        // The height of 4 at 0 % allows 4 / 4 = 1 stroke, while at 100 % the body reaches down to
        // y = 40.
        screw.SetPoints0(POINT{10, 10}, POINT{30, 14});
        screw.SetPoints100(POINT{10, 10}, POINT{30, 40});
        screw.SetPercent(100);
        screw.Draw(&painter, tip);
        // Painting has to end before the image's pixels are read.
        painter.end();
        EXPECT_EQ(image.pixelColor(12, 20), QColor(100, 100, 100)) << "body";
        // The stroke climbs from y = 35 at the left to 31 at the right, so it crosses x = 20 at
        // about 33.
        EXPECT_EQ(image.pixelColor(20, 33), QColor(75, 75, 75)) << "the one thread stroke";
        // The row y = 42 is below the body but within the 4 pixels the tip extends past it. The
        // flag is printed as an int because a char of 0 or 1 would not be readable.
        EXPECT_EQ(image.pixelColor(20, 42) == QColor(Qt::white), tip == 0) << int(tip);
    }
}

} // namespace
