// Menus built from menu resources, and the look the owner-drawn menu's setters give its items.
#include "AppTestSupport.h"
#include "app_test_ids.h"
#include "framework/app/KxCustomMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

using apptest::AppTest;

class KxMenuTest : public AppTest {};

// MF_STRING is the state of an item with nothing set, and 0xFFFFFFFF the answer for an id that no
// item holds, here 4242. SetCommandId then gives the second top entry the id 5000, so that
// GetMenuState can find a popup by id and report MF_POPUP.
TEST_F(KxMenuTest, AMenuResourceBecomesActionsWithTheirIdsAndStates) {
    KxMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    EXPECT_FALSE(menu.LoadMenu(IDR_MAINFRAME)) << "a menu is held already";
    const QList<QAction*> top = menu.GetMenu()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text().toStdString(), "&File");
    ASSERT_NE(top[0]->menu(), nullptr);
    const QList<QAction*> file = top[0]->menu()->actions();
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(file[0]->text().toStdString(), "&Open...\tCtrl+O");
    EXPECT_EQ(KxMenu::GetCommandId(file[0]), 57601u);
    EXPECT_TRUE(file[1]->isSeparator());

    struct Case {
        UINT id;
        UINT state;
    };
    const Case states[] = {
        {57601, MF_STRING}, {ID_FILE_EXIT, MF_GRAYED}, {ID_VIEW_BAR, MF_CHECKED}, {4242, 0xFFFFFFFF}};
    for (const Case& c : states)
        EXPECT_EQ(menu.GetMenuState(c.id), c.state) << c.id;
    KxMenu::SetCommandId(top[1], 5000);
    EXPECT_EQ(menu.GetMenuState(5000), MF_POPUP);

    KxMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4711));
    EXPECT_EQ(missing.GetMenu(), nullptr);
}

TEST_F(KxMenuTest, TheMenuGoesWithTheObjectUnlessDetached) {
    // A QPointer turns null when its widget is destroyed, so the test can look at the menus after
    // the KxMenu objects have gone without reading a dangling pointer.
    QPointer<QMenu> destroyed;
    QPointer<QMenu> detached;
    {
        KxMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
        destroyed = menu.GetMenu();
    }
    EXPECT_TRUE(destroyed.isNull());
    {
        KxMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
        // Detach hands the menu over: GetMenu is null from here on, the destructor leaves the menu
        // alone, and the test has to delete it.
        detached = menu.Detach();
        EXPECT_EQ(menu.GetMenu(), nullptr);
    }
    ASSERT_FALSE(detached.isNull());
    delete detached.data();
}

TEST_F(KxMenuTest, TheCustomMenuDrawsItsMenuAndPopupsAndLetsGoOfThemUndestroyed) {
    QPointer<QMenu> menu;
    {
        KxCustomMenu custom;
        ASSERT_TRUE(custom.LoadMenu(IDR_MAINFRAME));
        menu = custom.GetMenu();
        // Both the top menu and its popups must carry the custom menu's style; a popup is a widget
        // of its own and is checked separately.
        EXPECT_EQ(menu->style(), custom.GetStyle());
        EXPECT_EQ(menu->actions()[0]->menu()->style(), custom.GetStyle());

        custom.SetBackgroundColor(RGB(10, 200, 30));
        QMenu* file = menu->actions()[0]->menu();
        file->adjustSize();
        const QImage image = file->grab().toImage();
        QAction* open = file->actions()[0];
        EXPECT_EQ(image.pixelColor(file->actionGeometry(open).center() + QPoint(20, 0)), QColor(10, 200, 30));
    }
    // Unlike a plain KxMenu, the custom menu leaves its QMenu alive at its end. QWidget::style
    // answers the application's style for a widget with none of its own, so it may not be null
    // here.
    ASSERT_FALSE(menu.isNull());
    EXPECT_NE(menu->style(), nullptr);
    delete menu.data();
}

