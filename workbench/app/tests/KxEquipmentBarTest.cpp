// The equipment bar in the started program: where it stands and how large, its size kept per user,
// the tree of the Equipment menu, clicks that place equipment or refuse to, and the light grey of
// the entries that cannot be placed at the moment.
#include "workbench/program/KxEquipmentBar.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxRegKey.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/tests/CatalogueTestSupport.h"

#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace cattest {
namespace {

constexpr char kSizeKey[] = "Software\\Quandrel\\Quor\\ELBDim";

// The stored value, -1 when it cannot be read.
int StoredSize(const char* name) {
    KxRegKey key;
    int value = -1;
    if (!key.Open(HKEY_CURRENT_USER, kSizeKey, KEY_READ) || !key.ReadBinaryInteger(value, name)) return -1;
    return value;
}

void StoreSize(int width, int height) {
    KxRegKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, kSizeKey));
    key.SetDWordValue(&width, "ELBWidth");
    key.SetDWordValue(&height, "ELBHeight");
}

// The pixels of the item's row that are darker than the light grey of an unavailable entry.
int DarkPixels(KxComponentsListTree& tree, QTreeWidgetItem* item) {
    const QImage image = tree.viewport()->grab().toImage();
    const QRect row = tree.visualItemRect(item);
    int dark = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

class EquipmentBarTest : public CatalogueTest {
protected:
    // The program with the motor, the power unit and the single-instance bench; the tree shown open.
    void StartWithEquipment() {
        ASSERT_NO_FATAL_FAILURE(Register({kMotor, kPowerUnit, kBench}));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NE(Bar(), nullptr);
        Tree().expandAll();
        // The frame's command-state update reaches the tree when the machine gets to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tree().isEnabled(); }, quortest::kWaitMs));
    }

    KxComponentsListTree& Tree() { return *Bar()->GetTree(); }
    QTreeWidgetItem* Leaf(const char* progId) { return Entry(progId)->treeItems.at(0); }

    void Click(QTreeWidgetItem* item) {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualItemRect(item).center());
    }

    // What a drop does to the document's state: the component stays, nothing follows the mouse.
    void Drop() {
        Document().SetOperationFlags(0);
        Document().SetSelectedComponent(KxCOMObject());
        Bar()->UpdateTreeState();
    }
};

// A first start docks the bar beside the bench, as wide as its default size: floating, it stood over
// the bench's left side. Floated, it takes its whole size; docked again, its width, not the few pixels
// the dock had for a tree area that asks for no size of its own.
TEST_F(EquipmentBarTest, AFirstStartDocksTheBarBesideTheBenchWithTheDefaultSizeAndStoresIt) {
    ASSERT_EQ(StoredSize("ELBWidth"), -1);
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    KxComponentsListDlg& bar = *Bar();
    EXPECT_FALSE(bar.isFloating());
    EXPECT_EQ(Frame().dockWidgetArea(&bar), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.windowTitle().toStdString(), "Equipment List");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.widget()->width() == 195; }, quortest::kWaitMs))
        << bar.widget()->width();
    EXPECT_EQ(Tree().width(), 188);
    EXPECT_EQ(StoredSize("ELBWidth"), 195);
    EXPECT_EQ(StoredSize("ELBHeight"), 250);
    bar.setFloating(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.widget()->size() == QSize(195, 250); }, quortest::kWaitMs))
        << bar.widget()->width() << " x " << bar.widget()->height();
    EXPECT_EQ(Tree().geometry(), QRect(1, 1, 188, 243));
    bar.setFloating(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.widget()->width() == 195; }, quortest::kWaitMs))
        << bar.widget()->width();
    // The View item shows and hides it.
    Frame().OnCommand(ID_VIEW_EQUIPMENT_BAR);
    EXPECT_FALSE(bar.isVisible());
    Frame().OnCommand(ID_VIEW_EQUIPMENT_BAR);
    EXPECT_TRUE(bar.isVisible());
}

TEST_F(EquipmentBarTest, TheStoredSizeComesBackAndANewSizeIsStoredWhenTheProgramEnds) {
    StoreSize(300, 400);
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar()->widget()->width() == 300; }, quortest::kWaitMs))
        << "docked";
    Bar()->setFloating(true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Bar()->widget()->size() == QSize(300, 400); }, quortest::kWaitMs));
    EXPECT_EQ(Tree().size(), QSize(293, 393));

    // The user drags the floating bar larger.
    Bar()->resize(Bar()->size() + QSize(20, 30));
    EXPECT_EQ(Bar()->GetWidth(), 320);
    EXPECT_EQ(Bar()->GetHeight(), 430);
    EXPECT_EQ(Tree().size(), QSize(313, 423));
    // The bar goes with the main frame, before the catalogue.
    DestroyFrame();
    EXPECT_EQ(Catalogue().GetEquipmentBar(), nullptr);
    EXPECT_EQ(StoredSize("ELBWidth"), 320);
    EXPECT_EQ(StoredSize("ELBHeight"), 430);
}

