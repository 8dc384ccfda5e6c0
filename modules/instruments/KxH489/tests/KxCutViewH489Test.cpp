// The five-port manifold's cut-away view stepped without a window: the arrow width and direction of
// each path from the pushed flows, the channel halves by their two ports' flows, the arrows aligned
// with the master path, and the channel in the colour of the pressure.
#include "KxCutViewH489.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using Port = KxCutViewH489::Port;

// The phase distance of a path's arrows behind or ahead of the master's, 0 .. 15.
int FromMaster(const KxCutViewH489& view, const KxPath& path) {
    return ((path.GetArrowOffset() - view.GetMaster().GetArrowOffset()) % 16 + 16) % 16;
}

struct Expect {
    int width, direction;
};

void ExpectPath(const KxPath& path, Expect expected, const char* name) {
    EXPECT_EQ(path.GetWidth(), expected.width) << name;
    EXPECT_EQ(path.GetDirection(), expected.direction) << name;
}

TEST(KxCutViewH489, OpposedFlowsAtPorts2And3FeedTheLeftHalfTowardsTheStrongerOne) {
    KxCutViewH489 view;
    view.SetFlows({0.0f, 1.0f, -0.4f, 0.0f, 0.0f});
    for (int step = 0; step < 3; ++step) {
        view.Step();
        ExpectPath(view.GetLeftChannel(), {2, -1}, "towards port 2, for 0.6 l/min");
        ExpectPath(view.GetPortPath(KxCutViewH489::port2), {2, -1}, "up port 2");
        ExpectPath(view.GetPortPath(KxCutViewH489::port3), {1, 1}, "down port 3");
        EXPECT_EQ(FromMaster(view, view.GetLeftChannel()), 16 - 8);
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH489::port2)), 16 - 10);
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH489::port3)), 16 - 7);
    }
    ExpectPath(view.GetRightChannel(), {0, 0}, "no flow on the right");
}

TEST(KxCutViewH489, PortsFourAndFiveBothEnteringAddUpInTheRightHalf) {
    KxCutViewH489 view;
    view.SetFlows({0.0f, 0.0f, 0.0f, -1.0f, -1.0f});
    view.Step();
    ExpectPath(view.GetRightChannel(), {4, 1}, "towards the centre, for 2 l/min");
    EXPECT_EQ(FromMaster(view, view.GetRightChannel()), 16 - 6);
    EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH489::port4)), 16 - 3);
    EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH489::port5)), 0);
}

TEST(KxCutViewH489, AFlowInsideTheDeadBandShowsNothingAndTheSidePortRunsOutOfTheChannel) {
    KxCutViewH489 view;
    view.SetFlows({0.02f, -0.02f, 0.0f, 0.0f, 0.0f});
    view.Step();
    EXPECT_EQ(view.GetValues().flows[KxCutViewH489::side], 0.0f);
    ExpectPath(view.GetPortPath(KxCutViewH489::side), {0, -1}, "stored as no flow");
    ExpectPath(view.GetLeftChannel(), {0, 0}, "port 2's flow counts as none");
    view.SetFlows({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    view.Step();
    ExpectPath(view.GetPortPath(KxCutViewH489::side), {2, 1}, "leaving through the side port");
    EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH489::side)), 16 - 8);
}

TEST(KxCutViewH489, TheChannelTakesTheColourOfThePressure) {
    KxCutViewH489 view;
    view.SetPressure1(450);
    view.Step();
    QImage frame(320, 110, QImage::Format_RGB32);
    view.Paint(frame, view.GetAnimationRect());
    // The design's point (230, 100) lies in the channel, at (4, -27) from the window's corner.
    EXPECT_EQ(QColor(frame.pixel(234, 73)), KxQColor(view.GetPressureColor(450)));
}

} // namespace
