// The equipment catalogue in the started program: which registered modules become entries, the
// Equipment and instrument menus and buttons they give, the sort of the Equipment menu, placing a
// component by its command, the instrument commands and the menus built again after a language
// change.
#include "framework/app/KxMenu.h"
#include "framework/com/KxCoObject.h"
#include "platform/registry.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxInstruments.h"
#include "workbench/app/KxProfile.h"
#include "workbench/app/tests/CatalogueTestSupport.h"
#include "workbench/app/tests/fixtures/KxCatalogueEquipment.h"
#include "workbench/program/KxEquipmentBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace cattest {
namespace {

using Names = std::vector<std::string>;

constexpr char kMotorClsid[] = "{8B2E4C61-1D7A-4F30-9C5E-2A6B8D0F1E01}";

QMenu* Popup(QMenu* menu, const std::string& text) {
    for (QAction* action : menu->actions())
        if (action->text().toStdString() == text) return action->menu();
    return nullptr;
}

std::vector<UINT> CommandIds(const QWidget* bar) {
    std::vector<UINT> ids;
    for (const QAction* action : bar->actions())
        ids.push_back(KxMenu::GetCommandId(action));
    return ids;
}

const QAction* Button(const QWidget* bar, UINT id) {
    for (const QAction* action : bar->actions())
        if (KxMenu::GetCommandId(action) == id) return action;
    return nullptr;
}

LONG Activations(const char* progId) {
    KxCoObject running(progId, 1);
    KxIInstrument instrument(running);
    LONG status = -1;
    if (instrument.Get()) instrument.Get()->GetStatus(&status);
    return status;
}

TEST_F(CatalogueTest, EveryWorkableModuleBecomesAnEntryInRegistryOrder) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit}));
    AddUnworkableEntry("KxNowhere");
    ASSERT_NO_FATAL_FAILURE(Register({kBench, kMeter}));
    ASSERT_NO_FATAL_FAILURE(Start());

    // The key without a server is dropped without a word.
    EXPECT_EQ(Entries(), (Names{kMotor, kPowerUnit, kBench, kMeter}));
    EXPECT_TRUE(m_warnings.empty());
    struct Expected {
        const char* progId;
        UINT commandId;
        BOOL allowsMultiple;
    };
    for (const Expected& expected :
         {Expected{kMotor, kMotorCommand, TRUE}, Expected{kPowerUnit, kPowerUnitCommand, TRUE},
          Expected{kBench, kBenchCommand, FALSE}, Expected{kMeter, kMeterCommand, TRUE}}) {
        SCOPED_TRACE(expected.progId);
        const KxGuiComponent* entry = Entry(expected.progId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->commandId, expected.commandId);
        EXPECT_EQ(entry->allowsMultiple, expected.allowsMultiple);
        EXPECT_TRUE(entry->available);
        // The component was only borrowed to read the menus.
        EXPECT_EQ(entry->component.GetUnknown(), nullptr);
    }
    EXPECT_EQ(Entry(kMotor)->displayName, "Test equipment KxHTestMotor");
    EXPECT_TRUE(App().IsUndoEnabled());
}