struct Look {
    bool selected;
    int flat;
    int frame;
};

// Draws one item of a custom menu into a 100 x 20 image.
QImage Draw(KxCustomMenu& menu, const Look& look, const QString& text = QString()) {
    QImage image(100, 20, QImage::Format_RGB32);
    // No case expects magenta, so a pixel that DrawItem leaves unpainted fails the comparison.
    image.fill(Qt::magenta);
    // Both setters run before every draw, so a menu reused for several cases carries no look over
    // from the one before.
    menu.SetFlatSelection(look.flat);
    menu.SetFrameStyle(look.frame);
    QPainter painter(&image);
    menu.DrawItem(&painter, image.rect(), look.selected, text);
    return image;
}

TEST_F(KxMenuTest, TheSettersDecideHowAnItemIsFilledAndFramed) {
    KxCustomMenu menu;
    const QPalette palette = QApplication::palette("QMenu");
    const QColor background = palette.color(QPalette::Active, QPalette::Button);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    struct Case {
        const char* what;
        Look look;
        QColor fill;
        QColor topLeft;
        QColor bottomRight;
    };
    // Flat selection takes the highlight away, and the frame shows only on a selected item: light
    // at the top left, dark at the bottom right.
    const Case cases[] = {
        {"plain", {false, 0, 0}, background, background, background},
        {"selected", {true, 0, 0}, highlight, highlight, highlight},
        {"selected, flat", {true, 1, 0}, background, background, background},
        {"selected, framed",
         {true, 0, 1},
         highlight,
         palette.color(QPalette::Light),
         palette.color(QPalette::Dark)},
        {"framed", {false, 0, 1}, background, background, background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = Draw(menu, c.look);
        // The middle of the 100 x 20 image shows the fill, and the two opposite corners show the
        // frame's edges.
        EXPECT_EQ(image.pixel(50, 10), c.fill.rgb());
        EXPECT_EQ(image.pixel(0, 0), c.topLeft.rgb());
        EXPECT_EQ(image.pixel(99, 19), c.bottomRight.rgb());
    }
}

TEST_F(KxMenuTest, ANewBackgroundFillsItemsButTheFrameOfAnUnselectedItemKeepsTheOldColour) {
    KxCustomMenu menu;
    const QColor old = QApplication::palette("QMenu").color(QPalette::Active, QPalette::Button);
    menu.SetBackgroundColor(RGB(1, 2, 3));
    const QImage image = Draw(menu, {false, 0, 1});
    EXPECT_EQ(image.pixelColor(50, 10), QColor(1, 2, 3));
    EXPECT_EQ(image.pixel(0, 0), old.rgb());
}

TEST_F(KxMenuTest, TheSelectedTextColourAndTheFontDrawTheText) {
    KxCustomMenu menu;
    QFont font("DejaVu Sans", 12);
    // Without antialiasing the glyph pixels have exactly the text colour; blended edge pixels
    // would not match in the count below.
    font.setStyleStrategy(QFont::NoAntialias);
    menu.SetMenuFont(font);
    menu.SetSelectedTextColor(RGB(250, 0, 0));
    const QImage selected = Draw(menu, {true, 0, 0}, "MMMM");
    const QImage empty = Draw(menu, {true, 0, 0});
    int red = 0;
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x)
            red += selected.pixelColor(x, y) == QColor(250, 0, 0);
    EXPECT_GT(red, 20);
    EXPECT_NE(selected, empty);

    const QFontMetrics metrics(font);
    // The width is 18 pixels plus the average character width for each character: with an average
    // of 7, ten characters give 10 * 7 + 18 = 88, and an empty text gives 18.
    EXPECT_EQ(menu.MeasureItem("").width(), 18);
    EXPECT_EQ(menu.MeasureItem("0123456789").width(), 10 * metrics.averageCharWidth() + 18);
    EXPECT_GE(menu.MeasureItem("x").height(), metrics.height());
}

} // namespace
