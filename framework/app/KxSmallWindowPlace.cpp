#include "framework/app/KxSmallWindowPlace.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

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

// The first place from the area's top, at that left edge, that none of the rectangles covers.
std::optional<QPoint> FreeInColumn(const QRect& area, int x, const QSize& size,
                                   const std::vector<QRect>& covers) {
    int y = area.top();
    while (y + size.height() <= area.bottom() + 1) {
        const QRect place(QPoint(x, y), size);
        const QRect* covering = Covering(place, covers);
        if (!covering) return place.topLeft();
        y = covering->bottom() + 1;
    }
    return std::nullopt;
}

// The left edges worth trying for a window of that width, rightmost first: the columns from the
// area's right side and the edges of whatever stands in the way.
std::vector<int> LeftEdges(const QRect& area, int width, const std::vector<QRect>& covers) {
    std::vector<int> edges;
    for (int x = area.right() + 1 - width; x >= area.left(); x -= width)
        edges.push_back(x);
    for (const QRect& rect : covers)
        for (const int x : {rect.left() - width, rect.right() + 1})
            if (x >= area.left() && x + width <= area.right() + 1) edges.push_back(x);
    std::sort(edges.begin(), edges.end(), std::greater<>());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// The strip from a window's frame top to its contents' top (screen coordinates): its title bar and
// buttons; empty for a window without one.
QRect TitleStrip(const QRect& frame, int contentsTop) {
    if (contentsTop <= frame.top()) return {};
    return QRect(frame.left(), frame.top(), frame.width(),
                 std::min(contentsTop, frame.bottom() + 1) - frame.top());
}

// The title bars of the program's windows shown, but the one placed: the top-level ones (as the window
// manager frames them) and the windows inside the main window's work area.
std::vector<QRect> TitleBars(const QWidget& window) {
    std::vector<QRect> bars;
    const auto keep = [&](const QRect& strip) {
        if (!strip.isEmpty()) bars.push_back(strip);
    };
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible()) continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
        keep(TitleStrip(other->frameGeometry(), other->geometry().top()));
        for (const QMdiSubWindow* inner : other->findChildren<QMdiSubWindow*>()) {
            if (inner == &window || !inner->isVisible()) continue;
            const QRect frame(inner->mapToGlobal(QPoint(0, 0)), inner->size());
            // A window shrunk to its title bar is all bar.
            const QWidget* contents = inner->widget();
            const int top = contents && contents->isVisible() ? contents->mapToGlobal(QPoint(0, 0)).y()
                                                              : frame.bottom() + 1;
            keep(TitleStrip(frame, top));
        }
    }
    return bars;
}

} // namespace

QPoint KxSmallWindowPlace(const QRect& area, const QSize& size, const std::vector<QRect>& taken,
                          const std::vector<QRect>& pieces, const std::vector<QRect>& bars) {
    const QSize fixed(std::max(size.width(), 1), std::max(size.height(), 1));
    const int width = fixed.width();
    // The right column comes first among the edges: with no piece in the way, a window goes there.
    std::vector<QRect> covers = taken;
    covers.insert(covers.end(), bars.begin(), bars.end());
    std::vector<QRect> windows = covers;
    covers.insert(covers.end(), pieces.begin(), pieces.end());
    for (const int x : LeftEdges(area, width, covers))
        if (const auto place = FreeInColumn(area, x, fixed, covers)) return *place;
    for (int x = area.right() + 1 - width; x >= area.left(); x -= width)
        if (const auto place = FreeInColumn(area, x, fixed, windows)) return *place;
    const int step = kCascadeStep * static_cast<int>(taken.size());
    const int x = std::max(area.left(), area.right() + 1 - width - step);
    const int y = std::min(std::max(area.top(), area.bottom() + 1 - fixed.height()), area.top() + step);
    if (!Covering(QRect(QPoint(x, y), fixed), bars)) return QPoint(x, y);
    for (const int left : LeftEdges(area, width, bars))
        if (const auto place = FreeInColumn(area, left, fixed, bars)) return *place;
    return QPoint(x, y);
}

namespace {

// The frames of the program's top-level windows shown, but the main window and the one placed.
std::vector<QRect> OtherWindows(const QWidget& window) {
    std::vector<QRect> taken;
    const QWidget* main = KxGetMainWnd();
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || other == main || !other->isVisible()) continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
        taken.push_back(other->frameGeometry());
    }
    return taken;
}

} // namespace

QPoint KxSmallWindowPlace(const QWidget& window) {
    const std::vector<QRect> taken = OtherWindows(window);
    QWidget* main = KxGetMainWnd();
    // A window not yet shown has no frame: it will take one like the main window's.
    QSize size = window.frameGeometry().size();
    if (size == window.size() && main && main != &window) size += main->frameGeometry().size() - main->size();
    KxPieceRectsEvent pieces;
    if (main && main != &window) QCoreApplication::sendEvent(main, &pieces);
    return KxSmallWindowPlace(WorkArea(window), size, taken, pieces.Rects(), TitleBars(window));
}

void KxMoveToFirstPlace(QWidget& window) {
    KxPlaceSmallWindow(window, KxSmallWindowPlace(window), WorkArea(window));
}

QPoint KxInnerWindowPlace(const QRect& area, const QSize& size, const QWidget& placed,
                          const std::vector<QRect>& inner) {
    std::vector<QRect> taken = OtherWindows(placed);
    taken.insert(taken.end(), inner.begin(), inner.end());
    return KxSmallWindowPlace(area, size, taken, {}, TitleBars(placed));
}

void KxMoveSmallWindowsOffTitleBars() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !KxIsSmallWindow(*window)) continue;
        const std::vector<QRect> bars = TitleBars(*window);
        const QRect frame = window->frameGeometry();
        if (std::none_of(bars.begin(), bars.end(), [&](const QRect& bar) { return bar.intersects(frame); }))
            continue;
        window->move(KxSmallWindowPlace(*window));
    }
}
