// The power unit and the hoses on the running bench: placed from the Equipment menu, found where
// they show, switched, set, linked, bent, moved, edited, deleted, saved and reopened with the mouse
// on the workbench view, with the real calculator solving on the real clock.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/views/QuorView.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchtest::bench_hoses {
namespace {

// The relief setting over the knob's travel: 200 psi plus 700 psi per unit of travel; halfway, 550.
constexpr int kKnobPercent = 50;
constexpr double kHalfwaySetting = 550.0;
// Switched off, P holds the stopped pump's leakage across the relief valve, backwards.
constexpr double kStoppedPressure = -1e-5;
// How far the camera stands to see the unit and the work bench beside it.
constexpr double kWideDistance = 1700.0;
// Within the knob's float precision.
constexpr double kSettingTolerance = 1e-3;
// The hose's context menu and the choices of its properties dialog.
constexpr UINT kHoseDelete = 42001;
constexpr UINT kHoseProperties = 42103;
constexpr int kActualSize = 1;
constexpr int kColorEntry = 5;
constexpr int kFirstPaletteColor = 30;
// A hose's ends as its pick names them.
constexpr UINT kAnchorEnd = 1;
constexpr UINT kFarEnd = 2;
// Zoomed in on the power unit and the bench beside it, far enough in for ports to show.
constexpr double kWideZoom = 2.2;
const QString kPortBTip = "Port B";

class BenchHoses : public BenchProgram {
protected:
    BenchHoses() : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH453.so", "KxH417.so"}) {}
};

// P is read on a gauge standing on a work bench, linked to P by a hose: no oil flows, so the gauge
// reads the unit's pressure.
TEST_F(BenchHoses, ThePowerUnitDrawsIsPickedByPartAndItsSwitchAndKnobRunIt) {
    const KxPoint3D spot(0.0, 6000.0, 0.0, 1.0);
    const auto lookAtUnit = [&] { LookAtFront(spot, 1100.0); };
    lookAtUnit();
    const QImage empty = Grab();
    KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(spot));
    ASSERT_TRUE(unit.GetUnknown());
    const QImage placed = Grab();

    // Every part a user works with shows where the view's pick names it, and the bench's picture
    // changed there.
    const std::map<KxUIntArray, QPoint> parts = UnitParts(unit);
    for (int part : {kUnitReturnPort, kUnitPressurePort, kUnitAttachment, kUnitSwitch, kUnitKnob}) {
        SCOPED_TRACE(part);
        const auto found = parts.find(Names({static_cast<UINT>(part)}));
        ASSERT_NE(found, parts.end()) << "the part does not show";
        EXPECT_GT(ChangedPixels(empty, placed, Around(found->second, 2)), 0);
    }
    EXPECT_GT(ChangedPixels(empty, placed, ScreenBox(unit, 260.0, 820.0)), 20000) << "the unit draws whole";

    // A gauge on a work bench beside it, on P.
    LookAtFront(KxPoint3D(500.0, 6000.0, 0.0, 1.0), kWideDistance);
    KxCOMObject table = PlaceTable(KxPoint3D(1000.0, 6000.0, 0.0, 1.0));
    KxCOMObject gauge = PlaceOnTable(kGaugeCommand, table, 650.0, 5850.0);
    ASSERT_TRUE(ConnectHose(unit, kUnitPressurePort, gauge, kGaugePort1).GetUnknown());
    const auto reading = [&] { return Pressure(gauge, kGaugePort1); };

    // It starts switched off: the stopped pump's leakage flows back over the relief valve.
    EXPECT_TRUE(WaitFor([&] { return std::fabs(reading() - kStoppedPressure) < 1e-9; })) << reading();
    lookAtUnit();
    const QPoint lever = parts.at(Names({kUnitSwitch}));
    const QImage off = Grab();
    Click(lever);
    EXPECT_GT(ChangedPixels(off, Grab(), Around(lever, 14)), 20) << "the lever tips and the lamp lights";
    EXPECT_TRUE(WaitFor([&] { return std::fabs(reading() - kDefaultSetting) < kSettingTolerance; }))
        << "switched on, P at the default setting: " << reading();