TEST_F(EquipmentBarTest, AnEmptyCatalogueMakesNoBarAndNoViewItem) {
    AddUnworkableEntry("KxNowhere");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Catalogue().GetEquipmentBar(), nullptr);
    EXPECT_EQ(Catalogue().GetEquipmentMenu(App()), nullptr);
    EXPECT_EQ(KxMenu::GetMenuState(App().GetAppMenu().GetMenu(), ID_VIEW_EQUIPMENT_BAR), 0xFFFFFFFFu);
}

TEST_F(EquipmentBarTest, TheTreeMirrorsTheEquipmentMenuAndAFolderCannotStaySelected) {
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    KxComponentsListTree& tree = Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* bench = tree.topLevelItem(0);
    QTreeWidgetItem* hydraulics = tree.topLevelItem(1);
    EXPECT_EQ(bench->text(0).toStdString(), "Bench");
    EXPECT_EQ(hydraulics->text(0).toStdString(), "Hydraulics");
    ASSERT_EQ(hydraulics->childCount(), 2);
    EXPECT_EQ(hydraulics->child(0)->text(0).toStdString(), "Power Unit - H414");
    EXPECT_EQ(hydraulics->child(1), Leaf(kMotor));
    EXPECT_EQ(Leaf(kBench)->parent(), bench);
    EXPECT_EQ(tree.EntryOf(hydraulics), nullptr);
    EXPECT_EQ(tree.EntryOf(Leaf(kMotor)), Entry(kMotor));

    hydraulics->setSelected(true);
    EXPECT_TRUE(tree.selectedItems().isEmpty());
    Leaf(kMotor)->setSelected(true);
    EXPECT_EQ(tree.selectedItems().size(), 1);
}

TEST_F(EquipmentBarTest, AClickOnALeafPlacesItsEquipmentAndTheTreeWaitsForTheDrop) {
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    ASSERT_TRUE(Tree().isEnabled());
    Click(Leaf(kMotor));
    ASSERT_EQ(OnBench(), std::vector<std::string>{kMotor});
    EXPECT_EQ(Document().GetOperationFlags(), kOpPlacing);
    EXPECT_TRUE(Tree().selectedItems().isEmpty());
    EXPECT_FALSE(Tree().isEnabled());
    EXPECT_TRUE(View().hasFocus());
    // While the component follows the mouse the frame keeps the tree disabled.
    Bar()->UpdateTreeState();
    EXPECT_FALSE(Tree().isEnabled());
    Drop();
    EXPECT_TRUE(Tree().isEnabled());

    // A folder places nothing.
    Click(Tree().topLevelItem(1));
    EXPECT_EQ(OnBench().size(), 1u);
}

TEST_F(EquipmentBarTest, ASingleInstanceTypeOnTheBenchIsGreyAndItsClickPlacesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    Tree().setCurrentItem(nullptr);
    ASSERT_GT(DarkPixels(Tree(), Leaf(kBench)), 0);

    Click(Leaf(kBench));
    ASSERT_EQ(OnBench(), std::vector<std::string>{kBench});
    EXPECT_FALSE(Entry(kBench)->available);
    Drop();
    Tree().setCurrentItem(nullptr);
    EXPECT_EQ(DarkPixels(Tree(), Leaf(kBench)), 0);
    EXPECT_GT(DarkPixels(Tree(), Leaf(kMotor)), 0);

    // Clicked again: nothing placed, and the item stays selected.
    Click(Leaf(kBench));
    EXPECT_EQ(OnBench().size(), 1u);
    EXPECT_TRUE(Leaf(kBench)->isSelected());

    // Deleted from the bench, the type is available again.
    Document().SetSelectedComponent(Document().GetComponents().front());
    Document().DeleteSelection();
    EXPECT_TRUE(OnBench().empty());
    EXPECT_TRUE(Entry(kBench)->available);
    Tree().clearSelection();
    Tree().setCurrentItem(nullptr);
    EXPECT_GT(DarkPixels(Tree(), Leaf(kBench)), 0);
    // A type of several instances is never marked.
    Catalogue().MarkCatalogueEntry(kMotor, 0);
    EXPECT_TRUE(Entry(kMotor)->available);
}

TEST_F(EquipmentBarTest, ClicksPlaceNothingInMeterAndFrontPanelWindowsOrWhileAnActionRuns) {
    ASSERT_NO_FATAL_FAILURE(StartWithEquipment());
    for (int kind : {KX_KIND_METER, KX_KIND_FRONT_PANEL}) {
        SCOPED_TRACE(kind);
        View().SetWindowKind(kind);
        Bar()->UpdateTreeState();
        EXPECT_FALSE(Tree().isEnabled());
        EXPECT_TRUE(Catalogue().OnTreeItemClicked(Leaf(kMotor)));
        EXPECT_TRUE(OnBench().empty());
    }
    View().SetWindowKind(KX_KIND_WORKBENCH);
    Document().SetOperationFlags(kOpDragging);
    EXPECT_TRUE(Catalogue().OnTreeItemClicked(Leaf(kMotor)));
    EXPECT_TRUE(OnBench().empty());
}

} // namespace
} // namespace cattest
