// The pressure reducing valve's cut-away window, stepped without a window: which legs show for the
// P, T and R flows, the check valve on a return flow, the spool and pilot parts, and the screw
// group from the setting.
#include "KxCutViewH426.h"

#include <gtest/gtest.h>

namespace {

using Path = KxCutViewH426::PathIndex;

struct Flows {
    float p, t, r;
};

std::vector<const KxPath*> Stepped(KxCutViewH426& view, const Flows& flows) {
    view.SetFlow1(flows.p);
    view.SetFlow2(flows.t);
    view.SetFlow3(flows.r);
    view.Step();
    return {view.GetActivePaths().begin(), view.GetActivePaths().end()};
}

TEST(ReducingValveCutAway, EachStateOfTheFlowsShowsItsLegs) {
    KxCutViewH426 view;
    const auto path = [&](Path index) { return &view.GetPath(index); };
    using Paths = std::vector<const KxPath*>;
    // Nothing flows: no leg, the spool and pilot at rest.
    EXPECT_EQ(Stepped(view, {0, 0, 0}), Paths{});
    EXPECT_EQ(view.GetMainSpoolPart(2).first(), QPoint(113, 205));
    EXPECT_EQ(view.GetPilotPoppet(1).first(), QPoint(124, 150));
    // P to R: the inlet and regulated legs, arrows running on from one to the other.
    EXPECT_EQ(Stepped(view, {-2.0f, 0, 2.0f}), (Paths{path(Path::inletLeg), path(Path::regulatedLeg)}));
    EXPECT_EQ(view.GetPath(Path::regulatedLeg).GetArrowOffset(),
              view.GetPath(Path::inletLeg).GetArrowOffset());
    EXPECT_EQ(view.GetPath(Path::inletLeg).GetDirection(), 1);
    EXPECT_EQ(view.GetMainSpoolPart(2).first(), QPoint(113, 199)) << "the spool lifted";
    // P to R and T: three legs, the pilot open.
    EXPECT_EQ(Stepped(view, {-2.0f, 0.5f, 1.5f}),
              (Paths{path(Path::inletLeg), path(Path::regulatedLeg), path(Path::tankLeg)}));
    EXPECT_EQ(view.GetPilotPoppet(1).first(), QPoint(124, 146));
    // Only the drain flows: P to T.
    EXPECT_EQ(Stepped(view, {-0.5f, 0.5f, 0}), Paths{path(Path::drainPath)});
    // Back from R to P through the check valve.
    EXPECT_EQ(Stepped(view, {1.0f, 0, -1.0f}), Paths{path(Path::inletLeg)});
    EXPECT_EQ(view.GetCheckOpening(), 100);
    EXPECT_EQ(view.GetPath(Path::inletLeg).GetStartPoint().y, 292) << "from R";
    // Back from R to P and on to T: the return and the tank legs, each with its direction.
    EXPECT_EQ(Stepped(view, {1.0f, 0.5f, -1.5f}), (Paths{path(Path::inletLeg), path(Path::tankLeg)}));
    EXPECT_EQ(view.GetPath(Path::tankLeg).GetStartPoint().x, 235) << "from R";
    EXPECT_EQ(view.GetPath(Path::inletLeg).GetWidth(), 4) << "from R's flow and T's together";
    // A flow inside the dead band is none.
    EXPECT_EQ(Stepped(view, {0.02f, 0, 0}), Paths{});
    EXPECT_EQ(view.GetCheckOpening(), 0);
}

TEST(ReducingValveCutAway, TheSettingRaisesTheScrewGroupAndThePilotSpringsTop) {
    KxCutViewH426 view;
    view.SetPressure1(800);
    view.SetPressure3(300);
    view.Step();
    EXPECT_EQ(view.GetScrew().GetBody().bottom, 121);
    EXPECT_EQ(view.GetPilotSpring().GetStrokes(2).front().p1().y(), 125);
    view.SetSetting(100);
    view.Step();
    EXPECT_EQ(view.GetScrew().GetBody().bottom, 108);
    EXPECT_EQ(view.GetSettingPart(0).first(), QPoint(112, 9));
    EXPECT_EQ(view.GetPilotSpring().GetStrokes(2).front().p1().y(), 112);
    for (int region : {0, 6})
        EXPECT_EQ(view.GetRegionColor(region), view.GetPressureColor(800));
    for (int region = 1; region <= 5; ++region)
        EXPECT_EQ(view.GetRegionColor(region), view.GetPressureColor(300));
}

} // namespace
