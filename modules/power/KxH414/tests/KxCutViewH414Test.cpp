// The power unit's cut-away window, stepped without a window: the values as it keeps them, the gears,
// the relief poppet and screw, the channel's colour and the passages shown; and a frame painted with
// the pump running, the channel's colour read pixel by pixel.
#include "KxCutViewH414.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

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

// The motor on with P unlinked: the pump's whole flow over the relief valve at 700 psi, two steps.
void RunOverTheRelief(View& view) {
    view.SetMotorRunning(1);
    view.SetPumpFlow(3.4f);
    view.SetReliefFlow(3.4f);
    view.SetPressure(700);
    view.Step();
    view.Step();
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
    RunOverTheRelief(view);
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

// Running with P unlinked, the relief valve holds the pressure in the whole channel: the pocket
// between the gears where the pump delivers, the outlet passage, the riser up to P and the branch up
// to the relief valve's seat, all over the section's oil spaces.
TEST(PowerUnitCutAway, TheChannelFromThePocketBetweenTheGearsTakesThePressureColour) {
    View view;
    // The window, hidden, brings the section's picture.
    ASSERT_TRUE(view.Create());
    const QImage& picture = view.GetBackground();
    ASSERT_FALSE(picture.isNull());
    RunOverTheRelief(view);
    QImage frame(picture.size(), QImage::Format_RGB32);
    view.Paint(frame, frame.rect());
    const QRgb pressure = KxQColor(view.GetPressureColor(700)).rgb();
    const QRgb oil = qRgb(255, 255, 255);
    ASSERT_NE(pressure, oil);

    // The picture has oil under the whole channel, its edge pixels aside.
    const QRegion channel(view.GetChannelOutline());
    const QRegion inner = channel.intersected(channel.translated(1, 0))
                              .intersected(channel.translated(-1, 0))
                              .intersected(channel.translated(0, 1))
                              .intersected(channel.translated(0, -1));
    int underChannel = 0;
    std::vector<QPoint> dry;
    for (const QRect& rect : inner)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x, ++underChannel)
                if (picture.pixel(x, y) != oil) dry.emplace_back(x, y);
    EXPECT_GT(underChannel, 2000);
    EXPECT_TRUE(dry.empty()) << dry.size() << " pixels under the channel are no oil, the first at "
                             << dry[0].x() << ", " << dry[0].y();

    // The pocket between the gears' centres: the gears and the pump's arrows cover part of it, the
    // channel's colour every pixel that they leave; the section's white oil shows nowhere.
    int coloured = 0;
    std::vector<QPoint> white;
    for (int y = 219; y < 249; ++y)
        for (int x = 239; x < 254; ++x) {
            if (frame.pixel(x, y) == oil) white.emplace_back(x, y);
            if (frame.pixel(x, y) == pressure) ++coloured;
        }
    EXPECT_TRUE(white.empty()) << white.size() << " pixels of the pocket show no pressure, the first at "
                               << white[0].x() << ", " << white[0].y();
    EXPECT_GE(coloured, 20) << "between the teeth the pocket shows the pressure";
    // Away from the arrows: the riser and the P side, where no oil flows with P unlinked.
    for (const QPoint& at : {QPoint(285, 120), QPoint(366, 49)})
        EXPECT_EQ(frame.pixel(at), pressure) << at.x() << ", " << at.y();
    // The body round the channel keeps its section.
    for (const QPoint& at : {QPoint(299, 120), QPoint(270, 222), QPoint(330, 205)})
        EXPECT_EQ(frame.pixel(at), picture.pixel(at)) << at.x() << ", " << at.y();
}

} // namespace
