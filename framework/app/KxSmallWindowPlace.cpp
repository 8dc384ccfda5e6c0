#include "framework/app/KxSmallWindowPlace.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// How far each window of a cascade lies from the one before, pixels.
constexpr int kCascadeStep = 24;

// The taken rectangle that covers the place, or null.
const QRect* Covering(const QRect& place, const std::vector<QRect>& taken) {
    for (const QRect& rect : taken)
        if (rect.intersects(place)) return &rect;
    return nullptr;
}

QRect WorkArea(const QWidget& window) {
    const QWidget* main = KxGetMainWnd();
    QScreen* screen = main ? main->screen() : window.screen();
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const auto* frame = qobject_cast<const QMainWindow*>(main);
    const QWidget* work = frame && frame->centralWidget() ? frame->centralWidget() : main;
    if (!work || work == &window || !work->isVisible()) return desk;
    const QRect area(work->mapToGlobal(QPoint(0, 0)), work->size());
    return area.intersected(desk).isEmpty() ? desk : area.intersected(desk);
}

} // namespace

QPoint KxSmallWindowPlace(const QRect& area, const QSize& size, const std::vector<QRect>& taken) {
    const int width = std::max(size.width(), 1), height = std::max(size.height(), 1);
    for (int x = area.right() + 1 - width; x >= area.left(); x -= width) {
        int y = area.top();
        while (y + height <= area.bottom() + 1) {
            const QRect place(QPoint(x, y), QSize(width, height));
            const QRect* covering = Covering(place, taken);
            if (!covering) return place.topLeft();
            y = covering->bottom() + 1;
        }
    }
    const int step = kCascadeStep * static_cast<int>(taken.size());
    const int x = std::max(area.left(), area.right() + 1 - width - step);
    const int y = std::min(std::max(area.top(), area.bottom() + 1 - height), area.top() + step);
    return QPoint(x, y);
}

QPoint KxSmallWindowPlace(const QWidget& window) {
    std::vector<QRect> taken;
    const QWidget* main = KxGetMainWnd();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || other == main || !other->isVisible()) continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
        taken.push_back(other->frameGeometry());
    }
    // A window not yet shown has no frame: it will take one like the main window's.
    QSize size = window.frameGeometry().size();
    if (size == window.size() && main && main != &window) size += main->frameGeometry().size() - main->size();
    return KxSmallWindowPlace(WorkArea(window), size, taken);
}
