// The colour list on Qt's offscreen platform: the entry a palette index selects, and the drawing of
// an entry.
#include "framework/lines/KxColorCombo.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace {

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("framework_lines_combo_test"));

TEST(KxColorComboTest, ThePaletteIndexSelectsItsEntry) {
    // "37" gives 37 - 30 = 7. "44" and "29" lie outside the palette range and are taken as entry
    // numbers, which the 14 entries don't have, so nothing is selected. "x" holds no number and
    // ends at entry 0.
    struct Case {
        const char* text;
        int entry;
    };
    // Palette colours 30 to 43 are the entries; any other value names an entry itself.
    const Case cases[] = {{"37", 7}, {"30", 0}, {"43", 13}, {"5", 5}, {"44", -1}, {"29", -1}, {"x", 0}};
    for (const Case& c : cases) {
        KxColorCombo list;
        QComboBox combo;
        // The text is set before the control is attached, so attaching has to fill the list and
        // also make the selection.
        list.SetColorText(c.text);
        list.SubclassControl(&combo);
        EXPECT_EQ(combo.count(), KxColorCombo::kEntryCount);
        EXPECT_EQ(list.GetSelectedIndex(), c.entry) << c.text;
        EXPECT_EQ(list.GetMode(), 1);
    }
    // Entry colours keep red in the lowest byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(KxColorCombo().GetEntryColor(7), 0x0000FFu) << "red";
}

TEST(KxColorComboTest, TheSelectionFollowsTheUser) {
    KxColorCombo list;
    QComboBox combo;
    // "31" starts the list at entry 1, so the 12 expected below can only come from the change made
    // in the combo box.
    list.SetColorText("31");
    list.SubclassControl(&combo);
    combo.setCurrentIndex(12);
    EXPECT_EQ(list.GetSelectedIndex(), 12);
}

TEST(KxColorComboTest, AListThatOutlivesItsColourListDrawsPlainItemsAgain) {
    QComboBox combo;
    {
        // The inner scope destroys the colour list while the combo box lives on, which must not be
        // left with a delegate that is gone.
        KxColorCombo list;
        list.SubclassControl(&combo);
        EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(combo.itemDelegate()), nullptr);
    }
    EXPECT_NE(qobject_cast<QStyledItemDelegate*>(combo.itemDelegate()), nullptr);
}

class KxColorComboDrawTest : public ::testing::Test {
protected:
    // Paints one entry on a 40 x 20 image filled with dark grey (128, 128, 128), so pixels that
    // DrawItem leaves alone can be recognised. The list is never attached to a combo box; drawing
    // works without one.
    QImage Draw(int item, bool selected) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        m_list.DrawItem(painter, QRect(0, 0, 40, 20), item, selected);
        // Painting must end before the image is returned, as the painter still refers to it.
        painter.end();
        return image;
    }

    KxColorCombo m_list;
};

// From the edge inwards: the frame at pixel 0, the untouched margin at 1, the swatch from 2.
TEST_F(KxColorComboDrawTest, AnEntryIsASwatchInsideABlackFrame) {
    const QImage image = Draw(7, false);
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 0, 0)) << "red, from 0x0000FF";
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0)) << "the swatch's corner";
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(39, 19), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 10), qRgb(128, 128, 128)) << "the margin is left as it was";
}

TEST_F(KxColorComboDrawTest, TheSelectedEntryCarriesAFocusRectangle) {
    const QImage plain = Draw(10, false);
    const QImage selected = Draw(10, true);
    int marked = 0;
    // Row 2 is the swatch's top row, from x = 2 to 37. One differing pixel is enough, so the test
    // doesn't depend on the pattern in which the style draws the focus rectangle.
    for (int x = 2; x < 38; ++x)
        marked += selected.pixel(x, 2) != plain.pixel(x, 2) ? 1 : 0;
    EXPECT_GT(marked, 0);
    EXPECT_EQ(selected.pixel(20, 10), qRgb(0, 0, 255)) << "blue, from 0xFF0000";
}

TEST_F(KxColorComboDrawTest, AnItemOutsideTheEntriesIsTheFrameAlone) {
    // The nearest values on either side of the valid entries 0 to 13. Both are drawn as selected,
    // and the centre must still keep the background.
    for (int item : {-1, 14}) {
        const QImage image = Draw(item, true);
        EXPECT_EQ(image.pixel(20, 10), qRgb(128, 128, 128)) << item;
        EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)) << item;
    }
}

} // namespace
