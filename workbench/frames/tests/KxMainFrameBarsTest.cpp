// The standard, colour, tools and category toolbars, their View-menu items and the bar layout kept
// in the registry.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "framework/app/KxMenu.h"
#include "framework/app/KxRegKey.h"
#include "platform/registry.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace {

// Each section is a subkey of this key. The helpers below append a backslash and the section name
// to it.
constexpr char kToolbars[] = "Software\\Quandrel\\Quor\\Toolbars";

// ASSERT_TRUE requires a function that returns void, and on failure it leaves only this helper:
// the calling test goes on without the values.
void WriteSection(const std::string& name, std::vector<std::pair<const char*, int>> values) {
    KxRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, (std::string(kToolbars) + "\\" + name).c_str()));
    for (const auto& [value, number] : values)
        key.SetDWordValue(&number, value);
}

// Returns -1 both for a missing section and for a missing or unreadable value. The tests compare
// with numbers of 0 or more, so either case shows up as a mismatch.
int ReadValue(const std::string& name, const char* value) {
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, (std::string(kToolbars) + "\\" + name).c_str(), KEY_READ)) return -1;
    int number = -1;
    return key.ReadBinaryInteger(number, value) ? number : -1;
}

// Sorted as text, so that a test can compare the whole list without depending on the order in
// which the registry returns the subkeys. "QB-Summary" comes after every "QB-Bar" name.
std::vector<std::string> Sections() {
    std::vector<std::string> names = pf::RegSubKeys(HKEY_CURRENT_USER, kToolbars);
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order of the actions and also the zeros, so a comparison covers the position of each
// button and of the gaps between the groups.
std::vector<UINT> ButtonIds(const QToolBar* bar) {
    std::vector<UINT> ids;
    for (const QAction* action : bar->actions())
        ids.push_back(KxMenu::GetCommandId(action));
    return ids;
}

} // namespace

TEST_F(FrameTest, TheStandardToolBarComesFromItsResourceWithCheckableModeButtons) {
    const QToolBar* bar = frame->GetStandardToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle().toStdString(), "Toolbar");
    EXPECT_EQ(KxGetBarId(bar), 128u);
    EXPECT_EQ(ButtonIds(bar), (std::vector<UINT>{57600, 57601, 57603, 0, 57607, 0, 32857, 32858, 32856, 32855,
                                                 32854, 32878, 32880, 32890, 32859, 0, 32819, 32868, 32895}));
    for (const QAction* action : bar->actions()) {
        const UINT id = KxMenu::GetCommandId(action);
        // Covers nine buttons: the six from 32854 to 32859 and three single ones. Every other
        // action on the bar, including those with number 0, must not be checkable.
        const bool mode = (id >= 32854 && id <= 32859) || id == 32878 || id == 32880 || id == 32890;
        EXPECT_EQ(action->isCheckable(), mode) << id;
    }
    EXPECT_EQ(KxGetBarId(frame->GetColorBar()), 255u);
    EXPECT_EQ(frame->GetColorBar()->windowTitle().toStdString(), "Default Colors");
}

// Each bar's command is a toggle, and the check mark follows what is really visible. The colour
// bar has the extra condition that there are component types to colour.
TEST_F(FrameTest, BarCommandsShowAndHideTheBars) {
    EXPECT_EQ(StateOf(32891).m_checked, 1);
    ASSERT_TRUE(frame->OnCommand(32891));
    EXPECT_FALSE(frame->GetStandardToolBar()->isVisible());
    EXPECT_EQ(StateOf(32891).m_checked, 0);

    // Without component types the colour bar stays hidden and its item disabled.
    frame->GetColorBar()->show();
    // The bar was shown one line earlier and only this state query lies between, so updating the
    // menu item is also what hides the bar again.
    EXPECT_FALSE(StateOf(32898).m_enabled);
    EXPECT_FALSE(frame->GetColorBar()->isVisible());
    tools->componentTypes = true;
    // The flag alone changes nothing on screen; the layout call reads it and then shows the bar.
    frame->LayoutColorBar();
    EXPECT_TRUE(frame->GetColorBar()->isVisible());
    EXPECT_EQ(StateOf(32898).m_checked, 1);
}

