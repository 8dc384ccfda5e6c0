// The drawing parts of the cut-away views: spools, springs, valves, gears and chambers.
#include "framework/cutview/KxCutViewGear.h"
#include "framework/cutview/KxCutViewPresReg.h"
#include "framework/cutview/KxCutViewSpool.h"
#include "framework/cutview/KxCutViewSpring.h"
#include "framework/cutview/KxCutViewValve.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The white fill has to come before the drawing because a new QImage holds undefined pixels; after
// it, the tests can read white as "nothing drawn here". Format_RGB32 reports alpha 0xFF for its
// pixels, so they compare directly with kWhite and with the result of Opaque.
QImage Drawn(int width, int height, const std::function<void(QPainter*)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(&painter);
    return image;
}

// A COLORREF keeps red in its low byte and has no alpha, while QImage::pixel returns 0xAARRGGBB,
// so a COLORREF must pass through here before the two can be compared.
QRgb Opaque(COLORREF color) {
    return KxQColor(color).rgb();
}

constexpr QRgb kWhite = 0xFFFFFFFF;

// --- spools

TEST(KxCutViewSpoolTest, OutlineMovesByItsShareOfTheWayToTheEndPosition) {
    struct Case {
        POINT end;
        int percent;
        int dx, dy;
    };
    // The end position is where the first point, (10, 10), arrives at 100 percent; the other
    // points keep their distance from it. The shift is cut towards zero: 5 x 50 / 100 = 2.5 gives
    // 2, and -5 x 50 / 100 = -2.5 gives -2, where rounding down would give -3.
    const Case cases[] = {
        {{10, 15}, 0, 0, 0},  {{10, 15}, 100, 0, 5}, {{10, 15}, 50, 0, 2},
        {{5, 10}, 50, -2, 0}, {{10, 15}, 20, 0, 1},
    };
    for (const Case& c : cases) {
        KxCutViewSpool spool;
        for (const POINT& p : {POINT{10, 10}, POINT{20, 10}, POINT{20, 14}, POINT{10, 14}})
            spool.AddPoint(p);
        spool.SetEndPosition(c.end);
        spool.SetPosition(c.percent);
        const QPolygon outline = spool.GetOutline();
        // ASSERT rather than EXPECT, because the indexing below needs the points to be there.
        ASSERT_EQ(outline.size(), 4);
        EXPECT_EQ(outline[0], QPoint(10 + c.dx, 10 + c.dy)) << c.percent << "%";
        EXPECT_EQ(outline[2], QPoint(20 + c.dx, 14 + c.dy)) << c.percent << "%";
    }
}

TEST(KxCutViewSpoolTest, DrawsItsPolygonInItsColours) {
    KxCutViewSpool spool;
    for (const POINT& p : {POINT{10, 10}, POINT{30, 10}, POINT{30, 20}, POINT{10, 20}})
        spool.AddPoint(p);
    // The first point travels from y = 10 to y = 30, so 50 percent moves the polygon down by 10
    // and it covers y = 20 to 30.
    spool.SetEndPosition(POINT{10, 30});
    spool.SetPosition(50);
    spool.SetColors(KxRGB(103, 130, 130), KxRGB(0, 0, 0));
    const QImage image = Drawn(40, 40, [&](QPainter* p) { spool.Draw(p); });
    EXPECT_EQ(image.pixel(20, 25), Opaque(KxRGB(103, 130, 130)));
    // x = 10 is the polygon's left edge, so the second colour given to SetColors, the outline's,
    // wins over the fill here.
    EXPECT_EQ(image.pixel(10, 25), Opaque(KxRGB(0, 0, 0)));
    // This pixel lies inside the polygon as it was added but above the moved one, so it shows that
    // only the moved outline is painted.
    EXPECT_EQ(image.pixel(20, 15), kWhite);
}

// --- springs

std::vector<int> Steps(const KxCutViewSpring& spring) {
    return spring.GetSteps();
}

