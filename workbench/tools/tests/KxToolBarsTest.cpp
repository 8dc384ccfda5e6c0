// The standard toolbar with its colour tool, the Default Colors toolbar, and the equipment toolbars'
// buttons: order, tooltips and see-through pictures.
#include "framework/app/KxMenu.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxColorPopup.h"
#include "workbench/frames/KxComboBoxForToolBar.h"
#include "workbench/frames/KxPaletteColors.h"
#include "workbench/frames/KxToolBarEx.h"
#include "workbench/frames/QuorColorToolBar.h"
#include "workbench/frames/QuorToolBar.h"
#include "workbench/tools/tests/ToolsTestSupport.h"

#include "platform/registry.h"
#include "testsupport/Waits.h"

#include <QMainWindow>
#include <QTest>
#include <QWidgetAction>

namespace toolstest {
namespace {

// Builds the standard toolbar, the Default Colors toolbar and plain equipment bars in a shown main
// window and checks their buttons, colours, order, tooltips and pictures. The fixture makes the
// window and offers Pick, which chooses a colour through a button's pop-up. A colour picked on the
// standard bar ends in the registry as its palette index, where a bar made later finds it. The
// Default Colors bar is tried with no component type in its list, so a pick there must leave the
// registry alone.
constexpr char kColorTool[] = "Software\\Quandrel\\Quor\\Color Tool";
constexpr char kComponents[] = "Software\\Quandrel\\Pexal\\Components";

// An action that reports the id 0 stays in the list, so the expected ids also fix where the groups
// are parted.
std::vector<UINT> ButtonIds(const QToolBar& bar) {
    std::vector<UINT> ids;
    for (const QAction* action : bar.actions())
        ids.push_back(KxMenu::GetCommandId(action));
    return ids;
}

std::vector<std::string> Tips(const QToolBar& bar) {
    std::vector<std::string> tips;
    for (const QAction* action : bar.actions())
        tips.push_back(action->toolTip().toStdString());
    return tips;
}

class ToolBarTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        // Without an X server there is no application to make windows with.
        if (IsSkipped() || HasFatalFailure()) return;
        m_frame = std::make_unique<QMainWindow>();
        m_frame->setGeometry(100, 100, 900, 300);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get(), quortest::kWaitMs));
    }

    // A colour picked from the button's pop-up with the mouse, as a user picks it.
    static void Pick(KxColorCtrl& button, int cell) {
        // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well. The cell's palette index is 30 plus its number.
        QTest::mouseClick(&button, Qt::LeftButton);
        KxColorPopup* popup = button.GetPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, quortest::kWaitMs));
        QTest::mouseMove(popup, popup->CellRect(cell).center());
        QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->CellRect(cell).center());
    }

    std::unique_ptr<QMainWindow> m_frame;
};

TEST_F(ToolBarTest, TheStandardToolBarHasItsButtonsOneGroupOfModesAndTheColourTool) {
    // The main window is the bar's Qt parent and deletes it.
    auto* bar = new QuorToolBar(m_frame.get());
    ASSERT_TRUE(bar->CreateBar());
    m_frame->addToolBar(bar);
    EXPECT_EQ(bar->windowTitle().toStdString(), "Toolbar");
    EXPECT_EQ(KxGetBarId(bar), 128u);
    EXPECT_EQ(ButtonIds(*bar), (std::vector<UINT>{57600, 57601, 57603, 57607, 0,     57643, 57644, 0,
                                                  32868, 32854, 0,     32857, 32856, 32880, 32858, 32855,
                                                  32878, 32890, 32859, 32895, 0,     32853}));
    // Pressing one mode button lets the one pressed before go.
    QAction* select = bar->FindButton(ID_SELECT);
    QAction* camera = bar->FindButton(ID_CAMERA);
    ASSERT_TRUE(select && camera);
    EXPECT_TRUE(select->isCheckable());
    EXPECT_FALSE(bar->FindButton(ID_FILE_NEW)->isCheckable());
    // Sets the starting state; the trigger on the next line then acts as a click and has to
    // release this button.
    select->setChecked(true);
    camera->trigger();
    EXPECT_TRUE(camera->isChecked());
    EXPECT_FALSE(select->isChecked());
    // Every button shows a picture of its own.
    EXPECT_FALSE(bar->FindButton(ID_ZOOM)->icon().isNull());
    // The colour tool is a widget inside an action, so it is found by its id like the plain
    // buttons.
    auto* holder = qobject_cast<QWidgetAction*>(bar->FindButton(ID_COLOR_BUTTON));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->defaultWidget(), bar->GetColorTool());
    // The colour tool's key is made with black.
    EXPECT_EQ(UserValue(kColorTool, "Color"), "30");
    EXPECT_EQ(bar->GetColorTool()->GetColor(), RGB(0, 0, 0));
    Shoot(*bar, "standard-toolbar");
}

