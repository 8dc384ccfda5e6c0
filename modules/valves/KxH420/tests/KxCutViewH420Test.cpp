// The flow control valve's cut-away window, stepped without a window: which routes show for which
// flows, how the arrows run on when the display changes, the check ball's opening, the needle's
// place and the chambers' colours.
#include "KxCutViewH420.h"

#include <gtest/gtest.h>

namespace {

using Path = KxCutViewH420::PathIndex;

std::vector<const KxPath*> Active(const KxCutViewH420& view) {
    return {view.GetActivePaths().begin(), view.GetActivePaths().end()};
}

TEST(FlowValveCutAway, EachFlowShowsItsRoute) {
    // Inlet to outlet: the whole needle route, forward, widest arrows.
    KxCutViewH420 view;
    view.SetFlow1(-3.4f);
    view.SetFlow2(3.4f);
    view.SetNeedleFlow(3.4f);
    view.Step();
    EXPECT_EQ(Active(view), std::vector<const KxPath*>{&view.GetPath(Path::needleRoute)});
    EXPECT_EQ(view.GetPath(Path::needleRoute).GetDirection(), 1);
    EXPECT_EQ(view.GetPath(Path::needleRoute).GetWidth(), 6);

    // Outlet to inlet past the closed needle: the check route alone, backwards; the ball opens by
    // its share of the flow scale.
    view.SetFlow1(2.0f);
    view.SetNeedleFlow(0.0f);
    view.SetCheckFlow(-2.0f);
    view.Step();
    EXPECT_EQ(Active(view), std::vector<const KxPath*>{&view.GetPath(Path::checkRoute)});
    EXPECT_EQ(view.GetPath(Path::checkRoute).GetDirection(), -1);
    EXPECT_EQ(view.GetBallOpening(), 58);

    // Outlet to inlet through both: the four legs, each from its own flow, all backwards.
    view.SetNeedleFlow(1.0f);
    view.SetCheckFlow(-1.0f);
    view.SetFlow2(-2.0f);
    view.Step();
    EXPECT_EQ(Active(view),
              (std::vector<const KxPath*>{&view.GetPath(Path::inletPath), &view.GetPath(Path::needlePath),
                                          &view.GetPath(Path::checkPath), &view.GetPath(Path::outletPath)}));
    EXPECT_EQ(view.GetPath(Path::needlePath).GetWidth(), 2);
    EXPECT_EQ(view.GetPath(Path::checkPath).GetWidth(), 2);
    for (const KxPath* path : Active(view))
        EXPECT_EQ(path->GetDirection(), -1);

    // No flow at the inlet: no route.
    view.SetFlow1(0.02f);
    view.Step();
    EXPECT_TRUE(view.GetActivePaths().empty());
}

TEST(FlowValveCutAway, ArrowsRunOnWhenTheDisplaySplitsAndJoins) {
    KxCutViewH420 view;
    view.SetFlow1(2.0f);
    view.SetFlow2(-2.0f);
    view.SetNeedleFlow(1.0f);
    view.SetCheckFlow(-1.0f);
    for (int step = 0; step < 3; ++step)
        view.Step();
    const int outletOffset = view.GetPath(Path::outletPath).GetArrowOffset();
    view.SetNeedleFlow(0.0f);
    view.Step();
    // The check route took the outlet leg's offset, then moved on one step.
    EXPECT_EQ(view.GetPath(Path::checkRoute).GetArrowOffset(), (outletOffset + 1) % 16);

    const int routeOffset = view.GetPath(Path::checkRoute).GetArrowOffset();
    const int inletBefore = view.GetPath(Path::inletPath).GetArrowOffset();
    const int shift = routeOffset - view.GetPath(Path::outletPath).GetArrowOffset();
    view.SetNeedleFlow(1.0f);
    view.Step();
    EXPECT_EQ(view.GetPath(Path::outletPath).GetArrowOffset(), (routeOffset + 1) % 16);
    EXPECT_EQ(view.GetPath(Path::inletPath).GetArrowOffset(), ((inletBefore + shift + 1) % 16 + 16) % 16);
}

TEST(FlowValveCutAway, TheBallTheNeedleAndTheChambersFollowTheirValues) {
    struct Case {
        float checkFlow;
        int opening;
    };
    for (const Case& c : {Case{-2.0f, 58}, Case{-5.0f, 100}, Case{0.0f, 0}}) {
        KxCutViewH420 view;
        view.SetCheckFlow(c.checkFlow);
        view.Step();
        EXPECT_EQ(view.GetBallOpening(), c.opening) << c.checkFlow;
    }
    KxCutViewH420 view;
    EXPECT_EQ(view.GetScrew().GetBody().top, 45) << "20 % before any value";
    view.SetKnobPercent(0);
    view.SetPressure1(900);
    view.SetPressure2(100);
    view.Step();
    EXPECT_EQ(view.GetScrew().GetBody().top, 47);
    EXPECT_EQ(view.GetNeedleHead().first(), QPoint(141, 22));
    EXPECT_EQ(view.GetNeedleCollar().first(), QPoint(145, 37));
    view.SetKnobPercent(100);
    view.Step();
    EXPECT_EQ(view.GetNeedleHead().first(), QPoint(141, 9));
    EXPECT_EQ(view.GetRegionColor(0), view.GetPressureColor(900));
    EXPECT_EQ(view.GetRegionColor(1), view.GetPressureColor(100));
}

} // namespace