TEST(KxCutViewSpringTest, FreeLengthIsSharedOverTheGaps) {
    KxCutViewSpring spring;
    spring.SetStyle(0, 5, 4, 6);
    // Free length = 41 - (6 / 4 + 4 x 5) - 10 = 10.
    spring.SetEnds(POINT{10, 20}, POINT{41, 30});
    // Five coils leave four gaps. The free length 10 gives each gap 10 / 4 = 2, and the remainder
    // 2 goes one pixel each to the first gaps: 3, 3, 2, 2. The stroke width 4 is added to each
    // gap, which makes 7, 7, 6, 6; the leading 0 is the first coil's own offset.
    EXPECT_EQ(Steps(spring), (std::vector<int>{0, 7, 7, 6, 6}));
    spring.SetCompressedEnds(POINT{10, 20}, POINT{31, 30});
    spring.SetPercent(100);
    // The compressed end is 10 pixels nearer, so the free length is 31 - 21 - 10 = 0 and the coils
    // sit one stroke width apart.
    EXPECT_EQ(Steps(spring), (std::vector<int>{0, 4, 4, 4, 4}));
    spring.SetPercent(50);
    // Halfway the end lies at x = 36, which leaves a free length of 5: one pixel for each gap and
    // the remaining one for the first.
    EXPECT_EQ(Steps(spring), (std::vector<int>{0, 6, 5, 5, 5}));
}

TEST(KxCutViewSpringTest, HorizontalStrokesZigZagBetweenTheRails) {
    KxCutViewSpring spring;
    spring.SetStyle(0, 5, 4, 6);
    spring.SetEnds(POINT{10, 20}, POINT{41, 30});
    const std::vector<QLine> front = spring.GetStrokes(2);
    const std::vector<QLine> back = spring.GetStrokes(1);
    ASSERT_EQ(front.size(), 5u);
    ASSERT_EQ(back.size(), 4u);
    // Front strokes start at the running sum of the steps, 10, 17, 24, 30 and 36, and lean by the
    // style's last value, 6, while they cross from the rail y = 30 to the rail y = 20.
    EXPECT_EQ(front[0], QLine(10, 30, 16, 20));
    EXPECT_EQ(front[1], QLine(17, 30, 23, 20));
    EXPECT_EQ(front[4], QLine(36, 30, 42, 20));
    // A back stroke joins the end of one front stroke to the start of the next, so there is one
    // fewer of them. The last front stroke but one ends at x = 30 + 6 = 36, just where the last
    // one starts, which makes back[3] upright.
    EXPECT_EQ(back[0], QLine(16, 20, 17, 30));
    EXPECT_EQ(back[3], QLine(36, 20, 36, 30));
}

TEST(KxCutViewSpringTest, VerticalStrokesRunDown) {
    KxCutViewSpring spring;
    spring.SetStyle(1, 3, 2, 6);
    // Free length = -(6 / 4) - 2 x 3 + 40 - 10 = 23: steps 0, 14, 13.
    spring.SetEnds(POINT{5, 10}, POINT{11, 40});
    const std::vector<QLine> front = spring.GetStrokes(2);
    const std::vector<QLine> back = spring.GetStrokes(1);
    ASSERT_EQ(front.size(), 3u);
    ASSERT_EQ(back.size(), 2u);
    // With the axes exchanged the steps add up along y: the strokes start at 10, 24 and 37, run
    // from the rail x = 5 to the rail x = 11 and drop by 6 on the way.
    EXPECT_EQ(front[1], QLine(5, 24, 11, 30));
    EXPECT_EQ(front[2], QLine(5, 37, 11, 43));
    EXPECT_EQ(back[1], QLine(11, 30, 5, 37));
}