TEST_F(ToolBarTest, AColourPickedInTheColourToolIsStoredAndShownAgain) {
    auto* bar = new QuorToolBar(m_frame.get());
    ASSERT_TRUE(bar->CreateBar());
    m_frame->addToolBar(bar);
    // Cell 7 is stored as 30 + 7 = 37; the picks below store cell 0 as 30 and cell 12 as 42.
    ASSERT_NO_FATAL_FAILURE(Pick(*bar->GetColorTool(), 7));
    EXPECT_EQ(UserValue(kColorTool, "Color"), "37") << "light red";
    ASSERT_NO_FATAL_FAILURE(Pick(*bar->GetColorTool(), 0));
    EXPECT_EQ(UserValue(kColorTool, "Color"), "30") << "black";
    ASSERT_NO_FATAL_FAILURE(Pick(*bar->GetColorTool(), 12));

    // A new bar has seen none of the picks, so its colour has to come from the stored index.
    auto* again = new QuorToolBar(m_frame.get());
    ASSERT_TRUE(again->CreateBar());
    EXPECT_EQ(again->GetColorTool()->GetColor(), RGB(0, 255, 255)) << "light cyan, 42";
}

TEST_F(ToolBarTest, TheDefaultColorsToolBarWithoutTypesStoresNothing) {
    auto* bar = new QuorColorToolBar(m_frame.get());
    ASSERT_TRUE(bar->CreateBar());
    m_frame->addToolBar(bar);
    EXPECT_EQ(bar->windowTitle().toStdString(), "Default Colors");
    EXPECT_EQ(KxGetBarId(bar), 255u);
    EXPECT_EQ(ButtonIds(*bar), (std::vector<UINT>{32896, 32899, 32897}));
    EXPECT_EQ(bar->GetTypeList()->width(), 160);
    EXPECT_FALSE(bar->FindButton(ID_COLOR_BAR_PICTURE)->isEnabled()) << "the picture takes no clicks";
    // The pop-up's grid does not have this colour, so the button starts with one that no pick
    // could give it.
    EXPECT_EQ(bar->GetColorButton()->GetColor(), RGB(204, 0, 0));

    // An entry without a component has no default properties.
    KxGuiComponent entry("KxH495Hose");
    // The entry is passed over, so the list stays empty and the pick below has no type to apply
    // to.
    bar->AddComponentType(entry);
    EXPECT_FALSE(bar->HasComponentTypes());
    EXPECT_EQ(bar->GetTypeList()->count(), 0);

    // A colour chosen with no type selected goes nowhere.
    ASSERT_NO_FATAL_FAILURE(Pick(*bar->GetColorButton(), 9));
    EXPECT_TRUE(pf::RegSubKeys(HKEY_CURRENT_USER, kComponents).empty());
}

