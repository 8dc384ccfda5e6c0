// The 2-position solenoid valve's cut-away window, stepped and painted without showing it: drawn 40
// pixels left of the tables, its spool travels half as far as the 3-position valve's, opens every
// port in both positions and shows their routes; and what the valve pushes into its shown window.
#include "KxCutViewH432.h"
#include "KxH432.h"
#include "SolenoidCutAway.h"
#include "SolenoidValveFixture.h"

#include <tuple>

namespace {

using namespace valvetest;
using View = KxCutViewH432;

PortValues Values(float t, float p, float a, float b) {
    return {{20, 800, 500, 100}, {t, p, a, b}};
}

TEST(H432CutAway, TheSpoolTravelsFortyThreePixelsAndOpensEveryPortInBothPositions) {
    View view;
    EXPECT_EQ(view.At(0, 0).x, -40);
    EXPECT_EQ(view.GetSpool().boundingRect().left(), 185 - 40) << "energised before the valve says anything";
    EXPECT_EQ(view.GetRod().boundingRect().left(), 78);
    const QPoint ports[] = {{217 - 40, 120}, {218 - 40, 136}, {199 - 40, 136}, {233 - 40, 136}};
    const auto springEnd = [&] { return view.GetCentringSpring(0).GetStrokes(2).back().x2(); };
    Feed(view, Values(0, 0, 0, 0), 0);
    const int restingEnd = springEnd();
    // The spring's end goes from x 151 to 196 of the tables.
    for (const auto& [percent, left, springTravel] : {std::tuple{0, 102, 0}, std::tuple{100, 145, 45}}) {
        SCOPED_TRACE(percent);
        Feed(view, Values(0, 0, 0, 0), percent);
        EXPECT_EQ(view.GetSpool().boundingRect().left(), left);
        EXPECT_EQ(springEnd() - restingEnd, springTravel);
        for (QPoint port : ports)
            EXPECT_FALSE(view.GetSpool().containsPoint(port, Qt::OddEvenFill)) << port.x() << "," << port.y();
    }
}

TEST(H432CutAway, EachPositionShowsItsRoutesAndTheCentreIsNotOne) {
    const struct {
        const char* name;
        int percent;
        PortValues values;
        std::vector<Shown> routes;
    } cases[] = {
        {"energised: P to A, B to T",
         100,
         Values(-1.6f, 3.4f, -3.4f, 1.6f),
         {{View::pathA, {228, 135}, 6}, {View::pathB, {355, 208}, 3}, {View::pathP, {393, 44}, 6}}},
        {"at rest: P to B, A to T",
         0,
         Values(-1.6f, 3.4f, 1.6f, -3.4f),
         {{View::pathA, {80, 208}, 3}, {View::pathB, {231, 135}, 6}, {View::pathP, {393, 44}, 6}}},
        {"no centre", 50, Values(-3.4f, 3.4f, 0, 0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        Feed(view, c.values, c.percent);
        ExpectRoutes(view, c.routes);
    }
}

TEST(H432CutAway, TheChambersAndPortLettersLieWhereThePictureHasThem) {
    View view;
    Feed(view, Values(0, 0, 0, 0), 0);
    const QImage frame = Painted(view);
    const auto colour = [&](int pressure) { return KxQColor(view.GetPressureColor(pressure)).rgb(); };
    EXPECT_EQ(frame.pixel(190 - 40, 40), colour(20));
    EXPECT_EQ(frame.pixel(300 - 40, 40), colour(800));
    EXPECT_EQ(frame.pixel(250 - 40, 160), colour(800));
    EXPECT_EQ(frame.pixel(160 - 40, 206), colour(500));
    EXPECT_EQ(frame.pixel(290 - 40, 206), colour(100));
    EXPECT_EQ(frame.pixel(233 - 40, 145), colour(100));
    // The frame's border closes the picture 380 pixels across.
    EXPECT_EQ(frame.pixel(380, 100), qRgb(0, 0, 0));
}

using H432Pushes = SolenoidValve<KxH432>;

// At rest the spool stands at 0 %: the pump's oil enters at P and leaves at B, A returns to T.
TEST_F(H432Pushes, TheShownWindowFollowsThePortsAndTheSpool) {
    Connect({true, true, true, true});
    CutView* view = OpenCutAway(Model());
    ASSERT_NE(view, nullptr);
    // The lines' own flows (from each line into the valve) at 4..7: T -1, P 2, A 1, B -2.
    const std::vector<double> x{10, 800, 600, 700, -1, 2, 1, -2};
    Evaluate(x);
    Integrate(x);
    view->Step();
    ExpectRoutes(
        *view,
        {{CutView::pathA, {80, 208}, 2}, {CutView::pathB, {231, 135}, 4}, {CutView::pathP, {393, 44}, 4}});
    EXPECT_EQ(view->GetSection().GetRegion(4).GetColor(), view->GetPressureColor(700));
    EXPECT_EQ(view->GetCoupling(CutView::portA).GetPoppet().boundingRect().left(), 91 - 40);
    view->GetWindow()->close();
}

} // namespace
