// The sequence valve's cut-away window, stepped without a window: the knob's picture, seat and
// setting spring from the knob, the spools and passages from the P flow, the couplings and the
// passages' colours.
#include "KxCutViewH435.h"

#include <gtest/gtest.h>

namespace {

using Port = KxCutViewH435::Port;

TEST(SequenceValveCutAway, TheKnobPlacesItsPictureTheSeatAndTheSettingSpring) {
    struct Case {
        float fraction;
        int offset;
        int seat;
    };
    for (const Case& c : {Case{0.0f, 15, 100}, Case{0.5f, 8, 50}, Case{1.0f, 2, 0}}) {
        SCOPED_TRACE(c.fraction);
        KxCutViewH435 view;
        view.SetKnob(c.fraction);
        view.Step();
        EXPECT_EQ(view.GetKnobOffset(), c.offset);
        EXPECT_EQ(view.GetSeatPercent(), c.seat);
        EXPECT_EQ(view.GetSeat().first().y(), 10 + 87 + 13 * c.seat / 100);
        // The spring's top follows the knob; the window draws 10 pixels down.
        EXPECT_EQ(view.GetSettingSpring().GetStrokes(2).front().p1(), QPoint(104, 10 + 100 + c.offset - 2));
    }
}

TEST(SequenceValveCutAway, ThePFlowLiftsTheSpoolsAndRunsThePassages) {
    struct Case {
        float flowP;
        int lower;
        int direction;
    };
    // Entering at P the arrows run from the P port towards the spools.
    for (const Case& c : {Case{-3.4f, 100, 1}, Case{0.5f, 16, -1}}) {
        SCOPED_TRACE(c.flowP);
        KxCutViewH435 view;
        view.SetFlows(c.flowP, -c.flowP, 0.0f);
        view.Step();
        EXPECT_EQ(view.GetUpperPercent(), 50);
        EXPECT_EQ(view.GetLowerPercent(), c.lower);
        EXPECT_EQ(view.GetPath(Port::portP).GetDirection(), c.direction);
        EXPECT_EQ(view.GetPath(Port::portS).GetDirection(), -c.direction);
        EXPECT_EQ(view.GetPath(Port::portP).GetStartPoint().y, c.direction == 1 ? 281 : 194);
        // S's arrows run on from P's.
        EXPECT_EQ(view.GetPath(Port::portS).GetArrowOffset(),
                  (view.GetPath(Port::portP).GetArrowOffset() + 3) % 16);
    }
    // A flow inside the dead band: the passages are listed but empty, the spools at rest.
    KxCutViewH435 view;
    view.SetFlows(0.02f, 0.0f, 0.0f);
    view.Step();
    const std::vector<const KxPath*> listed(view.GetActivePaths().begin(), view.GetActivePaths().end());
    EXPECT_EQ(listed, (std::vector<const KxPath*>{&view.GetPath(Port::portS), &view.GetPath(Port::portD),
                                                  &view.GetPath(Port::portP)}));
    for (Port port : {Port::portP, Port::portS, Port::portD})
        EXPECT_EQ(view.GetPath(port).GetStartPoint().x, -1);
    EXPECT_EQ(view.GetUpperPercent(), 0);
    EXPECT_EQ(view.GetLowerPercent(), 0);
}

TEST(SequenceValveCutAway, CouplingsOpenWithTheirHosesAndThePilotShowsATenthOfP) {
    KxCutViewH435 view;
    view.SetCouplings(100, 0, 100);
    view.SetPressures(455, 300, 10);
    view.Step();
    EXPECT_EQ(view.GetCoupling(Port::portP).GetPoppet().first(), QPoint(192, 283));
    EXPECT_EQ(view.GetCoupling(Port::portS).GetPoppet().first(), QPoint(179, 126));
    EXPECT_EQ(view.GetCoupling(Port::portD).GetPoppet().first(), QPoint(19, 91));
    EXPECT_EQ(view.GetRegionColor(0), view.GetPressureColor(455));
    EXPECT_EQ(view.GetRegionColor(1), view.GetPressureColor(300));
    EXPECT_EQ(view.GetRegionColor(2), view.GetPressureColor(10));
    EXPECT_EQ(view.GetRegionColor(3), view.GetPressureColor(45.5));
}

} // namespace