TEST_F(FrameTest, TheColourBarStandsBesideTheStandardBarBeforeTheEquipmentBars) {
    // The equipment bar is made before the colour bar is laid out, so the colour bar has to be put
    // in front of a bar that already stands there.
    frame->EnsureCategoryToolBars("KxH414");
    QToolBar* hydraulics = frame->FindToolBarById(45000);
    ASSERT_NE(hydraulics, nullptr);
    tools->componentTypes = true;
    frame->LayoutColorBar();
    // Wide enough for all three bars on one row. On a narrow window the checks for equal top edges
    // would depend on how Qt wraps or shortens the bars.
    frame->resize(1280, 600);
    frame->show();
    // Lets the event loop apply the layout; read right after show, the geometries could still be
    // the old ones.
    QTest::qWait(20);
    const QRect standard = frame->GetStandardToolBar()->geometry();
    const QRect colors = frame->GetColorBar()->geometry();
    EXPECT_EQ(colors.top(), standard.top()) << "on the standard bar's row";
    // QRect::right() is left + width - 1. A bar at 0 with width 100 gives 99, its direct neighbour
    // starts at 100, and up to 103 passes.
    EXPECT_GT(colors.left(), standard.right());
    EXPECT_LE(colors.left(), standard.right() + 4) << "right after the standard bar";
    EXPECT_EQ(hydraulics->geometry().top(), standard.top());
    EXPECT_GT(hydraulics->geometry().left(), colors.right()) << "the equipment bars come after it";
}

// A component reaches its bars through its category text, and bars are made only for categories in
// use. Bar numbers are given out from 45000 in the order of making, so hydraulics gets 45000 and
// electromechanical 45001.
TEST_F(FrameTest, ComponentsGetButtonsOnTheToolBarsOfTheirCategories) {
    frame->EnsureCategoryToolBars("KxH414");
    frame->AddComponentButton("KxH414", 40001, "Power unit", QImage(24, 24, QImage::Format_RGB32));
    frame->EnsureCategoryToolBars("KxE547");
    frame->AddComponentButton("KxE547", 40002, "Motor", QImage(24, 24, QImage::Format_RGB32));
    // This category names both trainers, so its one button 40003 has to appear on both bars, each
    // time behind the bar's own first button.
    frame->EnsureCategoryToolBars("Hydraulics and Electromechanical trainer");
    frame->AddComponentButton("Hydraulics and Electromechanical trainer", 40003, "Trainer", QImage());
    frame->EnsureCategoryToolBars("KxD723");
    // There is no bar for this category. The call must pass without effect, and 40004 is missing
    // from both lists below.
    frame->AddComponentButton("KxD723", 40004, "Acquisition", QImage());

    QToolBar* hydraulics = frame->FindToolBarByTitle("Hydraulics");
    QToolBar* electro = frame->FindToolBarByTitle("Electromechanical");
    // The lines below use both pointers, so the test has to end here if either bar is missing.
    ASSERT_TRUE(hydraulics && electro);
    EXPECT_EQ(frame->FindToolBarByTitle("Pneumatics"), nullptr);
    EXPECT_EQ(KxGetBarId(hydraulics), 45000u);
    EXPECT_EQ(KxGetBarId(electro), 45001u);
    EXPECT_EQ(frame->FindToolBarById(45001), electro);
    EXPECT_EQ(hydraulics->iconSize(), QSize(24, 24));
    EXPECT_EQ(ButtonIds(hydraulics), (std::vector<UINT>{40001, 40003}));
    EXPECT_EQ(ButtonIds(electro), (std::vector<UINT>{40002, 40003}));

    // A bar's number is also the command that shows and hides it. Hiding one bar must leave the
    // check mark of the other alone.
    ASSERT_TRUE(frame->OnCommand(45001));
    EXPECT_FALSE(electro->isVisible());
    EXPECT_EQ(StateOf(45001).m_checked, 0);
    EXPECT_EQ(StateOf(45000).m_checked, 1);

    // Clearing takes the buttons off but keeps the bar object, so the pointer fetched earlier can
    // still be used.
    frame->ClearToolBars();
    EXPECT_TRUE(hydraulics->actions().isEmpty());
}

TEST_F(FrameTest, ASortedButtonSendsItsCommandOncePerClick) {
    frame->EnsureCategoryToolBars("KxH453");
    frame->AddComponentButton("KxH453", 40020, "Pressure gauge", QImage(24, 24, QImage::Format_RGB32));
    // No bar is ensured for this category first, because KxH453 above has already made the
    // hydraulics bar that both share.
    frame->AddComponentButton("KxH414", 40001, "Hydraulic power unit", QImage(24, 24, QImage::Format_RGB32));
    frame->SortToolBarButtons();
    QToolBar* hydraulics = frame->FindToolBarByTitle("Hydraulics");
    ASSERT_NE(hydraulics, nullptr);
    // The buttons were added as 40020, 40001 and stand the other way round after sorting.
    ASSERT_EQ(ButtonIds(hydraulics), (std::vector<UINT>{40001, 40020}));
    frame->show();

    // Clicks the button widget itself and does not trigger the action, so the whole signal path is
    // used. If sorting connected the action a second time, 40001 would be recorded twice.
    QTest::mouseClick(hydraulics->widgetForAction(hydraulics->actions().front()), Qt::LeftButton);
    EXPECT_EQ(app->commands, (std::vector<UINT>{40001}));
}

