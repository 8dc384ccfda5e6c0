// The check valve's cut-away window, stepped without a window: the ball's travel and the chambers'
// boundary from the inlet flow, the passage's arrows from the outlet flow, the couplings and the
// chambers' colours.
#include "KxCutViewH441.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckValveCutAway, TheReverseSignedInletFlowMovesTheBallAndTheChambersBoundary) {
    struct Case {
        float inletFlow;
        int travel;
        int boundary;
    };
    // Oil entering at the inlet pushes the ball off its seat; the travel is not clamped beyond the
    // fully open ball.
    for (const Case& c : {Case{0.0f, 100, 169}, Case{2.0f, 100, 169}, Case{-0.02f, 100, 169},
                          Case{-1.7f, 15, 139}, Case{-3.4f, 0, 134}, Case{-5.0f, -14, 130}}) {
        SCOPED_TRACE(c.inletFlow);
        KxCutViewH441 view;
        view.SetFlows(0.0f, c.inletFlow);
        view.Step();
        EXPECT_EQ(view.GetTravel(), c.travel);
        EXPECT_EQ(view.GetBoundary(), c.boundary);
        const QPolygon outletSide = view.GetRegion(0).GetOutline();
        EXPECT_TRUE(outletSide.contains(QPoint(c.boundary, 167))) << "the outlet chamber ends at the ball";
    }
}

TEST(CheckValveCutAway, ThePassagesArrowsRunWithTheOutletFlow) {
    struct Case {
        float outletFlow;
        int width;
        int direction;
    };
    for (const Case& c : {Case{3.4f, 6, -1}, Case{-0.5f, 1, 1}, Case{0.029f, 0, 1}}) {
        SCOPED_TRACE(c.outletFlow);
        KxCutViewH441 view;
        view.SetFlows(c.outletFlow, 0.0f);
        view.Step();
        EXPECT_EQ(view.GetPath().GetWidth(), c.width);
        EXPECT_EQ(view.GetPath().GetDirection(), c.direction);
        EXPECT_EQ(view.GetPath().GetArrows().empty(), c.width == 0);
    }
    // Leaving at the outlet, the first arrow starts at the inlet coupling.
    KxCutViewH441 view;
    view.SetFlows(3.4f, -3.4f);
    view.Step();
    EXPECT_EQ(view.GetPath().GetStartPoint().x, 238);
}

TEST(CheckValveCutAway, AHosePushesItsCouplingOpenAndEachChamberTakesItsPortsPressure) {
    KxCutViewH441 view;
    view.SetCouplings(100, 0);
    view.SetPressures(900, 0);
    view.Step();
    EXPECT_EQ(view.GetCoupling(0).GetPoppet().boundingRect().top(), 37) << "the outlet's poppet 10 down";
    EXPECT_EQ(view.GetCoupling(1).GetPoppet().boundingRect().top(), 27) << "the free inlet's at rest";
    EXPECT_EQ(view.GetCoupling(0).GetSpring().GetStrokes(2).front().p1().y(), 54);
    EXPECT_EQ(view.GetCoupling(1).GetSpring().GetStrokes(2).front().p1().y(), 44);
    EXPECT_EQ(view.GetRegion(0).GetColor(), view.GetPressureColor(900));
    EXPECT_EQ(view.GetRegion(1).GetColor(), view.GetPressureColor(0));
}

} // namespace
