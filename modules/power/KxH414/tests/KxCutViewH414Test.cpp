// The power unit's cut-away window, stepped without a window: the values as it keeps them, the gears,
// the relief poppet and screw, the channel's colour and the passages shown.
#include "KxCutViewH414.h"

#include <gtest/gtest.h>

namespace {

using View = KxCutViewH414;

std::vector<const KxPath*> Active(const View& view) {
    return {view.GetActivePaths().begin(), view.GetActivePaths().end()};
}

std::vector<const KxPath*> Paths(const View& view, std::initializer_list<int> paths) {
    std::vector<const KxPath*> list;
    for (int path : paths)
        list.push_back(&view.GetPath(path));
    return list;
}

TEST(PowerUnitCutAway, KeepsItsValuesNegatedWithoutTrickles) {
    View view;
    view.SetPumpFlow(0.029f);
    EXPECT_EQ(view.GetStoredPumpFlow(), 0.0f);
    view.SetPumpFlow(0.03f);
    EXPECT_EQ(view.GetStoredPumpFlow(), -0.03f);
    view.SetPressure(-20);
    EXPECT_EQ(view.GetStoredPressure(), 0);
    view.Step();
    EXPECT_EQ(view.GetChannelColor(), view.GetPressureColor(0));
    view.SetKnob(0.999f);
    EXPECT_EQ(view.GetKnobPercent(), 99);
}

TEST(PowerUnitCutAway, TheGearsTurnAndThePumpsPassagesShowOnlyWhileTheMotorRuns) {
    View view;
    // Switched off: the unit reports the pump's standstill flow.
    view.SetPumpFlow(1e-5f);
    view.Step();
    const QPolygon standing = view.GetGear(0).GetOutline();
    view.Step();
    EXPECT_EQ(view.GetGearAngle(), 0.0);
    EXPECT_EQ(view.GetGear(0).GetOutline(), standing);
    EXPECT_EQ(Active(view), Paths(view, {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 12}));

    // Running with P unlinked: the whole flow goes over the relief valve, which opens.
    view.SetMotorRunning(1);
    view.SetPumpFlow(3.4f);
    view.SetReliefFlow(3.4f);
    view.SetPressure(700);
    view.Step();
    view.Step();
    EXPECT_DOUBLE_EQ(view.GetGearAngle(), 2 * M_PI / 30);
    EXPECT_NE(view.GetGear(0).GetOutline(), standing) << "the gear turns";
    EXPECT_NE(view.GetGear(0).GetOutline(), view.GetGear(1).GetOutline().translated(0, -31))
        << "the gears turn against each other";
    EXPECT_EQ(Active(view), Paths(view, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12}));
    EXPECT_EQ(view.GetPath(13).GetWidth(), 6);
    EXPECT_EQ(view.GetPath(9).GetWidth(), 4);
    EXPECT_EQ(view.GetPoppetOpening(), 100);
    EXPECT_EQ(view.GetChannelColor(), view.GetPressureColor(700));
    // The relief outlets run on from the relief passage.
    EXPECT_EQ(view.GetPath(14).GetArrowOffset(), (view.GetPath(13).GetArrowOffset() + 6) % 16);

    // Oil pushed back into the unit at P runs against the line to P.
    view.SetPressureLineFlow(-2.0f);
    view.Step();
    EXPECT_EQ(view.GetPath(12).GetDirection(), -1);
    view.SetPressureLineFlow(2.0f);
    view.SetReliefFlow(0.0f);
    view.Step();
    EXPECT_EQ(view.GetPath(12).GetDirection(), 1);
    EXPECT_EQ(view.GetPoppetOpening(), 0);
}

TEST(PowerUnitCutAway, TheKnobMovesTheScrewDown) {
    struct Case {
        float knob;
        int screwShift;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 2}, Case{0.99f, 3}, Case{1.0f, 4}}) {
        SCOPED_TRACE(c.knob);
        View view;
        view.SetKnob(c.knob);
        view.Step();
        for (int part = 0; part < View::screwPartCount; ++part)
            EXPECT_EQ(view.GetScrewPart(part).boundingRect().top(),
                      View().GetScrewPart(part).boundingRect().top() + c.screwShift);
    }
}

} // namespace
