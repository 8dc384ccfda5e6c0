// The phase of a path and the layout and drawing of its arrows.
#include "framework/cutview/KxPath.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Tail, bend and tip expected of one arrow, in that order; a missing tip is written {-1, -1}.
struct Expected {
    POINT a, b, d;
};

void ExpectArrow(const KxArrow& arrow, const Expected& expected) {
    EXPECT_EQ(arrow.GetA().x, expected.a.x);
    EXPECT_EQ(arrow.GetA().y, expected.a.y);
    EXPECT_EQ(arrow.GetB().x, expected.b.x);
    EXPECT_EQ(arrow.GetB().y, expected.b.y);
    EXPECT_EQ(arrow.GetD().x, expected.d.x);
    EXPECT_EQ(arrow.GetD().y, expected.d.y);
}

// The path runs along y = 10. Tests that expect arrows call Step first, which moves the phase from
// 0 to 1, so their figures start from phase 1.
KxPath StraightPath(int length, int width, int direction, int forward = 0, int backward = 0) {
    KxPath path(forward, backward);
    path.AddSegment(KxSegment(0, 10, length, 10));
    path.SetWidth(width);
    path.SetDirection(direction);
    return path;
}

TEST(KxPathPhaseTest, PhaseWrapsOverTwiceTheSpacing) {
    struct Case {
        int start, step, phase;
    };
    // The phase stays in 0 to 15 for negative sums too: 3 - 33 = -30 gives 2, and 7 + 40 = 47
    // gives 15.
    const Case cases[] = {{15, 1, 0}, {0, -1, 15}, {0, 16, 0}, {3, -33, 2}, {7, 40, 15}};
    for (const Case& c : cases) {
        KxPath path(0, 0);
        path.AdvancePhase(c.start);
        path.AdvancePhase(c.step);
        EXPECT_EQ(path.GetPhase(), c.phase) << c.start << " + " << c.step;
    }
}

TEST(KxPathPhaseTest, OffsetShiftsThePhaseByTheStepOfTheFlowDirection) {
    KxPath path(3, 14);
    path.AdvancePhase(5);
    EXPECT_EQ(path.GetArrowOffset(), 5); // no flow
    path.SetDirection(1);
    EXPECT_EQ(path.GetArrowOffset(), 8);
    path.SetDirection(-1);
    EXPECT_EQ(path.GetArrowOffset(), 3); // 5 + 14 wraps
    // Setting the offset works back to the phase through the backward step: 20 wraps to 4, and 4 -
    // 14 = -10 wraps to 6.
    path.SetArrowOffset(20);
    EXPECT_EQ(path.GetArrowOffset(), 4);
    EXPECT_EQ(path.GetPhase(), 6);
}

TEST(KxPathPhaseTest, StepMovesThePhaseOnlyWhileOilFlows) {
    KxPath stopped = StraightPath(100, 4, 0);
    stopped.AdvancePhase(15);
    stopped.Step();
    EXPECT_EQ(stopped.GetPhase(), 15);
    EXPECT_TRUE(stopped.GetArrows().empty());

    KxPath narrow = StraightPath(100, 0, 1);
    narrow.Step();
    EXPECT_EQ(narrow.GetPhase(), 0);
    EXPECT_TRUE(narrow.GetArrows().empty());

    KxPath flowing = StraightPath(100, 4, 1);
    flowing.AdvancePhase(15);
    flowing.Step();
    EXPECT_EQ(flowing.GetPhase(), 0);
}

TEST(KxPathLayoutTest, ArrowsLieTwoArrowSizesApartFromTheOffset) {
    KxPath path = StraightPath(100, 4, 1);
    path.Step();
    const auto& arrows = path.GetArrows();
    // An assertion, so that a short list ends the test before it is indexed. Tips lie 32 pixels
    // apart, at 1, 33, 65 and 97; a fifth tail would be at 111, past the end at 100.
    ASSERT_EQ(arrows.size(), 4u);
    // The first tail and bend would lie before the start of the path.
    ExpectArrow(arrows[0], {{0, 10}, {0, 10}, {1, 10}});
    ExpectArrow(arrows[1], {{15, 10}, {25, 10}, {33, 10}});
    ExpectArrow(arrows[2], {{47, 10}, {57, 10}, {65, 10}});
    ExpectArrow(arrows[3], {{79, 10}, {89, 10}, {97, 10}});
    EXPECT_EQ(arrows[1].GetSize(), 4);
    EXPECT_DOUBLE_EQ(arrows[1].GetAngle(), 0.0);

    // Each phase unit moves the arrows by size / spacing = 2 pixels.
    path.Step();
    EXPECT_EQ(path.GetArrows()[1].GetD().x, 35);
}

TEST(KxPathLayoutTest, TheForwardStepShiftsTheArrows) {
    KxPath path = StraightPath(100, 4, 1, 3, 0);
    path.Step();
    EXPECT_EQ(path.GetArrows()[0].GetD().x, 7);
}

TEST(KxPathLayoutTest, AnArrowBeyondTheEndIsAStubWithoutTip) {
    KxPath path = StraightPath(120, 4, 1);
    path.Step();
    const auto& arrows = path.GetArrows();
    ASSERT_EQ(arrows.size(), 5u);
    // The tail at 111 is still on the path; the bend, due at 121, is held at the end, and the tip,
    // due at 129, is lost.
    ExpectArrow(arrows[4], {{111, 10}, {120, 10}, {-1, -1}});
}