    ASSERT_TRUE(SetKnob(parts.at(Names({kUnitKnob})), kKnobPercent));
    EXPECT_TRUE(WaitFor([&] { return std::fabs(reading() - kHalfwaySetting) < kSettingTolerance; }))
        << "the knob halfway: " << reading();

    Click(lever);
    EXPECT_EQ(ChangedPixels(off, Grab(), Around(lever, 14)), 0) << "the lever and the lamp as they started";
    EXPECT_TRUE(WaitFor([&] { return std::fabs(reading() - kStoppedPressure) < 1e-9; }))
        << "switched off: " << reading();
    Shoot("power-unit");
}

TEST_F(BenchHoses, AHoseIsLedFromPortToPortBentFollowsItsEndsIsEditedDeletedSavedAndReopened) {
    const KxPoint3D left(-500.0, 6000.0, 0.0, 1.0);
    const KxPoint3D right(500.0, 6000.0, 0.0, 1.0);
    Look(KxPoint3D(0.0, 4300.0, 1900.0, 1.0), KxPoint3D(0.0, 6000.0, 450.0, 1.0), 1.0);
    KxCOMObject first = PlaceOnFloor(kPowerUnitCommand, Project(left));
    KxCOMObject second = PlaceOnFloor(kPowerUnitCommand, Project(right));
    ASSERT_TRUE(first.GetUnknown() && second.GetUnknown());

    // The press on P makes a hose whose free end follows the mouse over the floor.
    KxCOMObject hose =
        ConnectHose(first, kUnitPressurePort, second, kUnitReturnPort, [&](QPoint start, QPoint end) {
            const QPoint over = (start + end) / 2 + QPoint(0, 150);
            LeadFreeEnd(start, over, over + QPoint(60, 90), end, 8, 10);
        });
    ASSERT_TRUE(hose.GetUnknown());
    const QPoint startPort = TerminalPoint(first, kUnitPressurePort);
    const QPoint endPort = TerminalPoint(second, kUnitReturnPort);

    // Dragged by its middle, it bends.
    const auto middle = HoseMiddle(hose, startPort, endPort);
    ASSERT_TRUE(middle);
    Drag(*middle, *middle + QPoint(0, -80));
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    const HoseState bent = ReadHose(hose);
    EXPECT_GT(bent.bend.Length(), 10.0) << "the bend is kept";
    const auto bentMiddle = HoseMiddle(hose, startPort, endPort);
    ASSERT_TRUE(bentMiddle);
    EXPECT_GT((*bentMiddle - *middle).manhattanLength(), 10) << "the tube shows elsewhere";

    // The second unit is moved: the hose's end follows its port.
    KxPoint3D was;
    second.GetWorldPosition(was);
    const auto body = FindNear(second, {}, Project(KxPoint3D(was.x, was.y, 300.0, 1.0)), 30);
    ASSERT_TRUE(body);
    Drag(*body, *body + QPoint(60, 90));
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    KxPoint3D now;
    second.GetWorldPosition(now);
    EXPECT_GT(std::hypot(now.x - was.x, now.y - was.y), 50.0) << "the unit moved";
    EXPECT_EQ(LinkAt(second, kUnitReturnPort), hose);
    const QPoint movedPort = TerminalPoint(second, kUnitReturnPort);
    EXPECT_TRUE(FindNear(hose, Names({kFarEnd}), movedPort)) << "the hose's end is at the moved port";

    // Its properties dialog, opened from its context menu, gives it another size and colour.
    const QImage plain = Grab();
    const auto shown = HoseMiddle(hose, startPort, movedPort);
    ASSERT_TRUE(shown);
    bool answered = false;
    WhenModal([&](QWidget& dialog) {
        for (QComboBox* list : dialog.findChildren<QComboBox*>())
            ChooseInList(*list, list->count() == 2 ? kActualSize : kColorEntry);
        QPushButton* ok = Button(dialog, "OK");
        if (!ok) return dialog.close(), void();
        answered = true;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromContextMenu(*shown, kHoseProperties));
    EXPECT_TRUE(answered);
    const HoseState edited = ReadHose(hose);
    EXPECT_EQ(edited.size, kActualSize);
    EXPECT_EQ(edited.color, kFirstPaletteColor + kColorEntry);
    EXPECT_GT(ChangedPixels(plain, Grab(), Around(*shown, 6)), 20) << "it shows thicker and in its colour";

    // A second hose, deleted from its context menu.
    KxCOMObject other = ConnectHose(first, kUnitReturnPort, second, kUnitPressurePort);
    ASSERT_TRUE(other.GetUnknown());
    const auto otherMiddle =
        HoseMiddle(other, TerminalPoint(first, kUnitReturnPort), TerminalPoint(second, kUnitPressurePort));
    ASSERT_TRUE(otherMiddle);
    const QImage withOther = Grab();
    ASSERT_TRUE(ChooseFromContextMenu(*otherMiddle, kHoseDelete));
    EXPECT_EQ(LastChild(first), hose);
    EXPECT_FALSE(LinkAt(first, kUnitReturnPort).GetUnknown());
    EXPECT_FALSE(LinkAt(second, kUnitPressurePort).GetUnknown());
    EXPECT_GT(ChangedPixels(withOther, Grab(), Around(*otherMiddle, 3)), 0) << "it no longer shows";
    Shoot("hoses");

    Save("hoses.qrf");
    QuorDoc& reopened = Reopen();
    ASSERT_EQ(reopened.GetComponents().size(), 2u);
    const KxCOMObject firstAgain = reopened.GetComponents()[0];
    const KxCOMObject secondAgain = reopened.GetComponents()[1];
    const KxCOMObject hoseAgain = LastChild(firstAgain);
    ASSERT_TRUE(hoseAgain.GetUnknown());
    EXPECT_EQ(LinkAt(firstAgain, kUnitPressurePort), hoseAgain);
    EXPECT_EQ(LinkAt(secondAgain, kUnitReturnPort), hoseAgain);
    EXPECT_FALSE(LinkAt(firstAgain, kUnitReturnPort).GetUnknown());
    const HoseState kept = ReadHose(hoseAgain);
    EXPECT_EQ(kept.size, kActualSize);
    EXPECT_EQ(kept.color, kFirstPaletteColor + kColorEntry);
    EXPECT_EQ(kept.bend.x, edited.bend.x);
    EXPECT_EQ(kept.bend.y, edited.bend.y);
    EXPECT_EQ(kept.bend.z, edited.bend.z);
    EXPECT_TRUE(FindNear(hoseAgain, Names({kFarEnd}), TerminalPoint(secondAgain, kUnitReturnPort)))
        << "the hose shows at its port again";
    EXPECT_TRUE(FindNear(hoseAgain, Names({kAnchorEnd}), TerminalPoint(firstAgain, kUnitPressurePort)));
}

// The lever valve on the bench with a hose from the power unit's P port in its port A. Looked at from
// the side of A away from B, B stands behind A's coupling. The pointer rests where the coupling stands
// in front of B and the tip names B, and the hand shakes a pixel or two as it clicks: a new hose
// starts in B. The press goes where the tip pointed, not onto the coupling in front, where it would
// start nothing and leave the next click to start the hose where this one was to end.
TEST_F(BenchHoses, AClickWhereTheTipNamesThePortBehindAHosedOneStartsTheHoseThere) {
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(kUnitSpot));
    const KxCOMObject table = PlaceTable(kTableSpot);
    ASSERT_TRUE(unit.GetUnknown() && table.GetUnknown());
    const KxCOMObject valve = PlaceOnTable(kLeverValveCommand, table, kValveSpot.x, kValveSpot.y);
    ASSERT_TRUE(valve.GetUnknown());
    Look(View().GetCamera().GetEye(), View().GetCamera().GetTarget(), kWideZoom);
    const KxCOMObject first = ConnectHose(unit, kUnitPressurePort, valve, kLeverA);
    ASSERT_TRUE(first.GetUnknown());

    LookPast(valve, kLeverA, kLeverB, 2.0);
    ASSERT_TRUE(ClickShakenBehind(first, valve, kLeverB, kPortBTip, "hoses-port-b-named"));
    EXPECT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no hose came out of port B";
    const KxCOMObject second = LinkAt(valve, kLeverB);
    EXPECT_TRUE(second.GetUnknown() && second != first) << "port B holds no new hose";
    EXPECT_EQ(LinkAt(valve, kLeverA), first) << "the hose in A was moved";
    Key(Qt::Key_Escape);
}

} // namespace
} // namespace benchtest::bench_hoses
