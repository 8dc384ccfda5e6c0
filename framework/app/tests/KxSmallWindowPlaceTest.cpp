// Where small windows open: down the right side of the work area where no piece on the bench shows
// nor a window, else the place nearest it that covers neither, else a column further left on no
// window; a cascade where no place is free.
#include "framework/app/KxSmallWindowPlace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KxSmallWindowPlace, WindowsStackDownTheRightSideThenLeftAndCascadeWhenFull) {
    const QRect area(0, 100, 1000, 600); // below a menu bar and tool bars 100 pixels high
    const QSize size(200, 250);
    struct Case {
        const char* name;
        std::vector<QRect> taken;
        QPoint expected;
    };
    const Case cases[] = {
        {"nothing shown", {}, {800, 100}},
        {"one at the top right", {QRect(800, 100, 200, 250)}, {800, 350}},
        {"a smaller one there", {QRect(850, 100, 150, 80)}, {800, 180}},
        {"the right column full", {QRect(800, 100, 200, 250), QRect(800, 350, 200, 250)}, {600, 100}},
        {"another window over the area's top",
         {QRect(700, 0, 400, 120), QRect(800, 350, 200, 300)},
         {600, 120}},
        {"every place taken", {QRect(0, 100, 1000, 600), QRect(0, 0, 10, 10)}, {752, 148}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = KxSmallWindowPlace(area, size, c.taken);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(area.contains(QRect(at, size))) << "out of the work area";
    }
}

// A window goes where it covers no piece, the place nearest the right side first, then from the top;
// only where every such place is taken does it go over pieces, on no window.
TEST(KxSmallWindowPlace, AWindowCoversNoPieceWhereItCan) {
    const QRect area(0, 100, 1000, 600);
    const QSize size(200, 250);
    const std::vector<QRect> column = {QRect(800, 100, 200, 250), QRect(800, 350, 200, 250)};
    struct Case {
        const char* name;
        std::vector<QRect> taken;
        std::vector<QRect> pieces;
        QPoint expected;
    };
    const Case cases[] = {
        {"a piece at the right column's top", {}, {QRect(850, 150, 100, 100)}, {800, 250}},
        {"pieces down the right column",
         {},
         {QRect(850, 150, 100, 100), QRect(900, 450, 50, 100)},
         {700, 250}},
        {"a piece at the next column's top", column, {QRect(650, 150, 100, 100)}, {600, 250}},
        {"a piece down the next column", column, {QRect(550, 100, 100, 600)}, {350, 100}},
        {"pieces everywhere", column, {QRect(0, 100, 800, 600)}, {600, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = KxSmallWindowPlace(area, size, c.taken, c.pieces);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(area.contains(QRect(at, size))) << "out of the work area";
    }
}


// The title bars of the windows, with their buttons, are covered at no step: the bench's window over
// the work area's top, a close-up's bar down the right column, a window's frame that fills the area.
TEST(KxSmallWindowPlace, AWindowCoversNoTitleBar) {
    const QRect area(0, 100, 1000, 600);
    const QSize size(200, 250);
    const QRect benchBar(0, 100, 1000, 26);
    struct Case {
        const char* name;
        std::vector<QRect> taken;
        std::vector<QRect> pieces;
        std::vector<QRect> bars;
        QPoint expected;
    };
    const Case cases[] = {
        {"the bench window's bar at the top", {}, {}, {benchBar}, {800, 126}},
        {"and a close-up's bar in the right column", {}, {}, {benchBar, QRect(700, 300, 300, 26)}, {800, 326}},
        {"a piece under the bar", {}, {QRect(850, 130, 50, 50)}, {benchBar}, {800, 180}},
        {"every place taken but the bars",
         {QRect(0, 100, 1000, 600), QRect(0, 0, 10, 10)},
         {},
         {QRect(600, 140, 400, 26)},
         {800, 166}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = KxSmallWindowPlace(area, size, c.taken, c.pieces, c.bars);
        EXPECT_EQ(at, c.expected);
        for (const QRect& bar : c.bars)
            EXPECT_FALSE(QRect(at, size).intersects(bar)) << "over a title bar";
        EXPECT_TRUE(area.contains(QRect(at, size))) << "out of the work area";
    }
}

} // namespace