TEST_F(CatalogueTest, EquipmentMenuIsMergedAndSortedByProgIdAtEveryLevel) {
    // Registered out of order: the menus merge in catalogue order and are then sorted.
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit, kBench, kMeter}));
    ASSERT_NO_FATAL_FAILURE(Start());

    QMenu* menuBar = App().GetAppMenu().GetMenu();
    EXPECT_EQ(Texts(menuBar),
              (Names{"&File>", "&Edit>", "&View>", "E&quipment>", "&Tools>", "&Window>", "&Help>"}));
    EXPECT_EQ(App().GetEquipmentMenuPosition(), 3);
    QMenu* equipment = Catalogue().GetEquipmentMenu(App());
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(Texts(equipment), (Names{"&Bench>", "&Hydraulics>"}));
    EXPECT_EQ(Texts(Popup(equipment, "&Hydraulics")), (Names{"Power &Unit - H414", "Test &Motor"}));
    EXPECT_EQ(Texts(Popup(menuBar, "&Tools")), (Names{"&Options...", "Test &Meter"}));
    // The menu bar shows the application menu.
    Names shown;
    for (const QAction* action : Frame().menuBar()->actions())
        shown.push_back(action->text().toStdString() + (action->menu() ? ">" : ""));
    EXPECT_EQ(shown, Texts(menuBar));

    // The View menu: the bar's item first, then the toolbar list; the motor's main-menu part merged in.
    QMenu* view = Popup(menuBar, "&View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->actions().front()->text().toStdString(), "Equipment &List Bar");
    EXPECT_EQ(KxMenu::GetCommandId(view->actions().front()), ID_VIEW_EQUIPMENT_BAR);
    EXPECT_EQ(Texts(view).back(), "Test &Grid");
}

TEST_F(CatalogueTest, EntriesGiveTheirButtonsToTheCategoryAndInstrumentToolbars) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit, kBench, kMeter}));
    ASSERT_NO_FATAL_FAILURE(Start());

    const QToolBar* hydraulics = Frame().FindToolBarByTitle("Hydraulics");
    ASSERT_NE(hydraulics, nullptr);
    EXPECT_EQ(CommandIds(hydraulics), (std::vector<UINT>{kPowerUnitCommand, kMotorCommand}));
    const QAction* motor = Button(hydraulics, kMotorCommand);
    EXPECT_EQ(motor->toolTip().toStdString(), "Tip KxHTestMotor");
    EXPECT_EQ(motor->icon().pixmap(2, 2).toImage().pixel(1, 0), qRgb(0, 0xFF, 0));
    const QToolBar* instruments = Frame().FindToolBarByTitle("Instruments");
    ASSERT_NE(instruments, nullptr);
    EXPECT_EQ(CommandIds(instruments), std::vector<UINT>{kMeterCommand});
    EXPECT_EQ(Button(instruments, kMeterCommand)->toolTip().toStdString(), "Tip KxMTestMeter");
    EXPECT_FALSE(Button(instruments, kMeterCommand)->icon().isNull());
}

// Entries by ProgID with their command ids; the menu holds a command, a pop-up and a command.
TEST_F(CatalogueTest, SortCatalogueMenuOrdersByUpperCaseProgIdAndPopupsByTheirFirstCommand) {
    std::vector<std::unique_ptr<KxGuiComponent>> owned;
    std::vector<KxGuiComponent*> catalogue;
    for (const auto& [progId, id] : {std::pair{"Kxb10", 1u}, {"KxA20", 2u}, {"KxC30", 3u}, {"Kxa05", 4u}}) {
        owned.push_back(std::make_unique<KxGuiComponent>(progId));
        owned.back()->commandId = id;
        catalogue.push_back(owned.back().get());
    }
    QMenu menu;
    KxMenu::SetCommandId(menu.addAction("C30"), 3);
    QMenu* popup = menu.addMenu("Popup");
    KxMenu::SetCommandId(popup->addAction("b10"), 1);
    KxMenu::SetCommandId(popup->addAction("A20"), 2);
    KxMenu::SetCommandId(menu.addAction("a05"), 4);

    // Case-blind: "KXA05" < "KXA20" (the pop-up, by its first command after its own sort) < "KXC30".
    EXPECT_EQ(KxCatalogue::SortCatalogueMenu(catalogue, &menu), 4u);
    EXPECT_EQ(Texts(&menu), (Names{"a05", "Popup>", "C30"}));
    EXPECT_EQ(Texts(popup), (Names{"A20", "b10"}));
    QMenu empty;
    EXPECT_EQ(KxCatalogue::SortCatalogueMenu(catalogue, &empty), 0u);
}

