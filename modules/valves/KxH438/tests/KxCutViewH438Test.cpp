// The pressure-compensated flow control valve's cut-away window, stepped without a window: the
// routes for each direction of flow, the throttle's and the check valve's share of a reverse flow,
// the knob and screw from the throttle, and the compensator's shaded chamber.
#include "KxCutViewH438.h"

#include <gtest/gtest.h>

namespace {

using Path = KxCutViewH438::PathIndex;

// Copies the active paths as pointers, so a comparison checks which path objects run and in which
// order.
std::vector<const KxPath*> Active(const KxCutViewH438& view) {
    return {view.GetActivePaths().begin(), view.GetActivePaths().end()};
}

TEST(CompensatedValveCutAway, ForwardFlowRunsTheControlledRouteAlone) {
    KxCutViewH438 view;
    // Flows count outward at each port: -3.4 enters at the inlet and 3.4 leaves at the outlet.
    view.SetFlows(-3.4f, 3.4f);
    view.Step();
    EXPECT_EQ(Active(view), std::vector<const KxPath*>{&view.GetPath(Path::inletPath)});
    const KxPath& route = view.GetPath(Path::inletPath);
    EXPECT_EQ(route.GetDirection(), 1);
    EXPECT_EQ(route.GetStartPoint().x, 38) << "from the inlet coupling";
    EXPECT_EQ(view.GetCheckOpening(), 0);

    // The same view steps on, so the route made active above has to be dropped again.
    view.SetFlows(0.0f, 0.0f);
    view.Step();
    EXPECT_TRUE(view.GetActivePaths().empty());
}

TEST(CompensatedValveCutAway, AReverseFlowIsSharedBetweenTheThrottleAndTheCheckValve) {
    struct Case {
        int closedPercent;
        float throttleFlow;
        float bypassFlow;
    };
    // The throttle takes half the flow times its open fraction, negative because it runs
    // backwards, and the check valve the rest: at 50 % closed, 2 x 0.5 x 0.5 = 0.5 and 2 - 0.5 =
    // 1.5.
    for (const Case& c : {Case{0, -1.0f, 1.0f}, Case{50, -0.5f, 1.5f}, Case{100, 0.0f, 2.0f}}) {
        SCOPED_TRACE(c.closedPercent);
        KxCutViewH438 view;
        view.SetThrottle(c.closedPercent);
        view.SetFlows(2.0f, -2.0f);
        view.Step();
        EXPECT_FLOAT_EQ(view.GetThrottleFlow(), c.throttleFlow);
        EXPECT_FLOAT_EQ(view.GetBypassFlow(), c.bypassFlow);
        EXPECT_EQ(view.GetCheckOpening(), 100);
        // All four paths are expected in each case, even at 100 % closed, where the throttle's
        // flow is 0.
        EXPECT_EQ(Active(view), (std::vector<const KxPath*>{
                                    &view.GetPath(Path::inletPath), &view.GetPath(Path::outletPath),
                                    &view.GetPath(Path::bypassPath), &view.GetPath(Path::throttlePath)}));
        EXPECT_EQ(view.GetPath(Path::outletPath).GetDirection(), 1) << "in at the outlet";
        EXPECT_EQ(view.GetPath(Path::inletPath).GetDirection(), -1) << "out at the inlet";
        EXPECT_EQ(view.GetPath(Path::bypassPath).GetDirection(), -1);
    }
}

TEST(CompensatedValveCutAway, TheThrottleSetsKnobAndScrewAndTheCompensatorItsSpoolAndShade) {
    KxCutViewH438 view;
    // The two scales run opposite ways: 100 closes the throttle, while 0 closes the compensator.
    view.SetThrottle(100);
    view.SetCompensator(0);
    // In the order inlet, outlet, intermediate.
    view.SetPressures(600, 100, 200);
    view.Step();
    EXPECT_EQ(view.GetKnobY(), 51);
    EXPECT_EQ(view.GetScrew().GetBody().bottom, 126) << "the screw down on its seat";
    EXPECT_EQ(view.GetCompensatorSpool().first(), QPoint(124, 110)) << "closed all the way";
    const auto strips = view.GetRegion(1).GetGradientStrips();
    // Stops the test here when there are no strips, since back() on an empty container is
    // undefined.
    ASSERT_FALSE(strips.empty());
    EXPECT_EQ(strips.back().color, view.GetPressureColor(600)) << "shaded to the inlet's";
    EXPECT_EQ(view.GetRegion(1).GetColor(), view.GetPressureColor(200)) << "from the intermediate's";

    view.SetThrottle(0);
    view.SetCompensator(100);
    view.Step();
    // Over the full travel the knob and the screw move by the same 15, from 51 to 36 and from 126
    // to 111, and the spool by 12, from 124 to 136.
    EXPECT_EQ(view.GetKnobY(), 36);
    EXPECT_EQ(view.GetScrew().GetBody().bottom, 111);
    EXPECT_EQ(view.GetCompensatorSpool().first(), QPoint(136, 110));
}

} // namespace
