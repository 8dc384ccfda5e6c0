// The 3-position solenoid valve's cut-away window, stepped and painted without showing it: the spool
// and its springs where the spool percent puts them, the holes of the spool over the ports, the
// routes of each position with their arrows (the tandem centre's P to T among them), the chambers'
// colours and the couplings; and what the valve pushes into its shown window.
#include "KxCutViewH429.h"
#include "KxH429.h"
#include "SolenoidCutAway.h"
#include "SolenoidValveFixture.h"

#include <utility>

namespace {

using namespace valvetest;

// 3.4 L/min enter at P (full arrows), 1.6 at B or A (three-pixel arrows); T at 20 psi, P at 800, A at
// 500, B at 100.
constexpr int kPressures[] = {20, 800, 500, 100};

PortValues Values(float t, float p, float a, float b) {
    return {{kPressures[0], kPressures[1], kPressures[2], kPressures[3]}, {t, p, a, b}};
}

TEST(H429CutAway, TheSpoolPercentMovesTheSpoolAndTheCentringSprings) {
    KxCutViewH429 view;
    EXPECT_EQ(view.GetSpool().boundingRect().left(), 141) << "centred before the valve says anything";
    const QPolygon rod = view.GetRod();
    // Where the left spring's last front stroke ends and the right one's first begins: at the
    // spool's faces, which they follow.
    const auto faces = [&] {
        return std::pair{view.GetCentringSpring(0).GetStrokes(2).back().x2(),
                         view.GetCentringSpring(1).GetStrokes(2).front().x1()};
    };
    Feed(view, Values(0, 0, 0, 0), 0);
    const auto [left, right] = faces();
    for (const auto& [percent, spoolLeft] : {std::pair{0, 98}, std::pair{50, 141}, std::pair{100, 185}}) {
        SCOPED_TRACE(percent);
        Feed(view, Values(0, 0, 0, 0), percent);
        EXPECT_EQ(view.GetSpool().boundingRect().left(), spoolLeft);
        EXPECT_EQ(faces(), std::pair(left + spoolLeft - 98, right + spoolLeft - 98));
        EXPECT_EQ(view.GetRod(), rod);
    }
}

// Where the ports open into the bore, and whether the spool's holes leave each open.
TEST(H429CutAway, TheSpoolOpensEveryPortShiftedAndBlocksAAndBCentred) {
    const QPoint t(217, 120), p(218, 136), a(199, 136), b(233, 136);
    const struct {
        int percent;
        bool aOpen;
        bool bOpen;
    } cases[] = {{0, true, true}, {50, false, false}, {100, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        KxCutViewH429 view;
        Feed(view, Values(0, 0, 0, 0), c.percent);
        const QPolygon spool = view.GetSpool();
        const auto open = [&](QPoint port) { return !spool.containsPoint(port, Qt::OddEvenFill); };
        EXPECT_TRUE(open(t));
        EXPECT_TRUE(open(p));
        EXPECT_EQ(open(a), c.aOpen);
        EXPECT_EQ(open(b), c.bOpen);
    }
}

TEST(H429CutAway, EachPositionShowsItsRoutesWithTheArrowsRunningWithTheOil) {
    using View = KxCutViewH429;
    const struct {
        const char* name;
        int percent;
        PortValues values;
        std::vector<Shown> routes;
    } cases[] = {
        {"P to A, B to T",
         100,
         Values(-1.6f, 3.4f, -3.4f, 1.6f),
         {{View::pathA, {228, 135}, 6}, {View::pathB, {355, 208}, 3}, {View::pathP, {393, 44}, 6}}},
        {"A pushed back into P",
         100,
         Values(0, -1.0f, 1.0f, 0),
         {{View::pathA, {80, 208}, 2}, {View::pathB, {89, 44}, 0}, {View::pathP, {193, 135}, 2}}},
        {"P to B, A to T",
         0,
         Values(-1.6f, 3.4f, 1.6f, -3.4f),
         {{View::pathA, {80, 208}, 3}, {View::pathB, {231, 135}, 6}, {View::pathP, {393, 44}, 6}}},
        {"B pushed back into P",
         0,
         Values(0, -1.0f, 0, 1.0f),
         {{View::pathA, {89, 44}, 0}, {View::pathB, {355, 208}, 2}, {View::pathP, {218, 135}, 2}}},
        {"tandem centre: P to T, A and B blind",
         50,
         Values(-3.4f, 3.4f, 0, 0),
         {{View::pathA, {197, 167}, 0}, {View::pathB, {239, 166}, 0}, {View::pathT, {393, 44}, 6}}},
        {"tandem centre, T fed backwards",
         50,
         Values(1.6f, -1.6f, 0, 0),
         {{View::pathA, {197, 167}, 0}, {View::pathB, {239, 166}, 0}, {View::pathT, {89, 44}, 3}}},
        {"a percent the valve has no position for", 30, Values(-1.6f, 3.4f, -3.4f, 1.6f), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        Feed(view, c.values, c.percent);
        ExpectRoutes(view, c.routes);
    }
}

TEST(H429CutAway, TheJunctionsArrowsRunOnFromThePathTheOilComesBy) {
    using View = KxCutViewH429;
    View view;
    // Oil from P leaves at A: A's arrows follow P's.
    Feed(view, Values(-1.6f, 3.4f, -3.4f, 1.6f), 100);
    ExpectAligned(view, View::pathA, View::pathP, 10);
    // Oil from A enters P: P's follow A's.
    Feed(view, Values(0, -1.0f, 1.0f, 0), 100);
    ExpectAligned(view, View::pathP, View::pathA, 7);
    Feed(view, Values(-1.6f, 3.4f, 1.6f, -3.4f), 0);
    ExpectAligned(view, View::pathP, View::pathB, 2);
    Feed(view, Values(0, -1.0f, 0, 1.0f), 0);
    ExpectAligned(view, View::pathB, View::pathP, 6);
}

TEST(H429CutAway, AFlowUnderThreeHundredthsDrawsNoArrows) {
    KxCutViewH429 view;
    Feed(view, Values(-0.02f, 0.02f, 0, 0), 50);
    EXPECT_EQ(view.GetSection().GetPath(KxCutViewH429::pathT).GetWidth(), 0);
    Feed(view, Values(-0.03f, 0.03f, 0, 0), 50);
    EXPECT_EQ(view.GetSection().GetPath(KxCutViewH429::pathT).GetWidth(), 1);
}

// Each chamber of the picture takes its port's colour, up to the section's walls and the bore; the
// body and the bore's open spaces keep the picture.
TEST(H429CutAway, EachChamberTakesItsPortsPressureColour) {
    for (int percent : {0, 50, 30}) {
        SCOPED_TRACE(percent);
        KxCutViewH429 view;
        Feed(view, Values(0, 0, 0, 0), percent);
        const QImage frame = Painted(view);
        const QImage& background = view.GetBackground();
        ASSERT_FALSE(background.isNull());
        const auto colour = [&](int pressure) { return KxQColor(view.GetPressureColor(pressure)).rgb(); };
        const struct {
            QPoint at;
            int pressure;
        } chambers[] = {{{190, 40}, 20},   {{180, 48}, 20},   {{217, 100}, 20},  {{250, 160}, 800},
                        {{271, 150}, 800}, {{300, 40}, 800},  {{271, 60}, 800},  {{160, 206}, 500},
                        {{199, 150}, 500}, {{290, 206}, 100}, {{239, 190}, 100}, {{233, 145}, 100}};
        for (const auto& chamber : chambers)
            EXPECT_EQ(frame.pixel(chamber.at), colour(chamber.pressure))
                << chamber.at.x() << "," << chamber.at.y();
        for (QPoint kept :
             {QPoint(150, 80), QPoint(60, 20), QPoint(271, 115), QPoint(239, 164), QPoint(235, 149)})
            EXPECT_EQ(frame.pixel(kept), background.pixel(kept)) << kept.x() << "," << kept.y();
    }
}

TEST(H429CutAway, AHoseOnAPortPushesItsPoppetOpen) {
    KxCutViewH429 view;
    const QPolygon closed[] = {view.GetCoupling(KxCutViewH429::portT).GetPoppet(),
                               view.GetCoupling(KxCutViewH429::portP).GetPoppet()};
    view.SetCouplings(0, 100, 0, 0);
    view.Step();
    EXPECT_EQ(view.GetCoupling(KxCutViewH429::portT).GetPoppet(), closed[0]);
    EXPECT_EQ(view.GetCoupling(KxCutViewH429::portP).GetPoppet(), closed[1].translated(-10, 0));
    EXPECT_EQ(view.GetCoupling(KxCutViewH429::portP).GetPoppet().boundingRect(), QRect(360, 37, 18, 15));
}

using H429Pushes = SolenoidValve<KxH429>;

// Solenoid 1 holds the spool at 100 %: oil from the pump's line enters at P and leaves at A, the
// cylinder's other side returns at B and leaves at T.
TEST_F(H429Pushes, TheShownWindowFollowsThePortsAndTheSpool) {
    Connect({true, true, true, true});
    Wire(0, kPowered);
    Pass();
    CutView* view = OpenCutAway(Model());
    ASSERT_NE(view, nullptr);
    // The lines' own flows (from each line into the valve) at 4..7: T -1, P 2, A -2, B 1.
    const std::vector<double> x{10, 800, 700, 10, -1, 2, -2, 1};
    Evaluate(x);
    Integrate(x);
    view->Step();
    ExpectRoutes(
        *view,
        {{CutView::pathA, {228, 135}, 4}, {CutView::pathB, {355, 208}, 2}, {CutView::pathP, {393, 44}, 4}});
    EXPECT_EQ(view->GetSection().GetRegion(1).GetColor(), view->GetPressureColor(800));
    EXPECT_EQ(view->GetSection().GetRegion(3).GetColor(), view->GetPressureColor(700));
    EXPECT_EQ(view->GetCoupling(CutView::portB).GetPoppet().boundingRect().left(), 328);
    view->GetWindow()->close();
}

} // namespace
