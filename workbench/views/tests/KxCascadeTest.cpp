#include "workbench/views/KxCascade.h"

#include "workbench/views/tests/ViewsTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

namespace {

struct CascadeCase {
    int windows;
    QSize area;
    bool oneStack;
};

// Windows cascaded in areas of several sizes, the active one maximised first and one more window
// minimised: the others stack from the corner, the active one in front, a title bar apart and all of
// one size, which the deepest fits in the area above the row of minimised windows. Every window
// behind keeps its title bar and its left side clear of those in front of it. A stack ends only
// where one more window would leave less than two thirds of the area, and the next starts at the
// corner again. The minimised window keeps its place in the bottom row.
TEST(KxCascadeTest, WindowsOfOneSizeStackATitleBarApartAndKeepTwoThirdsOfTheArea) {
    const CascadeCase cases[] = {
        {1, {400, 300}, true}, {4, {400, 300}, true}, {13, {400, 300}, false}, {6, {200, 500}, false}};
    for (const CascadeCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.windows) + " windows in " + std::to_string(test.area.width()) + "x" +
                     std::to_string(test.area.height()));
        QMdiArea area;
        std::vector<QMdiSubWindow*> windows;
        for (int i = 0; i <= test.windows; ++i) {
            QMdiSubWindow* window = area.addSubWindow(new SceneView);
            window->setGeometry(5 * i, 5 * i, 120, 90);
            windows.push_back(window);
        }
        ShowAndWait(area, test.area.width(), test.area.height());
        QMdiSubWindow* minimised = windows.back();
        minimised->showMinimized();
        const QRect minimisedPlace = minimised->geometry();
        QMdiSubWindow* active = windows[test.windows / 2];
        active->showMaximized();
        area.setActiveSubWindow(active);

        KxCascadeWindows(area);
        EXPECT_TRUE(minimised->isMinimized());
        EXPECT_EQ(minimised->geometry(), minimisedPlace);
        std::vector<QMdiSubWindow*> stacked;
        for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
            if (window != minimised) stacked.push_back(window);
        ASSERT_EQ(stacked.size(), static_cast<size_t>(test.windows));
        EXPECT_EQ(stacked.back(), active);
        EXPECT_FALSE(active->isMaximized());
        QRect client = area.viewport()->rect();
        ASSERT_EQ(minimisedPlace.bottom(), client.bottom())
            << "the area keeps its minimised windows at the bottom";
        client.setBottom(minimisedPlace.top() - 1);
        const int step = stacked[0]->widget()->y();
        ASSERT_GT(step, 0);
        const QSize size = stacked[0]->size();
        EXPECT_GE(size.width() * 3, client.width() * 2);
        EXPECT_GE(size.height() * 3, client.height() * 2);

        std::vector<std::vector<QRect>> stacks;
        QRect reach;
        for (size_t i = 0; i < stacked.size(); ++i) {
            SCOPED_TRACE("window " + std::to_string(i) + " from the bottom");
            const QRect place = stacked[i]->geometry();
            EXPECT_EQ(place.size(), size);
            EXPECT_TRUE(client.contains(place));
            EXPECT_FALSE(place.intersects(minimisedPlace));
            reach |= place;
            if (place.topLeft() == client.topLeft()) {
                stacks.emplace_back();
            } else {
                ASSERT_FALSE(stacks.empty()) << "the bottom window is not in the corner";
                EXPECT_EQ(place.topLeft() - stacks.back().back().topLeft(), QPoint(step, step));
            }
            stacks.back().push_back(place);
        }
        EXPECT_EQ(reach, client) << "the deepest window does not reach the area's far corner";
        EXPECT_EQ(stacks.size() == 1, test.oneStack);
        for (size_t s = 0; s < stacks.size(); ++s) {
            SCOPED_TRACE("stack " + std::to_string(s));
            const std::vector<QRect>& stack = stacks[s];
            if (s + 1 < stacks.size()) {
                EXPECT_EQ(stack.size(), stacks.front().size());
                EXPECT_TRUE((size.width() - step) * 3 < client.width() * 2 ||
                            (size.height() - step) * 3 < client.height() * 2)
                    << "a new stack began where one more window kept two thirds of the area";
            }
            for (size_t i = 0; i < stack.size(); ++i) {
                const QRect titleBar(stack[i].topLeft(), QSize(size.width(), step));
                const QRect leftSide(stack[i].topLeft(), QSize(step, size.height()));
                for (size_t front = i + 1; front < stack.size(); ++front) {
                    EXPECT_FALSE(stack[front].intersects(titleBar)) << "window " << i << "'s title bar";
                    EXPECT_FALSE(stack[front].intersects(leftSide)) << "window " << i << "'s left side";
                }
            }
        }
    }
}

} // namespace