TEST(KxCutViewSpringTest, ASingleCoilHasOneStrokeAndNoneHasNone) {
    KxCutViewSpring spring;
    spring.SetEnds(POINT{10, 20}, POINT{41, 30});
    // The ends are set before the style here, so the steps must follow from whatever style is
    // current when they are asked for. One coil has no gap to share the free length over, and the
    // sharing must not divide by zero.
    spring.SetStyle(0, 1, 4, 6);
    EXPECT_EQ(Steps(spring), std::vector<int>{0});
    EXPECT_EQ(spring.GetStrokes(2).size(), 1u);
    EXPECT_TRUE(spring.GetStrokes(1).empty());
    spring.SetStyle(0, 0, 4, 6);
    EXPECT_TRUE(spring.GetStrokes(2).empty());
    const QImage image = Drawn(60, 40, [&](QPainter* p) { spring.DrawLayer(p, 2); });
    EXPECT_EQ(image.pixel(12, 25), kWhite);
}

TEST(KxCutViewSpringTest, LayersDrawInGreyAndDark) {
    KxCutViewSpring spring;
    spring.SetStyle(1, 2, 4, 10);
    spring.SetEnds(POINT{10, 10}, POINT{20, 50});
    const QImage front = Drawn(40, 70, [&](QPainter* p) { spring.DrawLayer(p, 2); });
    const QImage back = Drawn(40, 70, [&](QPainter* p) { spring.DrawLayer(p, 1); });
    // Two coils give one step of 34 here: the free length is 50 - (10 / 4 + 4 x 2) - 10 = 30, plus
    // the width 4. The first front stroke runs from (10, 10) to (20, 20), so (15, 15) is its
    // middle, clear of its ends.
    EXPECT_EQ(front.pixel(15, 15), 0xFF7F7F7Fu);
    EXPECT_EQ(back.pixel(15, 32), 0xFF323232u); // from (20, 20) back to (10, 44)
}

// --- valves

TEST(KxCutViewValveTest, OpeningInterpolatesBetweenClosedAndOpenPoints) {
    struct Case {
        int opening;
        RECT ball;
        POINT springEnd;
    };
    // The power unit's relief poppet.
    const Case cases[] = {
        {0, {314, 184, 324, 194}, {324, 182}},
        {50, {314, 183, 324, 193}, {324, 181}},
        {100, {314, 182, 324, 192}, {324, 180}},
    };
    for (const Case& c : cases) {
        KxCutViewValve valve;
        valve.SetOrientation(2, 4, 2, 6);
        valve.SetClosedPoints(POINT{314, 155}, POINT{323, 193});
        valve.SetOpenPoints(POINT{314, 155}, POINT{323, 191});
        valve.SetOpening(c.opening);
        // Layout works out the ball and the spring's ends from the points and the opening, so it
        // has to run after the setters and before the getters are read.
        valve.Layout();
        const RECT& ball = valve.GetBall();
        EXPECT_EQ((std::vector<LONG>{ball.left, ball.top, ball.right, ball.bottom}),
                  (std::vector<LONG>{c.ball.left, c.ball.top, c.ball.right, c.ball.bottom}))
            << c.opening << "%";
        EXPECT_EQ(valve.GetSpringStart().x, 314);
        EXPECT_EQ(valve.GetSpringStart().y, 155);
        EXPECT_EQ(valve.GetSpringEnd().x, c.springEnd.x);
        EXPECT_EQ(valve.GetSpringEnd().y, c.springEnd.y);
    }
}

