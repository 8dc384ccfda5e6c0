// Segments of a passage and walks along a path of them.
#include "framework/cutview/KxSegment.h"
#include "framework/cutview/KxPath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void ExpectPoint(const POINT& point, int x, int y) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
}

TEST(KxSegmentTest, KindFollowsTheEndPoints) {
    struct Case {
        int x1, y1, x2, y2, kind;
    };
    const Case cases[] = {
        {0, 5, 40, 5, KxSegment::horizontal}, {40, 5, 0, 5, KxSegment::horizontal},
        {7, 0, 7, 30, KxSegment::vertical},   {0, 0, 10, 10, KxSegment::other},
        {10, 5, 10, 5, KxSegment::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KxSegment(c.x1, c.y1, c.x2, c.y2).GetKind(), c.kind)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(KxSegmentTest, FlowEndsAndAngleFollowTheDirection) {
    KxSegment segment(10, 20, 50, 20);
    ExpectPoint(segment.GetFlowStart(), 10, 20);
    ExpectPoint(segment.GetFlowEnd(), 50, 20);
    EXPECT_DOUBLE_EQ(segment.GetFlowAngle(), 0.0);
    segment.SetDirection(-1);
    ExpectPoint(segment.GetFlowStart(), 50, 20);
    ExpectPoint(segment.GetFlowEnd(), 10, 20);
    EXPECT_DOUBLE_EQ(segment.GetFlowAngle(), M_PI);
    // No flow counts as against the segment.
    segment.SetDirection(0);
    EXPECT_DOUBLE_EQ(segment.GetFlowAngle(), M_PI);
    // The stored angle has single precision.
    EXPECT_DOUBLE_EQ(KxSegment(0, 0, 3, 4).GetFlowAngle(), static_cast<float>(std::atan2(4.0, 3.0)));
    EXPECT_DOUBLE_EQ(KxSegment(0, 0, 3, 4).GetLength(), 5.0);
}

TEST(KxSegmentTest, PointAtMovesTowardsTheFlowEndAndStaysOnTheSegment) {
    KxSegment right(10, 20, 50, 20);
    ExpectPoint(right.PointAt(2.9, POINT{10, 20}), 12, 20); // whole pixels only
    ExpectPoint(right.PointAt(-5.0, POINT{30, 20}), 25, 20);
    ExpectPoint(right.PointAt(40.0, POINT{10, 20}), 50, 20); // edge included
    ExpectPoint(right.PointAt(41.0, POINT{10, 20}), -1, -1);
    right.SetDirection(-1);
    ExpectPoint(right.PointAt(5.0, POINT{50, 20}), 45, 20);

    KxSegment up(7, 60, 7, 0);
    ExpectPoint(up.PointAt(10.0, POINT{7, 60}), 7, 50);

    // A slanted segment rounds each coordinate half away from zero.
    KxSegment slant(0, 0, 30, 40);
    ExpectPoint(slant.PointAt(5.0, POINT{0, 0}), 3, 4);
    ExpectPoint(slant.PointAt(2.5, POINT{0, 0}), 2, 2); // 1.5 and 2.0
    slant.SetDirection(-1);
    ExpectPoint(slant.PointAt(10.0, POINT{30, 40}), 24, 32);
    ExpectPoint(slant.PointAt(10.0, POINT{0, 0}), -1, -1);
}

// A passage right along y = 10 to x = 50, then down to y = 100.
class KxWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        path.AddSegment(KxSegment(0, 10, 30, 10));
        path.AddSegment(KxSegment(30, 10, 50, 10));
        path.AddSegment(KxSegment(50, 10, 50, 100));
        path.SetDirection(1);
    }
    KxPath path{0, 0};
};

TEST_F(KxWalkTest, WalkPassesSegmentEndsOfTheSameKind) {
    POINT out;
    EXPECT_FALSE(path.Walk(40.0, POINT{0, 10}, out, true));
    ExpectPoint(out, 40, 10);
}

TEST_F(KxWalkTest, WalkStopsAtACornerOnlyWhenAsked) {
    POINT out;
    EXPECT_TRUE(path.Walk(60.0, POINT{0, 10}, out, true));
    ExpectPoint(out, 50, 10);
    // The walk that stopped stays on the segment before the corner.
    EXPECT_FALSE(path.Walk(30.0, POINT{30, 10}, out, false));
    ExpectPoint(out, 50, 20);
}

TEST_F(KxWalkTest, WalkBackwardsAndOffThePath) {
    POINT out;
    path.Walk(70.0, POINT{0, 10}, out, false);
    ExpectPoint(out, 50, 30);
    EXPECT_FALSE(path.Walk(-25.0, out, out, false));
    ExpectPoint(out, 45, 10);
    EXPECT_FALSE(path.Walk(-50.0, POINT{45, 10}, out, false));
    ExpectPoint(out, -1, -1);
    // Off the far end: without stopping the point is lost, stopping gives the end of the path.
    EXPECT_FALSE(path.Walk(200.0, POINT{0, 10}, out, false));
    ExpectPoint(out, -1, -1);
}

TEST_F(KxWalkTest, WalkStopsAtTheEndOfThePath) {
    POINT out;
    path.Walk(60.0, POINT{0, 10}, out, false);
    EXPECT_TRUE(path.Walk(200.0, out, out, true));
    ExpectPoint(out, 50, 100);
}

} // namespace