struct D723Case {
    int useD723;
    std::vector<const char*> registered;
    Names kept;
    BOOL pair;
};

class D723Test : public CatalogueTest, public testing::WithParamInterface<D723Case> {};

// Both entries stand for the motor's class, so that they can be created.
TEST_P(D723Test, OnlyTheChosenOfTheD723PairStays) {
    const D723Case& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(Register({kMotor}));
    for (const char* name : test.registered) {
        AddUnworkableEntry(name);
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, std::string(name) + "\\CLSID", "", kMotorClsid));
    }
    ASSERT_TRUE(KxProfile("Quandrel", "Quor").WriteProfileInt("Settings", "UseD723", test.useD723));
    ASSERT_NO_FATAL_FAILURE(Start());
    Names kept = Entries();
    kept.erase(kept.begin());
    EXPECT_EQ(kept, test.kept);
    EXPECT_EQ(App().GetD723Pair(), test.pair);
}

INSTANTIATE_TEST_SUITE_P(Choices, D723Test,
                         testing::Values(D723Case{0, {"KxD723", "KxD725"}, {"KxD725"}, TRUE},
                                         D723Case{1, {"KxD723", "KxD725"}, {"KxD723"}, TRUE},
                                         D723Case{0, {"KxD723"}, {"KxD723"}, FALSE}));

TEST_F(CatalogueTest, PlacingCreatesSetsUpInsertsAndLabelsTheComponentAndLetsItFollowTheMouse) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit}));
    ASSERT_NO_FATAL_FAILURE(Start());
    App().SetUnits(1);
    App().SetACNetwork(2);
    Frame().SetInteractionMode(KX_MODE_CAMERA);
    m_calculatorLists.clear();

    // The menu command goes through the frame to the application.
    ASSERT_TRUE(Frame().OnCommand(kMotorCommand));
    EXPECT_EQ(Frame().GetMode(), KX_MODE_SELECT);
    ASSERT_EQ(OnBench(), Names{kMotor});
    KxCOMObject placed = Document().GetComponents().front();
    const std::string letter = std::to_string(static_cast<int>(App().GetLanguageLetter()));
    // The notification about an empty proxy stops at the framework's receiver.
    EXPECT_EQ(CallLog(placed), "Initialize\nSetUnits 1\nSetLanguage " + letter + "\nSetACNetwork 2\n");
    EXPECT_EQ(Document().GetOperationFlags(), kOpPlacing);
    EXPECT_EQ(Document().GetSelection(), placed);
    EXPECT_EQ(m_calculatorLists, std::vector<size_t>{1});
    std::string label;
    placed.GetLabel(label);
    EXPECT_EQ(label, "1");
    // The undo task belongs to the drop, not to the start of placing.
    EXPECT_TRUE(Document().IsUndoEmpty());
    EXPECT_TRUE(View().hasFocus());

    // The next of the kind gets the next number; another kind counts on its own.
    Document().SetOperationFlags(0);
    ASSERT_TRUE(Frame().OnCommand(kMotorCommand));
    ASSERT_TRUE(Frame().OnCommand(kPowerUnitCommand));
    ASSERT_EQ(OnBench(), (Names{kMotor, kMotor, kPowerUnit}));
    Names labels;
    for (KxCOMObject component : Document().GetComponents()) {
        component.GetLabel(label);
        labels.push_back(label);
    }
    EXPECT_EQ(labels, (Names{"1", "2", "1"}));
}

TEST_F(CatalogueTest, PlacingIsRefusedInMeterAndFrontPanelWindows) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor}));
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int kind : {KX_KIND_METER, KX_KIND_FRONT_PANEL}) {
        SCOPED_TRACE(kind);
        View().SetWindowKind(kind);
        Frame().SetInteractionMode(KX_MODE_PAN);
        Catalogue().OnPlaceComponent(App(), kMotorCommand);
        EXPECT_EQ(Frame().GetMode(), KX_MODE_SELECT);
        EXPECT_TRUE(OnBench().empty());
        EXPECT_EQ(Document().GetOperationFlags(), 0);
    }
    View().SetWindowKind(KX_KIND_CLOSE_UP);
    Catalogue().OnPlaceComponent(App(), kMotorCommand);
    EXPECT_EQ(OnBench(), Names{kMotor});
}

