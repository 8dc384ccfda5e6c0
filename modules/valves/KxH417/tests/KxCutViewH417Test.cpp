// The directional control valve's cut-away window, stepped without a window: the routes, the spool's
// place and the chambers' colours for each lever position.
#include "KxCutViewH417.h"

#include <gtest/gtest.h>

namespace {

using View = KxCutViewH417;

std::vector<const KxPath*> Active(const View& view) {
    return {view.GetActivePaths().begin(), view.GetActivePaths().end()};
}

// P at 800 psi, T at 20, A at 500, B at 100; 3.4 L/min enter at P, 1.6 leave at T.
void Feed(View& view, int lever) {
    view.SetPressure1(800);
    view.SetPressure2(20);
    view.SetPressure3(500);
    view.SetPressure4(100);
    view.SetFlow1(-3.4f);
    view.SetFlow2(1.6f);
    view.SetLeverPosition(lever);
    view.Step();
}

TEST(DirectionalValveCutAway, EachLeverPositionShowsItsRoutesSpoolAndChambers) {
    struct Case {
        int lever;
        std::vector<View::PathIndex> routes;
        // The middle land's top edge.
        int landTop;
        // The bore's chambers after the five port chambers, by the port that colours each.
        std::vector<int> borePressures;
    };
    const Case cases[] = {
        {0, {View::pathPA, View::pathBT}, 189, {20, 800, 20}},
        {1, {}, 170, {20, 500, 100, 20}},
        {2, {View::pathPB, View::pathAT}, 152, {20, 800, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lever);
        View view;
        Feed(view, c.lever);
        std::vector<const KxPath*> expected;
        for (View::PathIndex route : c.routes)
            expected.push_back(&view.GetSection().GetPath(route));
        EXPECT_EQ(Active(view), expected);
        if (!expected.empty()) {
            // P runs in along its segments at full width, T out against them, narrower.
            EXPECT_EQ(expected[0]->GetDirection(), 1);
            EXPECT_EQ(expected[0]->GetWidth(), 6);
            EXPECT_EQ(expected[1]->GetDirection(), -1);
            EXPECT_EQ(expected[1]->GetWidth(), 3);
        }
        EXPECT_EQ(view.GetSpool(View::middleLand).boundingRect().top(), c.landTop);
        const auto chambers = view.GetSection().GetChambers(c.lever);
        ASSERT_EQ(chambers.size(), 5 + c.borePressures.size());
        const int portPressures[] = {800, 800, 20, 500, 100};
        for (size_t k = 0; k < chambers.size(); ++k) {
            const int pressure = k < 5 ? portPressures[k] : c.borePressures[k - 5];
            EXPECT_EQ(view.GetSection().GetRegion(chambers[k].region).GetColor(),
                      view.GetPressureColor(pressure))
                << "chamber " << k;
        }
    }
}

TEST(DirectionalValveCutAway, AFlowUnderTheThresholdHasNoWidthAndABadPositionShowsNothing) {
    View view;
    Feed(view, 0);
    view.SetFlow1(0.02f);
    view.SetFlow2(-0.02f);
    view.Step();
    EXPECT_EQ(view.GetSection().GetPath(View::pathPA).GetWidth(), 0);
    EXPECT_EQ(view.GetSection().GetPath(View::pathBT).GetWidth(), 0);

    // A position only damaged data gives: no route, no chambers, the spool where it was.
    view.SetLeverPosition(7);
    view.Step();
    EXPECT_TRUE(view.GetActivePaths().empty());
    EXPECT_TRUE(view.GetSection().GetChambers(7).empty());
    EXPECT_EQ(view.GetSpool(View::middleLand).boundingRect().top(), 189);
}

} // namespace
