// The cylinders' cut-away window, stepped without a window: the piston and the chambers follow the
// rod, the arrows the flows, the colours the pressures.
#include "KxCutViewCylinder.h"

#include <gtest/gtest.h>

namespace {

using View = KxCutViewCylinder;

TEST(CylinderCutAway, ThePistonAndTheChambersFollowTheRodOfEitherBore) {
    struct Case {
        const KxCylinderData* data;
        int position;
        // The piston's left face, and where the cap-end chamber ends and the rod-end one starts.
        int pistonLeft;
    };
    const Case cases[] = {
        {&kxCylinderH447, 0, 63},   {&kxCylinderH447, 50, 118}, {&kxCylinderH447, 101, 173},
        {&kxCylinderH447, -4, 63},  {&kxCylinderH444, 0, 60},   {&kxCylinderH444, 100, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data->declaration.modelName << " at " << c.position);
        View view(*c.data);
        view.SetRodPosition(c.position);
        view.Step();
        EXPECT_EQ(view.GetPiston().boundingRect().left(), c.pistonLeft);
        EXPECT_EQ(view.GetChamber(View::capEnd).GetOutline().boundingRect().right(), c.pistonLeft);
        EXPECT_EQ(view.GetChamber(View::rodEnd).GetOutline().boundingRect().left(), c.pistonLeft + 1);
    }
    // The narrower bore's chambers are narrower too.
    View wide(kxCylinderH447);
    View narrow(kxCylinderH444);
    EXPECT_EQ(wide.GetChamber(View::capEnd).GetOutline().boundingRect().bottom() -
                  narrow.GetChamber(View::capEnd).GetOutline().boundingRect().bottom(),
              3);
}

TEST(CylinderCutAway, ArrowsRunWithTheFlowsAndTheChambersShowTheirPressures) {
    struct Case {
        float capFlow;
        float rodFlow;
        int capDirection;
        int rodDirection;
        int capWidth;
        int rodWidth;
        // Each of the rod chamber's two lines, from half the rod-end flow.
        int lineWidth;
    };
    const Case cases[] = {
        // Extending: oil enters the cap end and leaves the rod end.
        {-3.4f, 2.8f, 1, -1, 6, 5, 3},
        // Retracting.
        {2.8f, -3.4f, -1, 1, 5, 6, 4},
        // A trickle whose half would show nothing still shows on both lines.
        {-0.4f, 0.04f, 1, -1, 1, 1, 1},
        // Under the threshold: no arrows.
        {0.02f, -0.02f, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capFlow << " / " << c.rodFlow);
        View view(kxCylinderH447);
        view.SetCapEndFlow(c.capFlow);
        view.SetRodEndFlow(c.rodFlow);
        view.Step();
        EXPECT_EQ(view.GetPath(View::pathA).GetDirection(), c.capDirection);
        EXPECT_EQ(view.GetPath(View::pathA).GetWidth(), c.capWidth);
        EXPECT_EQ(view.GetPath(View::pathB).GetWidth(), c.rodWidth);
        for (View::PathIndex path : {View::pathB, View::pathC, View::pathD})
            EXPECT_EQ(view.GetPath(path).GetDirection(), c.rodDirection) << path;
        EXPECT_EQ(view.GetPath(View::pathC).GetWidth(), c.lineWidth);
        EXPECT_EQ(view.GetPath(View::pathD).GetWidth(), c.lineWidth);
    }

    View view(kxCylinderH447);
    view.SetCapEndPressure(850);
    view.SetRodEndPressure(30);
    view.Step();
    EXPECT_EQ(view.GetChamber(View::capEnd).GetColor(), view.GetPressureColor(850));
    EXPECT_EQ(view.GetChamber(View::rodEnd).GetColor(), view.GetPressureColor(30));
    EXPECT_NE(view.GetPressureColor(850), view.GetPressureColor(30));
}

TEST(CylinderCutAway, TheRodChambersLinesRunOnFromThePortWithoutAJump) {
    for (float rodFlow : {2.0f, -2.0f}) {
        SCOPED_TRACE(rodFlow);
        View view(kxCylinderH447);
        view.SetRodEndFlow(rodFlow);
        for (int step = 0; step < 5; ++step)
            view.Step();
        const int port = view.GetPath(View::pathB).GetArrowOffset();
        // Set before each step's move, then moved on by one with the port's.
        const int c = view.GetPath(View::pathC).GetArrowOffset();
        const int d = view.GetPath(View::pathD).GetArrowOffset();
        EXPECT_EQ((c - port + 16) % 16, rodFlow < 0 ? 0 : 2);
        EXPECT_EQ((d - port + 16) % 16, rodFlow < 0 ? 0 : 3);
    }
}

} // namespace