TEST_F(CatalogueTest, AComponentThatCannotBeCreatedIsNotPlaced) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor}));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(pf::RegDeleteTree(HKEY_CLASSES_ROOT, kMotor));
    Catalogue().OnPlaceComponent(App(), kMotorCommand);
    Catalogue().OnPlaceComponent(App(), 41234);
    EXPECT_TRUE(OnBench().empty());
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(CatalogueTest, APlacingTheDocumentCannotTakeLeavesNothingFollowingTheMouse) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor}));
    ASSERT_NO_FATAL_FAILURE(Start());
    m_calculatorFails = true;
    Catalogue().OnPlaceComponent(App(), kMotorCommand);
    m_calculatorFails = false;
    EXPECT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(Document().GetOperationFlags(), 0);
    EXPECT_EQ(Document().GetSelection().GetUnknown(), nullptr);
}

TEST_F(CatalogueTest, TheInstrumentCommandStartsTheProgramOnceAndThenBringsItForward) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kMeter}));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_FALSE(IsObjectActive(kMeter));

    ASSERT_TRUE(Frame().OnCommand(kMeterCommand));
    ASSERT_TRUE(IsObjectActive(kMeter));
    EXPECT_EQ(Activations(kMeter), 0);
    KxCoObject running(kMeter, 1);
    KxCOMObject shown(running.Get());
    const std::string letter = std::to_string(static_cast<int>(App().GetLanguageLetter()));
    EXPECT_EQ(CallLog(shown), "SetLanguage " + letter + "\n");

    ASSERT_TRUE(Frame().OnCommand(kMeterCommand));
    EXPECT_EQ(Activations(kMeter), 1);
    // One Close withdraws the one registration: no second program was shown.
    KxIInstrument(running).Get()->Close();
    EXPECT_FALSE(IsObjectActive(kMeter));

    // An entry whose object does not answer IInstrument is neither shown nor activated.
    Catalogue().OnInstrumentCommand(App(), kMotorCommand);
    EXPECT_FALSE(IsObjectActive(kMotor));
}

TEST_F(CatalogueTest, ALanguageChangeBuildsTheMenusButtonsAndTreeAgain) {
    ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit, kBench}));
    ASSERT_NO_FATAL_FAILURE(Start());
    App().ChangeLanguage('0');

    QMenu* menuBar = App().GetAppMenu().GetMenu();
    EXPECT_EQ(Texts(menuBar),
              (Names{"&File>", "&Edit>", "&View>", "E&quipment>", "&Tools>", "&Window>", "&Help>"}));
    EXPECT_EQ(Texts(Catalogue().GetEquipmentMenu(App())), (Names{"&Bench>", "&Hydraulics>"}));
    EXPECT_EQ(Texts(Popup(menuBar, "&View")).front(), "Equipment &List Bar");
    EXPECT_EQ(Document().GetDefaultMenu(), menuBar);
    EXPECT_EQ(CommandIds(Frame().FindToolBarByTitle("Hydraulics")),
              (std::vector<UINT>{kPowerUnitCommand, kMotorCommand}));
    // The tree was filled anew: two folders, and the motor's one leaf among the new items.
    KxComponentsListTree& tree = *Bar()->GetTree();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    ASSERT_EQ(Entry(kMotor)->treeItems.size(), 1u);
    const QTreeWidgetItem* leaf = Entry(kMotor)->treeItems.front();
    EXPECT_EQ(leaf->text(0).toStdString(), "Test Motor");
    EXPECT_EQ(leaf->parent(), tree.topLevelItem(1));
}

} // namespace
} // namespace cattest