TEST(KxCutViewValveTest, EachOrientationPlacesBallAndSpring) {
    struct Case {
        int orientation;
        RECT ball;
        POINT from, to;
    };
    // No opening is set, so the closed points alone decide the results, and the open points, 4
    // lower, must leave no trace. Orientations 0 and 2 give a 21 x 21 ball with a spring as wide
    // as the ball; 1 and 3 give one 16 wide and 20 high with the spring beside it. Orientation 4
    // is none of the known ones and leaves the rectangle and both spring ends at zero.
    const Case cases[] = {
        {0, {10, 20, 31, 41}, {10, 39}, {31, 19}}, {1, {14, 20, 30, 40}, {10, 20}, {13, 40}},
        {2, {10, 20, 31, 41}, {10, 20}, {31, 18}}, {3, {10, 20, 26, 40}, {24, 20}, {30, 40}},
        {4, {0, 0, 0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        KxCutViewValve valve;
        valve.SetOrientation(c.orientation, 3, 2, 6);
        valve.SetClosedPoints(POINT{10, 20}, POINT{30, 40});
        valve.SetOpenPoints(POINT{10, 24}, POINT{30, 44});
        valve.Layout();
        const RECT& ball = valve.GetBall();
        EXPECT_EQ((std::vector<LONG>{ball.left, ball.top, ball.right, ball.bottom}),
                  (std::vector<LONG>{c.ball.left, c.ball.top, c.ball.right, c.ball.bottom}))
            << "orientation " << c.orientation;
        EXPECT_EQ((std::vector<LONG>{valve.GetSpringStart().x, valve.GetSpringStart().y,
                                     valve.GetSpringEnd().x, valve.GetSpringEnd().y}),
                  (std::vector<LONG>{c.from.x, c.from.y, c.to.x, c.to.y}))
            << "orientation " << c.orientation;
    }
}

TEST(KxCutViewValveTest, OrientationChoosesTheSpringsAxis) {
    KxCutViewValve valve;
    valve.SetClosedPoints(POINT{314, 155}, POINT{323, 193});
    valve.SetOpenPoints(POINT{314, 155}, POINT{323, 191});
    valve.SetOrientation(2, 4, 2, 6);
    valve.Layout();
    // Vertical: strokes start on the rail x = 314 and run down by the spring's width.
    EXPECT_EQ(valve.GetSpring().GetStrokes(2).front(), QLine(314, 155, 324, 161));
    // The same valve is turned and laid out again, so Layout must replace the spring's earlier
    // axis and ends and not add to them.
    valve.SetOrientation(1, 4, 2, 6);
    valve.Layout();
    const QLine stroke = valve.GetSpring().GetStrokes(2).front();
    // A horizontal spring's front strokes climb from the lower rail to the upper one, so y1 is the
    // spring end's y and y2 the start's.
    EXPECT_EQ(stroke.y1(), valve.GetSpringEnd().y);
    EXPECT_EQ(stroke.y2(), valve.GetSpringStart().y);
}

TEST(KxCutViewValveTest, DrawsTheBallInDarkRed) {
    KxCutViewValve valve;
    valve.SetOrientation(2, 4, 2, 6);
    valve.SetClosedPoints(POINT{10, 5}, POINT{19, 43});
    valve.SetOpenPoints(POINT{10, 5}, POINT{19, 41});
    valve.Layout();
    const QImage image = Drawn(40, 50, [&](QPainter* p) { valve.Draw(p); });
    // The closed point (19, 43) gives the ball (10, 34)-(20, 44), whose middle is (15, 39). The
    // spring ends above the ball and does not cover this pixel.
    EXPECT_EQ(image.pixel(15, 39), Opaque(KxRGB(125, 0, 0)));
}

// The back lays the valve out for its opening and draws only the spring's dark back strokes; the
// front strokes and the ball come with Draw.
TEST(KxCutViewValveTest, BackLaysOutAndDrawsTheBackStrokesOnly) {
    KxCutViewValve valve;
    valve.SetOrientation(1, 5, 4, 6);
    valve.SetClosedPoints(POINT{67, 123}, POINT{123, 138});
    valve.SetOpenPoints(POINT{67, 123}, POINT{105, 138});
    valve.SetOpening(100);
    const QImage back = Drawn(140, 150, [&](QPainter* p) { valve.DrawBack(p); });
    // No Layout call comes before this, so a right edge at the open point's x = 105 instead of the
    // closed 123 shows that DrawBack did the layout itself, with the opening of 100.
    EXPECT_EQ(valve.GetBall().right, 105) << "laid out open";
    // These strokes are read after DrawBack because the spring has its ends only once the valve
    // has been laid out.
    const std::vector<QLine> strokes = valve.GetSpring().GetStrokes(1);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(back.pixel(strokes.front().center()), 0xFF323232u);
    const QRect ball =
        KxQRect(valve.GetBall().left, valve.GetBall().top, valve.GetBall().right, valve.GetBall().bottom);
    EXPECT_EQ(back.pixel(ball.center()), kWhite) << "no ball behind the arrows";
}

// --- gears

TEST(KxCutViewGearTest, FewerThanTwoTeethDrawNothing) {
    KxCutViewGear gear;
    gear.SetCenter(POINT{30, 30});
    gear.SetRadii(4, 13, 18);
    gear.SetTeeth(1, 50);
    EXPECT_TRUE(gear.GetOutline().isEmpty());
    const QImage image = Drawn(60, 60, [&](QPainter* p) { gear.Draw(p); });
    // The pixel is the gear's centre, so the hub is left out as well as the body when there are
    // too few teeth.
    EXPECT_EQ(image.pixel(30, 30), kWhite);
    gear.SetTeeth(10, 50);
    // Each tooth adds five points to the outline, so ten teeth make 50. The same gear becomes
    // drawable as soon as its tooth count is valid.
    EXPECT_EQ(gear.GetOutline().size(), 50);
}

TEST(KxCutViewGearTest, ToothOutlineAndTurn) {
    KxCutViewGear gear;
    gear.SetCenter(POINT{100, 100});
    gear.SetRadii(5, 20, 31);
    gear.SetTeeth(4, 50);
    const QPolygon outline = gear.GetOutline();
    ASSERT_EQ(outline.size(), 20);
    // Point 2 of a tooth is the middle of its tip, straight above the centre at angle 0, and the
    // points on either side mirror each other about x = 100. Four teeth of five points put the
    // next tips at indices 7 and 12, clockwise on the screen, where y grows downwards.
    const QPolygon firstTooth{{91, 85}, {95, 71}, {100, 70}, {105, 71}, {109, 85}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(outline[i], firstTooth[i]) << i;
    EXPECT_EQ(outline[7], QPoint(130, 100)); // the next tooth's tip, a quarter turn on
    EXPECT_EQ(outline[12], QPoint(100, 130));
    gear.SetAngle(M_PI / 30);
    // The angle is 6 degrees. The tip lies 30 from the centre, so it moves to x = 100 + 30 x sin 6
    // = 103.1 and y = 100 - 30 x cos 6 = 70.2, rounded to (103, 70). A positive angle therefore
    // turns the gear clockwise on the screen.
    EXPECT_EQ(gear.GetOutline()[2], QPoint(103, 70));
}

TEST(KxCutViewGearTest, DrawsBodyAndHub) {
    KxCutViewGear gear;
    gear.SetCenter(POINT{40, 40});
    gear.SetRadii(6, 25, 32);
    gear.SetTeeth(12, 50);
    gear.SetColors(KxRGB(212, 212, 212), KxRGB(0, 0, 0));
    gear.SetHubColors(KxRGB(140, 140, 140), KxRGB(0, 0, 0));
    const QImage image = Drawn(80, 80, [&](QPainter* p) { gear.Draw(p); });
    EXPECT_EQ(image.pixel(40, 40), Opaque(KxRGB(140, 140, 140)));
    // 15 above the centre is outside the hub radius 6 and inside the body radius 25, so no tooth
    // or hub colour can reach this pixel.
    EXPECT_EQ(image.pixel(40, 25), Opaque(KxRGB(212, 212, 212)));
    EXPECT_EQ(image.pixel(2, 2), kWhite);
}

// --- chambers

TEST(KxCutViewPresRegTest, SolidChamberFillsOutlineAndRegion) {
    KxCutViewPresReg chamber;
    for (const POINT& p : {POINT{10, 10}, POINT{30, 10}, POINT{30, 30}, POINT{10, 30}})
        chamber.AddPoint(p);
    chamber.AddRegion(QRegion(50, 10, 10, 10));
    chamber.AddRegion(QRegion(50, 30, 10, 10));
    chamber.SetColor(KxRGB(100, 100, 255));
    const QImage image = Drawn(70, 50, [&](QPainter* p) { chamber.Draw(p); });
    const QRgb fill = Opaque(KxRGB(100, 100, 255));
    EXPECT_EQ(image.pixel(20, 20), fill);
    EXPECT_EQ(image.pixel(55, 15), fill);
    EXPECT_EQ(image.pixel(55, 35), fill);
    // The strip between the two regions, y = 20 to 29, stays white: regions add up to their exact
    // shape and not to the rectangle around them.
    EXPECT_EQ(image.pixel(55, 25), kWhite);
}

TEST(KxCutViewPresRegTest, GradientStripsAcrossTheRegion) {
    KxCutViewPresReg chamber;
    chamber.AddRegion(QRegion(0, 0, 27, 10));
    chamber.SetGradient(KxRGB(0, 0, 0), KxRGB(0, 0, 250), 0.0);
    const auto strips = chamber.GetGradientStrips();
    ASSERT_EQ(strips.size(), 10u); // 27 pixels in bands of 2.7
    // Strip i, counted from 0, takes (i + 1) tenths of the way between the colours. The first
    // strip is therefore already at 250 / 10 = 25 and not at the start colour, while the last one
    // reaches the end colour exactly.
    EXPECT_EQ(strips.front().color, KxRGB(0, 0, 25));
    EXPECT_EQ(strips.back().color, KxRGB(0, 0, 250));
    chamber.SetGradient(KxRGB(0, 0, 0), KxRGB(0, 0, 250), M_PI / 2);
    // Turned by a quarter, the strips cross the region's height of 10. Bands of 2.7 need 10 / 2.7
    // = 3.7 of them, rounded up to 4.
    EXPECT_EQ(chamber.GetGradientStrips().size(), 4u);
}

TEST(KxCutViewPresRegTest, GradientDrawsOnlyInsideTheRegionAndNoOutline) {
    KxCutViewPresReg chamber;
    chamber.AddRegion(QRegion(0, 0, 27, 10));
    for (const POINT& p : {POINT{40, 0}, POINT{60, 0}, POINT{60, 9}})
        chamber.AddPoint(p);
    chamber.SetGradient(KxRGB(0, 0, 0), KxRGB(0, 0, 250), 0.0);
    const QImage image = Drawn(70, 20, [&](QPainter* p) { chamber.Draw(p); });
    EXPECT_EQ(image.pixel(0, 5), Opaque(KxRGB(0, 0, 25)));
    EXPECT_EQ(image.pixel(26, 5), Opaque(KxRGB(0, 0, 250)));
    EXPECT_EQ(image.pixel(13, 15), kWhite);
    // At x = 55 the triangle reaches down to y = 6.75, so this pixel is inside the outline and
    // would be filled by a solid colour.
    EXPECT_EQ(image.pixel(55, 3), kWhite);
    // Setting a colour ends the gradient.
    chamber.SetColor(KxRGB(255, 0, 0));
    const QImage solid = Drawn(70, 20, [&](QPainter* p) { chamber.Draw(p); });
    EXPECT_EQ(solid.pixel(26, 5), Opaque(KxRGB(255, 0, 0)));
}

TEST(KxCutViewPresRegTest, AnEmptyChamberDrawsNothing) {
    KxCutViewPresReg chamber;
    chamber.SetColor(KxRGB(255, 0, 0));
    QImage blank(20, 20, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(Drawn(20, 20, [&](QPainter* p) { chamber.Draw(p); }), blank);
    // With no region there is no extent to divide into bands, and the slanted angle takes the path
    // where neither axis is simply zero. Both fills must leave the picture exactly as it was.
    chamber.SetGradient(KxRGB(0, 0, 0), KxRGB(0, 0, 250), 1.0);
    EXPECT_EQ(Drawn(20, 20, [&](QPainter* p) { chamber.Draw(p); }), blank);
}

} // namespace
