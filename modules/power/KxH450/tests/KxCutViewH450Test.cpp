// The motor's cut-away window, stepped and painted without a window: the arrows and the chamber
// follow the flow, the gears the speed, and the far half of the chamber is flooded up to the gears.
#include "KxCutViewH450.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using View = KxCutViewH450;

TEST(MotorCutAway, TheArrowsAndTheChamberFollowTheFlow) {
    struct Case {
        float flow;
        int direction;
        int pressure;
        QPoint seed;
    };
    // Oil leaving at A (a positive flow out of A) enters at B: against the segments, B's colour.
    for (const Case& c : {Case{3.4f, -1, 100, QPoint(97, 176)}, Case{-3.4f, 1, 800, QPoint(200, 176)},
                          Case{0.02f, 1, 800, QPoint(97, 176)}}) {
        SCOPED_TRACE(c.flow);
        View view;
        view.SetPressure1(800);
        view.SetPressure2(100);
        view.SetFlow(c.flow);
        view.Step();
        ASSERT_EQ(view.GetActivePaths().size(), 4u);
        const int full = c.flow == 0.02f ? 0 : 6;
        EXPECT_EQ(view.GetPath(0).GetWidth(), full);
        EXPECT_EQ(view.GetPath(1).GetWidth(), full == 0 ? 0 : 4);
        EXPECT_EQ(view.GetPath(3).GetWidth(), full);
        for (int path = 0; path < View::pathCount; ++path)
            EXPECT_EQ(view.GetPath(path).GetDirection(), c.direction);
        EXPECT_EQ(view.GetChamberColor(), view.GetPressureColor(c.pressure));
        EXPECT_EQ(view.GetOutletSeed(), c.seed);
        EXPECT_EQ(view.GetOutletPressure(), c.pressure == 800 ? 100 : 800);
    }
}

TEST(MotorCutAway, TheGearsTurnWithTheSpeedAndAgainstEachOther) {
    for (float speed : {1933.0f, -1933.0f, 0.0f}) {
        SCOPED_TRACE(speed);
        View view;
        view.SetSpeed(speed);
        view.Step();
        view.Step();
        const double expected = speed > 0 ? -2 * M_PI / 30 : speed < 0 ? 2 * M_PI / 30 : 0.0;
        EXPECT_DOUBLE_EQ(view.GetGearAngle(), expected);
    }
}

TEST(MotorCutAway, TheHalfAcrossTheGearsTakesTheOtherPressuresColour) {
    View view;
    // The window, hidden, brings the section's picture.
    ASSERT_TRUE(view.Create());
    view.SetPressure1(850);
    view.SetPressure2(0);
    view.SetFlow(-3.0f);
    view.Step();
    QImage frame(299, 349, QImage::Format_RGB32);
    frame.fill(Qt::white);
    view.Paint(frame, frame.rect());
    // Oil enters at A: the chamber at A's pressure, the half towards B flooded with B's colour.
    const QRgb chamber = KxQColor(view.GetPressureColor(850)).rgb();
    ASSERT_FALSE(view.GetBackground().isNull());
    const QRgb far = KxQColor(view.GetPressureColor(0)).rgb();
    EXPECT_EQ(frame.pixel(200, 176), far) << "the seed";
    EXPECT_EQ(frame.pixel(260, 165), far) << "the outlet passage, reached from the seed";
    EXPECT_NE(chamber, far);
    // The body round the chamber keeps its section: the fill stops at its black edge.
    EXPECT_EQ(frame.pixel(5, 5), view.GetBackground().pixel(5, 5));
    EXPECT_EQ(frame.pixel(150, 20), view.GetBackground().pixel(150, 20));
}

} // namespace
