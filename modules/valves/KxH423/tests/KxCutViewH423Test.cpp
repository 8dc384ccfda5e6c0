// The pressure relief valve's cut-away window, stepped without a window: the main and pilot routes
// for the P flow, the pilot poppet against the setting, the screw group from the knob and the
// chamber sets.
#include "KxCutViewH423.h"

#include <gtest/gtest.h>

namespace {

using Path = KxCutViewH423::PathIndex;

TEST(ReliefValveCutAway, ThePilotOpensAtTheSettingAndSharesTheFlow) {
    struct Case {
        float flowT;
        int widthB;
        int widthC;
    };
    // The pilot takes at most 0.5 of the T flow, the main seat the rest but never less than that.
    for (const Case& c : {Case{3.4f, 6, 1}, Case{0.3f, 1, 1}}) {
        SCOPED_TRACE(c.flowT);
        KxCutViewH423 view;
        view.SetSetting(95);
        view.SetPressure1(95);
        view.SetPressure2(5);
        view.SetFlow1(-3.4f);
        view.SetFlow2(c.flowT);
        view.Step();
        EXPECT_TRUE(view.IsOpen());
        EXPECT_EQ(view.GetPilot().GetBall().left, 136 + 5 * 95 / 100) << "the pilot poppet open";
        ASSERT_EQ(view.GetActivePaths().size(), 4u);
        EXPECT_EQ(view.GetActivePaths()[0], &view.GetPath(Path::pathA));
        EXPECT_EQ(view.GetPath(Path::pathA).GetWidth(), 6);
        EXPECT_EQ(view.GetPath(Path::pathB).GetWidth(), c.widthB);
        EXPECT_EQ(view.GetPath(Path::pathC).GetWidth(), c.widthC);
        EXPECT_EQ(view.GetPath(Path::pathD).GetWidth(), view.GetFlowStep(c.flowT));
        EXPECT_TRUE(view.DrawsFlowSet());
        EXPECT_EQ(view.GetRegionColor(3), view.GetPressureColor(50)) << "over the piston, half way";
    }
}

TEST(ReliefValveCutAway, BelowTheSettingOrBackwardsTheMainRouteAloneShows) {
    struct Case {
        float flowP;
        int pressureP;
        int direction;
    };
    for (const Case& c : {Case{-3.4f, 94, 1}, Case{1.0f, 200, -1}}) {
        SCOPED_TRACE(c.flowP);
        KxCutViewH423 view;
        view.SetSetting(95);
        view.SetPressure1(c.pressureP);
        view.SetFlow1(c.flowP);
        view.Step();
        ASSERT_EQ(view.GetActivePaths().size(), 1u);
        EXPECT_EQ(view.GetActivePaths()[0], &view.GetPath(Path::pathE));
        EXPECT_EQ(view.GetPath(Path::pathE).GetDirection(), c.direction);
        EXPECT_EQ(view.GetMainPoppet().first(), QPoint(132, 110)) << "the main poppet lifted";
        EXPECT_EQ(view.GetRegionColor(3), view.GetPressureColor(c.pressureP));
    }
    // A flow inside the dead band is none: no route, the closed chambers, the poppet down.
    KxCutViewH423 view;
    view.SetPressure1(300);
    view.SetFlow1(-0.02f);
    view.Step();
    EXPECT_TRUE(view.GetActivePaths().empty());
    EXPECT_FALSE(view.DrawsFlowSet());
    EXPECT_EQ(view.GetRegionColor(0), view.GetPressureColor(300));
    EXPECT_EQ(view.GetMainPoppet().first(), QPoint(132, 121));
}

TEST(ReliefValveCutAway, TheKnobMovesTheScrewGroupAndThePilotsSpringEnd) {
    KxCutViewH423 view;
    // 5 % from the start: the screw turned out 95 %.
    EXPECT_EQ(view.GetScrew().GetBody().left, 201 + 25 * 95 / 100);
    view.SetKnobPercent(100);
    view.Step();
    EXPECT_EQ(view.GetScrew().GetBody().left, 201);
    EXPECT_EQ(view.GetLockNut().first(), QPoint(191, 32));
    EXPECT_EQ(view.GetPilot().GetSpringEnd().x, 191);
    EXPECT_EQ(view.GetPilot().GetBall().left, 130) << "closed on its seat";

    // The same percent again moves nothing, but the pilot is still decided.
    view.SetSetting(0);
    view.SetFlow1(-1.0f);
    view.ApplyKnob(100);
    EXPECT_EQ(view.GetScrew().GetBody().left, 201);
    EXPECT_TRUE(view.IsOpen());
}

} // namespace
