#include "workbench/views/KxCascade.h"

#include "workbench/views/tests/ViewsTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

namespace {

// Many 3-D windows, one maximised and one minimised: the others stack from the corner, the topmost
// in front, a title bar apart and as large as the area allows from there; a stack ends before a
// window would have less than two thirds of the area, and the next starts at the corner again. The
// minimised window keeps its place in the bottom row, which stays in sight.
TEST(KxCascadeTest, WindowsStackFromTheCornerAndKeepTwoThirdsOfTheArea) {
    QMdiArea area;
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < 14; ++i) {
        QMdiSubWindow* window = area.addSubWindow(new SceneView);
        window->setGeometry(5 * i, 5 * i, 120, 90);
        windows.push_back(window);
    }
    ShowAndWait(area, 400, 300);
    QMdiSubWindow* minimised = windows[3];
    minimised->showMinimized();
    const QRect minimisedPlace = minimised->geometry();
    windows[5]->showMaximized();
    area.setActiveSubWindow(windows[5]);

    KxCascadeWindows(area);
    EXPECT_TRUE(minimised->isMinimized());
    EXPECT_EQ(minimised->geometry(), minimisedPlace);
    std::vector<QMdiSubWindow*> stacked;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (window != minimised) stacked.push_back(window);
    ASSERT_EQ(stacked.size(), 13u);
    EXPECT_EQ(stacked.back(), windows[5]);
    EXPECT_FALSE(windows[5]->isMaximized());
    QRect client = area.viewport()->rect();
    ASSERT_EQ(minimisedPlace.bottom(), client.bottom())
        << "the area keeps its minimised windows at the bottom";
    client.setBottom(minimisedPlace.top() - 1);
    const int step = stacked[0]->widget()->y();
    ASSERT_GT(step, 0);
    int restarts = 0;
    for (size_t i = 0; i < stacked.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i) + " from the bottom");
        const QRect place = stacked[i]->geometry();
        EXPECT_EQ(place.bottomRight(), client.bottomRight());
        EXPECT_GE(place.width() * 3, client.width() * 2);
        EXPECT_GE(place.height() * 3, client.height() * 2);
        EXPECT_FALSE(place.intersects(minimisedPlace));
        const QPoint offset = place.topLeft() - client.topLeft();
        EXPECT_EQ(offset.x(), offset.y());
        EXPECT_EQ(offset.y() % step, 0);
        if (i == 0 || offset.y() == 0) {
            EXPECT_EQ(offset, QPoint());
            ++restarts;
        } else {
            EXPECT_EQ(place.topLeft() - stacked[i - 1]->geometry().topLeft(), QPoint(step, step));
        }
    }
    EXPECT_GT(restarts, 1) << "thirteen windows title bars apart do not fit in one stack of 300 pixels";
}

} // namespace
