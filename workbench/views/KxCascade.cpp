/*
 * Arranges the visible, unminimised windows of an MDI area in diagonal stacks of equal-sized
 * windows. A first pass trims the usable rectangle, restores maximised or shaded windows and
 * collects those to place. Geometry is set only afterwards, because the common size depends on the
 * final rectangle and the number of windows.
 */
#include "workbench/views/KxCascade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <vector>

namespace {

// The height of what a window draws above its content: its title bar with the frame's top.
int TitleBarHeight(QMdiSubWindow& window) {
    if (const int top = window.contentsMargins().top(); top > 0) return top;
    QStyleOptionTitleBar option;
    option.initFrom(&window);
    // At least 1, because the caller divides by this height.
    return std::max(1, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &window));
}

} // namespace

void KxCascadeWindows(QMdiArea& area) {
    QRect client = area.viewport()->rect();
    const int middle = client.center().y();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder)) {
        if (!window->isVisible()) continue;
        if (window->isMinimized()) {
            // The row of minimised windows along the bottom stays in sight.
            if (window->y() > middle) client.setBottom(std::min(client.bottom(), window->y() - 1));
            continue;
        }
        if (window->isMaximized() || window->isShaded()) window->showNormal();
        windows.push_back(window);
    }
    if (windows.empty()) return;
    const int step = TitleBarHeight(*windows.front());
    // A 900 by 600 area with a step of 30 gives 600 / 3 / 30 + 1 = 7 windows a stack; ten windows
    // then reach an offset of 180 and measure 720 by 420.
    const auto depth =
        static_cast<size_t>(std::max(1, std::min(client.width(), client.height()) / 3 / step + 1));
    const int deepest = static_cast<int>(std::min(depth, windows.size()) - 1) * step;
    const QSize size(client.width() - deepest, client.height() - deepest);
    for (size_t i = 0; i < windows.size(); ++i) {
        const int offset = static_cast<int>(i % depth) * step;
        windows[i]->setGeometry(QRect(client.topLeft() + QPoint(offset, offset), size));
    }
}
