// The Default Colors toolbar as a trainee meets it on a 1280 x 1024 screen with the program's usual
// equipment: its list and its colour button both in sight, the wire type and a colour chosen there,
// then wires made from a free jack and from a click on a plug, and hoses from a free port, each new
// one in the colour its type was given while the lines made before keep theirs.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "platform/registry.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxComboBoxForToolBar.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/KxPaletteColors.h"
#include "workbench/frames/QuorColorToolBar.h"
#include "workbench/frames/QuorToolBar.h"
#include "workbench/views/QuorUserWndActionRules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <string>

namespace benchtest::bench_default_colors {
namespace {

// The test jack panel's placing command; its jacks stand in a row along x, 40 apart, their tops 25
// above the floor, and a plug's body reaches 10 above the jack it sits in.
constexpr UINT kPanelCommand = 40910;
constexpr double kJackPitch = 40.0;
constexpr double kJackTop = 25.0;
constexpr double kPlugHeight = 10.0;
constexpr UINT kPlug2 = 2;

// The colour pop-up's cells are palette colours 30 onwards: 10 light blue, 8 light green, 3 dark
// yellow, 6 dark cyan. New wires start light red (37), new hoses black (30).
constexpr int kFirstPaletteColor = 30;
constexpr int kLightBlue = 10;
constexpr int kLightGreen = 8;
constexpr int kDarkYellow = 3;
constexpr int kWireDefault = 37;
constexpr int kHoseDefault = 30;

constexpr char kWireDefaults[] = "Software\\Quandrel\\Pexal\\Components\\KxWireMini";
constexpr char kHoseDefaults[] = "Software\\Quandrel\\Pexal\\Components\\KxH495Hose";

const KxPoint3D kNearSpot(-150.0, 5900.0, 0.0, 1.0);
const KxPoint3D kFarSpot(-150.0, 6100.0, 0.0, 1.0);

class BenchDefaultColors : public BenchProgram {
protected:
    // The equipment of the first lessons, whose equipment bar shares the top row with the Default
    // Colors bar, and the test jack panels.
    BenchDefaultColors()
        : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxH411.so", "KxH444.so", "KxH453.so", "KxWireMini.so",
                        "KxH459.so", "KxH462.so", "KxH429.so", "KxH417.so", "KxH468.so", "KxH474.so",
                        "KxTestJackPanel.so"}) {}

    void SetUp() override {
        BenchProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The screen the trainee has: the program fills it.
        App().GetMainWnd()->setGeometry(QRect(0, 0, 1280, 1024));
        QTest::qWait(50);
        ViewWidget().repaint();
    }

    QuorColorToolBar& ColorBar() const { return dynamic_cast<QuorColorToolBar&>(*Frame().GetColorBar()); }

    // The list's entry that shows the text; -1 when none does.
    int TypeEntry(const char* text) const { return ColorBar().GetTypeList()->findText(text); }

    // The type chosen in the toolbar's list and the colour in its colour button, as a user does.
    void ChooseDefault(const char* type, int cell) {
        const int entry = TypeEntry(type);
        ASSERT_GE(entry, 0) << type << " is not listed";
        ASSERT_NO_FATAL_FAILURE(ChooseInList(*ColorBar().GetTypeList(), entry));
        ASSERT_EQ(ColorBar().GetTypeList()->currentText().toStdString(), type);
        ASSERT_NO_FATAL_FAILURE(PickColor(*ColorBar().GetColorButton(), cell));
    }

    static std::string UserValue(const char* key) {
        std::string value;
        pf::RegReadString(HKEY_CURRENT_USER, key, "Color", value);
        return value;
    }

    void LookAtPanels() { Look(KxPoint3D(0.0, 5500.0, 500.0, 1.0), KxPoint3D(0.0, 6000.0, 0.0, 1.0), 1.0); }
    void LookAtUnits() { Look(KxPoint3D(0.0, 4300.0, 1900.0, 1.0), KxPoint3D(0.0, 6000.0, 450.0, 1.0), 1.0); }

    // Where a wire's plug shows in a panel's jack (numbered from 1).
    std::optional<QPoint> PlugAt(const KxCOMObject& wire, UINT plug, const KxCOMObject& panel,
                                 int jack) const {
        KxCOMObject shown = panel;
        KxPoint3D base;
        shown.GetWorldPosition(base);
        const KxPoint3D middle(base.x + kJackPitch * (jack - 1), base.y, kJackTop + kPlugHeight / 2, 1.0);
        return FindNear(wire, Names({plug}), Project(middle), 10);
    }
};

TEST_F(BenchDefaultColors, TheColourButtonShowsBesideTheListOnTheTraineesScreen) {
    QuorColorToolBar& bar = ColorBar();
    ASSERT_TRUE(bar.isVisible());
    KxColorCtrl* button = bar.GetColorButton();
    KxComboBoxForToolBar* list = bar.GetTypeList();
    EXPECT_TRUE(list->isVisible());
    // A control that does not fit its bar's row is hidden behind the bar's extension arrow, where a
    // trainee who reads that the new lines take the colour chosen there does not find it.
    EXPECT_TRUE(button->isVisible()) << "the colour button is hidden in the bar's overflow";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(screen.contains(shown)) << "the colour button lies off the screen";
    // Right after the standard bar, before the equipment and tools bars whose buttons overflow the row.
    const QRect standard = Frame().GetStandardToolBar()->geometry();
    EXPECT_EQ(bar.geometry().top(), standard.top()) << "not on the standard bar's row";
    EXPECT_TRUE(bar.geometry().left() > standard.right() && bar.geometry().left() <= standard.right() + 4)
        << "not right after the standard bar";
    // Both colour buttons in sight: the toolbar's, and the colour tool that Set Color uses.
    EXPECT_TRUE(dynamic_cast<QuorToolBar&>(*Frame().GetStandardToolBar()).GetColorTool()->isVisible());
    // The window's top, to be looked at.
    EXPECT_TRUE(Frame()
                    .grab(QRect(0, 0, Frame().width(), 80))
                    .save(QString::fromStdString(apptest::ShotPath("default-colors-bar").string())));
}