TEST_F(FrameTest, TheInstrumentsBarHasSmallImagesAndItsOwnViewMenuItem) {
    frame->EnsureCategoryToolBars("KxH414");
    frame->EnsureToolBar(32894, 3);
    // The repeated call must find the bar made by the first. It takes the next free number after
    // the hydraulics bar, 45001.
    frame->EnsureToolBar(32894, 3);
    EXPECT_EQ(frame->GetInstrumentsBarId(), 45001u);
    QToolBar* instruments = frame->FindToolBarById(45001);
    ASSERT_NE(instruments, nullptr);
    EXPECT_EQ(instruments->iconSize(), QSize(16, 15));
    frame->AddToolButton(32894, 42501, "Stopwatch", QImage());
    EXPECT_EQ(ButtonIds(instruments), std::vector<UINT>{42501});

    // The View menu is taken by position, as the third entry of the application menu. A change in
    // the order of that menu breaks this line.
    QMenu* view = app->GetAppMenu().GetMenu()->actions()[2]->menu();
    // In both calls the new item is found at the index passed in: the instruments bar at 1, the
    // equipment submenu at 0.
    frame->AddToolBarsToViewMenu(1);
    EXPECT_EQ(view->actions()[1]->text().toStdString(), "&Instruments");
    EXPECT_EQ(KxMenu::GetCommandId(view->actions()[1]), 45001u);
    frame->AddToolBarsToViewMenu(0);
    QMenu* equipment = view->actions()[0]->menu();
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(view->actions()[0]->text().toStdString(), "Equipment &Bar");
    // Exactly one entry: the instruments bar has its own item and must not be listed among the
    // equipment bars a second time.
    ASSERT_EQ(equipment->actions().size(), 1);
    EXPECT_EQ(equipment->actions()[0]->text().toStdString(), "&Hydraulics");
    EXPECT_EQ(KxMenu::GetCommandId(equipment->actions()[0]), 45000u);
}

// The number 165 becomes 45123, both as a section's own BarID and in its list of bars, even when
// it is listed twice. Other numbers such as 128 stay.
TEST_F(FrameTest, OldBarIdsAreMigrated) {
    WriteSection("QB-Bar0", {{"BarID", 165}});
    WriteSection("QB-Bar1", {{"BarID", 0xE81B}, {"Bars", 3}, {"Bar#0", 128}, {"Bar#1", 165}, {"Bar#2", 165}});
    // The section counts one bar but holds two entries, so Bar#0 is within the count and Bar#1 is
    // not. Its name also lacks the usual prefix, and its BarID is migrated all the same.
    WriteSection("Other-Bar0", {{"BarID", 165}, {"Bars", 1}, {"Bar#0", 128}, {"Bar#1", 165}});
    frame->MigrateToolBarIds();
    EXPECT_EQ(ReadValue("QB-Bar0", "BarID"), 45123);
    EXPECT_EQ(ReadValue("QB-Bar1", "Bar#0"), 128);
    EXPECT_EQ(ReadValue("QB-Bar1", "Bar#1"), 45123);
    EXPECT_EQ(ReadValue("QB-Bar1", "Bar#2"), 45123);
    EXPECT_EQ(ReadValue("Other-Bar0", "BarID"), 45123);
    // Only the entries the section counts.
    EXPECT_EQ(ReadValue("Other-Bar0", "Bar#1"), 165);
}

// Only 128 and 45000 exist here. Bar1 and Bar4 name missing bars, and Bar2 lists the missing
// 45009, so these three go. Bar0 stays, Bar3 moves up to Bar1 and Bar5 to Bar2, and the summary
// count falls from 6 to 3.
TEST_F(FrameTest, SectionsOfToolBarsThatNoLongerExistAreDroppedAndTheRestRenumbered) {
    frame->EnsureCategoryToolBars("KxH414");
    WriteSection("QB-Summary", {{"Bars", 6}});
    WriteSection("QB-Bar0", {{"BarID", 128}, {"Visible", 1}});
    WriteSection("QB-Bar1", {{"BarID", 45007}});
    WriteSection("QB-Bar2", {{"BarID", 0xE81B}, {"Bars", 2}, {"Bar#0", 128}, {"Bar#1", 45009}});
    WriteSection("QB-Bar3", {{"BarID", 45000}, {"Visible", 0}});
    WriteSection("QB-Bar4", {{"BarID", 42950}});
    WriteSection("QB-Bar5", {{"BarID", 0xE81E}, {"Bars", 2}, {"Bar#0", 45000}, {"Bar#1", 128}});
    frame->LoadToolBarState(KX_TOOLBAR_SECTION);
    EXPECT_EQ(tools->calls, std::vector<std::string>{"check saved bars"});
    EXPECT_EQ(Sections(), (std::vector<std::string>{"QB-Bar0", "QB-Bar1", "QB-Bar2", "QB-Summary"}));
    EXPECT_EQ(ReadValue("QB-Summary", "Bars"), 3);
    EXPECT_EQ(ReadValue("QB-Bar0", "BarID"), 128);
    EXPECT_EQ(ReadValue("QB-Bar1", "BarID"), 45000);
    EXPECT_EQ(ReadValue("QB-Bar2", "BarID"), 0xE81E);
    // Without the equipment bar the layout itself is not restored.
    EXPECT_TRUE(frame->FindToolBarById(45000)->isVisible());
}