TEST_F(ToolBarTest, ButtonsSortByTheirTooltipsCaseBlindWhileInstrumentButtonsKeepTheirPlace) {
    // A bar on the stack goes at the end of the test, before its parent window, so the window does
    // not delete it again.
    KxToolBarEx bar(m_frame.get(), "Hydraulics", 45000, QSize(24, 24));
    for (const auto& [id, tip] : std::vector<std::pair<UINT, std::string>>{
             {40001, "Zeta"}, {40002, "beta"}, {40003, "Alpha"}, {40004, "gamma"}, {40005, "beta"}})
        bar.AddButton(id, tip, QImage());
    bar.SortButtons();
    // By character codes Zeta would come before beta; case-blind it is last. The two beta buttons
    // keep the order they were added in, 40002 before 40005.
    EXPECT_EQ(ButtonIds(bar), (std::vector<UINT>{40003, 40002, 40005, 40004, 40001}));
    EXPECT_EQ(bar.GetToolTip(0), "Alpha");

    KxToolBarEx instruments(m_frame.get(), "Instruments", 45001);
    instruments.AddButton(40001, "Zeta", QImage());
    instruments.AddButton(42501, "Stopwatch", QImage());
    instruments.AddButton(40002, "Alpha", QImage());
    instruments.SortButtons();
    // Stopwatch would sort between Alpha and Zeta and was also added between them, yet 42501 ends
    // behind both: the sort leaves it out and puts the others first.
    EXPECT_EQ(ButtonIds(instruments), (std::vector<UINT>{40002, 40001, 42501}));
    // The picture size of a bar that is made without one.
    EXPECT_EQ(instruments.iconSize(), QSize(16, 15));

    // The bar's own count and Qt's list of actions are checked apart, since both have to be
    // emptied.
    instruments.RemoveAllButtons();
    EXPECT_EQ(instruments.GetButtonCount(), 0);
    EXPECT_TRUE(instruments.actions().isEmpty());
}

TEST_F(ToolBarTest, ATooltipShowsItsFirstLineCutTo80Characters) {
    const std::string longLine(100, 'x');
    EXPECT_EQ(KxToolBarEx::ToolTipText("Power unit\nPlaces a power unit"), "Power unit");
    // The limit counts bytes: 100 are cut to 80. In the next check the 2-byte letter would end at
    // byte 81, so it goes whole and 79 bytes stay.
    EXPECT_EQ(KxToolBarEx::ToolTipText(longLine + "\nmore"), std::string(80, 'x'));
    // Cut before a character that would not fit whole.
    EXPECT_EQ(KxToolBarEx::ToolTipText(std::string(79, 'x') + "\xC3\xA9"), std::string(79, 'x'));
    KxToolBarEx bar(m_frame.get(), "Hydraulics", 45000);
    // The full text goes in here, so the shortening has to happen inside AddButton.
    bar.AddButton(40001, "Power unit\nPlaces a power unit", QImage());
    EXPECT_EQ(Tips(bar), std::vector<std::string>{"Power unit"});
}

TEST_F(ToolBarTest, APictureWithoutAMaskShowsTheButtonThroughItsMagenta) {
    // This format holds no alpha, so a see-through pixel can only come from the toolbar's own
    // conversion. The top row is magenta and the rest blue.
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 200));
    for (int x = 0; x < 24; ++x)
        picture.setPixel(x, 0, qRgb(255, 0, 255));
    KxToolBarEx bar(m_frame.get(), "Electromechanical", 45002, QSize(24, 24));
    bar.AddButton(40001, "Motor", picture);
    // White in the mask means see-through and black solid. The white dot lies on a blue pixel, so
    // only the mask can clear it.
    QImage mask(24, 24, QImage::Format_RGB32);
    mask.fill(Qt::black);
    mask.setPixel(5, 5, qRgb(255, 255, 255));
    bar.AddButton(40002, "Switch", picture, QImage(), mask);

    // Asked for at the picture's own 24 by 24, so that the positions read match those set above.
    const QImage shown = bar.actions()[0]->icon().pixmap(QSize(24, 24)).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(3, 0)), 0) << "magenta is see-through";
    EXPECT_EQ(qAlpha(shown.pixel(3, 5)), 255);
    const QImage masked = bar.actions()[1]->icon().pixmap(QSize(24, 24)).toImage();
    EXPECT_EQ(qAlpha(masked.pixel(5, 5)), 0) << "its own mask is used";
    // With a mask given, magenta has no special meaning and the top row stays solid.
    EXPECT_EQ(qAlpha(masked.pixel(3, 0)), 255);
}

} // namespace
} // namespace toolstest
