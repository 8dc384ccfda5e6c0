// The four-port manifold's cut-away view stepped without a window: the channel between port 3 and
// port 2 from the coupling's and port 3's flows (their magnitudes alone), the arrows aligned with the
// master path, and the channel in the colour of the pressure.
#include "KxCutViewH492.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

int FromMaster(const KxCutViewH492& view, const KxPath& path) {
    return ((path.GetArrowOffset() - view.GetMaster().GetArrowOffset()) % 16 + 16) % 16;
}

struct ChannelCase {
    const char* name;
    float coupling, port3;
    int width, direction;
};

TEST(KxCutViewH492, TheChannelCarriesTheCouplingsAndPort3sFlowsByTheirMagnitudes) {
    for (const ChannelCase& c :
         {ChannelCase{"opposite and equal: nothing, the direction kept", -2.0f, 2.0f, 0, 1},
          ChannelCase{"both entering: the difference, the coupling's way", -1.0f, -0.5f, 1, 1},
          ChannelCase{"port 3 stronger: the sum, port 3's way", -0.5f, 1.0f, 3, -1},
          ChannelCase{"the coupling alone", -1.0f, 0.0f, 2, 1},
          ChannelCase{"inside the dead band: nothing", 0.02f, 0.0f, 0, 1}}) {
        KxCutViewH492 view;
        // A first step with the coupling entering sets the channel's direction to 1.
        view.SetFlows({-1.0f, 0.0f, 0.0f, 0.0f});
        view.Step();
        view.SetFlows({c.coupling, c.port3, 0.0f, 0.0f});
        view.Step();
        EXPECT_EQ(view.GetChannel().GetWidth(), c.width) << c.name;
        EXPECT_EQ(view.GetChannel().GetDirection(), c.direction) << c.name;
    }
}

TEST(KxCutViewH492, ArrowsKeepTheirDistanceToTheMastersAsTheyMove) {
    KxCutViewH492 view;
    view.SetFlows({-1.0f, 0.5f, 1.0f, -1.0f});
    for (int step = 0; step < 3; ++step) {
        view.Step();
        EXPECT_EQ(FromMaster(view, view.GetChannel()), 5);
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH492::coupling)), 16 - 9) << "entering";
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH492::port3)), 0);
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH492::port2)), 1) << "leaving";
        EXPECT_EQ(FromMaster(view, view.GetPortPath(KxCutViewH492::port1)), 0) << "entering";
    }
}

TEST(KxCutViewH492, TheChannelTakesTheColourOfThePressure) {
    KxCutViewH492 view;
    view.SetPressure1(700);
    view.Step();
    QImage frame(270, 110, QImage::Format_RGB32);
    view.Paint(frame, view.GetAnimationRect());
    // The design's point (190, 70) lies in the channel, at (-20, 0) from the window's corner.
    EXPECT_EQ(QColor(frame.pixel(170, 70)), KxQColor(view.GetPressureColor(700)));
}

} // namespace