TEST_F(FrameTest, TheBarLayoutRoundTrips) {
    // Restoring the layout needs an equipment bar, so a plain widget stands in for it.
    QWidget bar;
    equipmentBar = &bar;
    frame->EnsureCategoryToolBars("KxH414");
    frame->EnsureCategoryToolBars("KxP101");
    QToolBar* hydraulics = frame->FindToolBarById(45000);
    QToolBar* pneumatics = frame->FindToolBarById(45001);
    frame->addToolBar(Qt::BottomToolBarArea, hydraulics);
    frame->addToolBar(Qt::LeftToolBarArea, pneumatics);
    pneumatics->hide();
    frame->SaveToolBarState(KX_TOOLBAR_SECTION);

    // Undoes the saved arrangement completely, so that the checks after loading cannot pass just
    // because nothing moved.
    frame->addToolBar(Qt::TopToolBarArea, hydraulics);
    frame->addToolBar(Qt::TopToolBarArea, pneumatics);
    pneumatics->show();
    frame->LoadToolBarState(KX_TOOLBAR_SECTION);
    EXPECT_EQ(frame->toolBarArea(hydraulics), Qt::BottomToolBarArea);
    EXPECT_EQ(frame->toolBarArea(pneumatics), Qt::LeftToolBarArea);
    EXPECT_FALSE(pneumatics->isVisible());
    EXPECT_TRUE(hydraulics->isVisible());
    // This bar was never moved. It shows that restoring the others leaves it in its place.
    EXPECT_EQ(frame->toolBarArea(frame->GetStandardToolBar()), Qt::TopToolBarArea);
}

// The equipment bar starts floating; docked at exit, it comes back docked.
TEST_F(FrameTest, TheEquipmentBarComesBackFloatingOrDockedAsItWasSaved) {
    QDockWidget bar;
    equipmentBar = &bar;
    frame->addDockWidget(Qt::LeftDockWidgetArea, &bar);
    // Each pass saves one state, switches to the opposite and loads, so the load has to change
    // something in both directions. The dock area must stay the left one even for a floating bar.
    for (bool floating : {false, true}) {
        bar.setFloating(floating);
        frame->SaveToolBarState(KX_TOOLBAR_SECTION);
        bar.setFloating(!floating);
        frame->LoadToolBarState(KX_TOOLBAR_SECTION);
        EXPECT_EQ(bar.isFloating(), floating);
        EXPECT_EQ(frame->dockWidgetArea(&bar), Qt::LeftDockWidgetArea);
    }
    // A layout saved before the bar's place was kept leaves it floating.
    const std::string section = "QB-Bar" + std::to_string(ReadValue("QB-Summary", "Bars") - 1);
    // The last section, numbered one below the summary's count, has to be the equipment bar's. The
    // check stops the test before it deletes some other bar's section.
    ASSERT_EQ(ReadValue(section, "BarID"), 229);
    // The whole section goes first. Writing over it would replace only BarID and Visible and leave
    // the saved place behind.
    ASSERT_TRUE(DeleteRegistryTree(HKEY_CURRENT_USER, (std::string(kToolbars) + "\\" + section).c_str()));
    WriteSection(section, {{"BarID", 229}, {"Visible", 1}});
    // Docked before the load, so that a floating bar afterwards is the work of the load.
    bar.setFloating(false);
    frame->LoadToolBarState(KX_TOOLBAR_SECTION);
    EXPECT_TRUE(bar.isFloating());
    // The bar lives on the test's stack, so it is taken out of the frame's layout before it is
    // destroyed.
    frame->removeDockWidget(&bar);
}

TEST_F(FrameTest, DiscardingTheColourBarStateRemovesOnlyItsSections) {
    WriteSection("QB-Bar0", {{"BarID", 128}});
    WriteSection("QB-Bar1", {{"BarID", 255}});
    // There are no component types here, so laying out the colour bar hides it and deletes the
    // section with its number 255. The section of bar 128 has to survive.
    frame->LayoutColorBar();
    EXPECT_FALSE(frame->GetColorBar()->isVisible());
    EXPECT_EQ(Sections(), std::vector<std::string>{"QB-Bar0"});
}