TEST_F(BenchDefaultColors, NewWiresAndHosesTakeTheColourTheirTypeWasGivenAndOldOnesKeepTheirs) {
    ASSERT_GE(TypeEntry("Mini banana plug wire"), 0);
    ASSERT_GE(TypeEntry("Hydraulic Hoses"), 0);

    // A wire made before any choice takes the wire type's own default.
    LookAtPanels();
    const KxCOMObject nearPanel = PlaceOnFloor(kPanelCommand, Project(kNearSpot));
    const KxCOMObject farPanel = PlaceOnFloor(kPanelCommand, Project(kFarSpot));
    ASSERT_TRUE(nearPanel.GetUnknown() && farPanel.GetUnknown());
    const KxCOMObject before = ConnectHose(nearPanel, 1, farPanel, 1);
    ASSERT_TRUE(before.GetUnknown());
    EXPECT_EQ(WireColor(before), kWireDefault);

    // The wire type is given light blue in the toolbar: the next wire from a free jack is light blue,
    // the one before keeps its colour.
    ASSERT_NO_FATAL_FAILURE(ChooseDefault("Mini banana plug wire", kLightBlue));
    EXPECT_EQ(UserValue(kWireDefaults), std::to_string(kFirstPaletteColor + kLightBlue));
    const KxCOMObject blue = ConnectHose(nearPanel, 3, farPanel, 3);
    ASSERT_TRUE(blue.GetUnknown());
    EXPECT_EQ(WireColor(blue), kFirstPaletteColor + kLightBlue);
    EXPECT_EQ(WireColor(before), kWireDefault);

    // Light green next: a click on a plug stacks a new wire on it, and that one is light green too.
    ASSERT_NO_FATAL_FAILURE(ChooseDefault("Mini banana plug wire", kLightGreen));
    const std::optional<QPoint> plug = PlugAt(blue, kPlug2, farPanel, 3);
    const std::optional<QPoint> free = FindTerminal(nearPanel, 5);
    ASSERT_TRUE(plug && free);
    Click(*plug);
    ASSERT_EQ(Document().GetOperationFlags(), quorui::kOpLinkEndFollowing) << "no wire came off the plug";
    Glide(*plug, *free, 12);
    Click(*free);
    const KxCOMObject stacked = LinkAt(nearPanel, 5);
    ASSERT_TRUE(stacked.GetUnknown());
    EXPECT_NE(stacked, blue);
    EXPECT_EQ(LinkAt(stacked, 1), blue) << "it sits on the back of the blue wire's plug";
    EXPECT_EQ(WireColor(stacked), kFirstPaletteColor + kLightGreen);
    EXPECT_EQ(WireColor(blue), kFirstPaletteColor + kLightBlue);
    Shoot("default-colors-wires");

    // The hose type shows its own colour and is given dark yellow: the next hose is dark yellow, and
    // the wires' default stays light green.
    const int hoseEntry = TypeEntry("Hydraulic Hoses");
    ASSERT_NO_FATAL_FAILURE(ChooseInList(*ColorBar().GetTypeList(), hoseEntry));
    EXPECT_EQ(ColorBar().GetColorButton()->GetColor(), KxPaletteColor(kHoseDefault));
    ASSERT_NO_FATAL_FAILURE(PickColor(*ColorBar().GetColorButton(), kDarkYellow));
    EXPECT_EQ(UserValue(kHoseDefaults), std::to_string(kFirstPaletteColor + kDarkYellow));
    EXPECT_EQ(UserValue(kWireDefaults), std::to_string(kFirstPaletteColor + kLightGreen));
    LookAtUnits();
    const KxCOMObject first = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(-500.0, 6000.0, 0.0, 1.0)));
    const KxCOMObject second = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(500.0, 6000.0, 0.0, 1.0)));
    ASSERT_TRUE(first.GetUnknown() && second.GetUnknown());
    const KxCOMObject hose = ConnectHose(first, kUnitPressurePort, second, kUnitReturnPort);
    ASSERT_TRUE(hose.GetUnknown());
    EXPECT_EQ(ReadHose(hose).color, kFirstPaletteColor + kDarkYellow);
    Shoot("default-colors-hose");

    // Back to the wires: the list shows their colour again, and a new wire still takes it.
    ASSERT_NO_FATAL_FAILURE(ChooseInList(*ColorBar().GetTypeList(), TypeEntry("Mini banana plug wire")));
    EXPECT_EQ(ColorBar().GetColorButton()->GetColor(), KxPaletteColor(kFirstPaletteColor + kLightGreen));
    LookAtPanels();
    const KxCOMObject last = ConnectHose(nearPanel, 6, farPanel, 6);
    ASSERT_TRUE(last.GetUnknown());
    EXPECT_EQ(WireColor(last), kFirstPaletteColor + kLightGreen);
    EXPECT_EQ(WireColor(stacked), kFirstPaletteColor + kLightGreen);
    EXPECT_EQ(WireColor(before), kWireDefault);
}

} // namespace
} // namespace benchtest::bench_default_colors