TEST(KxPathLayoutTest, AShaftBendsRoundACorner) {
    KxPath path(0, 0);
    path.AddSegment(KxSegment(0, 10, 50, 10));
    path.AddSegment(KxSegment(50, 10, 50, 100));
    path.SetWidth(4);
    path.SetDirection(1);
    path.Step();
    const auto& arrows = path.GetArrows();
    ASSERT_EQ(arrows.size(), 5u);
    // The bend is due 57 pixels along the path but stops at the corner at 50; the tip, due at 65,
    // lies 15 pixels below the corner, at y = 25.
    ExpectArrow(arrows[2], {{47, 10}, {50, 10}, {50, 25}});
    EXPECT_NEAR(arrows[2].GetAngle(), M_PI / 2, 1e-6);
    ExpectArrow(arrows[3], {{50, 39}, {50, 49}, {50, 57}});
}

// Distances count from the far end, so each x is 100 minus that of forward flow: 15, 25 and 33
// become 85, 75 and 67.
TEST(KxPathLayoutTest, ArrowsRunAgainstTheSegmentsForBackwardFlow) {
    KxPath path = StraightPath(100, 4, -1);
    path.Step();
    const auto& arrows = path.GetArrows();
    ASSERT_EQ(arrows.size(), 4u);
    ExpectArrow(arrows[0], {{100, 10}, {100, 10}, {99, 10}});
    ExpectArrow(arrows[1], {{85, 10}, {75, 10}, {67, 10}});
    EXPECT_DOUBLE_EQ(arrows[1].GetAngle(), M_PI);
}

TEST(KxPathLayoutTest, AShorterLayoutDropsTheArrowsLeftOver) {
    KxPath path = StraightPath(100, 4, 1);
    path.Step();
    ASSERT_EQ(path.GetArrows().size(), 4u);
    path.ClearSegments();
    path.AddSegment(KxSegment(0, 10, 40, 10));
    path.Step();
    // At phase 2 the tips are at 3 and 35; a third tail would be at 49, past the end at 40.
    EXPECT_EQ(path.GetArrows().size(), 2u);
}

TEST(KxArrowTest, HeadIsATriangleBehindTheTip) {
    KxArrow arrow;
    arrow.SetSize(-4);
    arrow.SetPoint(KxArrow::tip, POINT{50, 50});
    arrow.SetAngle(0.0);
    EXPECT_EQ(arrow.GetSize(), 4);
    EXPECT_EQ(arrow.GetE().x, 43); // 50 - 8 cos(-0.7), truncated
    // 8 sin 0.7 is about 5.15, so the rear corners fall at 55.15 and 44.85 and are cut to 55 and
    // 44.
    EXPECT_EQ(arrow.GetE().y, 55);
    EXPECT_EQ(arrow.GetF().x, 43);
    EXPECT_EQ(arrow.GetF().y, 44);
    EXPECT_EQ(arrow.GetC().x, 45); // 50 - 0.8 cos(0.7) x 8, rounded
    EXPECT_EQ(arrow.GetC().y, 50);
}

class KxPathDrawTest : public ::testing::Test {
protected:
    QImage Drawn(const KxPath& path) {
        QImage image(130, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The order matters: pass 1 paints over what pass 0 left.
        path.Draw(&painter, 0);
        path.Draw(&painter, 1);
        return image;
    }
    static constexpr QRgb kArrow = 0xFFF0A000;
    static constexpr QRgb kBlack = 0xFF000000;
    static constexpr QRgb kWhite = 0xFFFFFFFF;
};

TEST_F(KxPathDrawTest, ArrowsOverTheirShadows) {
    KxPath path = StraightPath(100, 4, 1);
    path.Step();
    const QImage image = Drawn(path);
    // The second arrow runs from its tail at 15 through the bend at 25 to the tip at 33; the next
    // tail is at 47.
    EXPECT_EQ(image.pixel(20, 10), kArrow);
    EXPECT_EQ(image.pixel(20, 12), kBlack); // the shadow one pixel lower
    EXPECT_EQ(image.pixel(31, 10), kArrow); // the head
    EXPECT_EQ(image.pixel(40, 10), kWhite); // between arrows
}

TEST_F(KxPathDrawTest, TheRegionClipsThePath) {
    KxPath path = StraightPath(100, 4, 1);
    path.SetRegion(QRegion(0, 0, 30, 30));
    path.Step();
    const QImage image = Drawn(path);
    EXPECT_EQ(image.pixel(20, 10), kArrow);
    // x = 50 lies on the shaft from 47 to 57, which would be coloured without the region.
    EXPECT_EQ(image.pixel(50, 10), kWhite);
}

TEST_F(KxPathDrawTest, NoWidthOrNoFlowDrawsNothing) {
    QImage blank(130, 30, QImage::Format_RGB32);
    blank.fill(Qt::white);
    KxPath path = StraightPath(100, 4, 1);
    path.Step();
    // The arrows are already laid out and no Step follows, so the picture must turn blank from the
    // new width or direction alone.
    path.SetWidth(0);
    EXPECT_EQ(Drawn(path), blank);
    path.SetWidth(4);
    path.SetDirection(0);
    EXPECT_EQ(Drawn(path), blank);
}

} // namespace
