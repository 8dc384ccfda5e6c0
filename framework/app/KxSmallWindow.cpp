#include "framework/app/KxSmallWindow.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Hands the main window the keys that reach a small window unused. It sees a key once the widget
// that had it and its parents have ignored it: a field keeps what it takes (typing, Backspace, its
// own Ctrl+Z), and the window its own keys (a dialog's Escape and F1) before the main window is asked.
class UnusedKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != parent()) return false;
        auto& key = static_cast<QKeyEvent&>(*event);
        // The window's own handling, which the filter would otherwise come before.
        watched->event(event);
        QWidget* main = KxGetMainWnd();
        // A modal window shuts the main window off, and its keys with it.
        if (key.isAccepted() || !main || QApplication::activeModalWidget()) return true;
        KxUnusedKeyEvent unused(key);
        QCoreApplication::sendEvent(main, &unused);
        key.setAccepted(unused.isAccepted());
        return true;
    }
};

// On a window not framed yet: the frame size it is to have (KxSetFrameSize).
constexpr char kFrameSize[] = "KxFrameSize";

// The object name that marks a window's filter: a window made small twice gets one.
constexpr char kUnusedKeysName[] = "kxUnusedKeys";

// Keeps a small window's frame where it was placed. A place (a first place, a stored placement) is
// where the window's frame goes, as the program's windows report their places; a window made before
// it first shows has no frame yet, and a window manager would put the window itself there and its
// frame above and left of it, so that each save and reopening moved it by a title bar. Shown for
// the first time, the window goes as far in as the main window's frame puts the main window, and once
// the window manager has framed it, where its frame lands at the place. Without a window manager
// there is no frame, and nothing moves.
class FramePlace : public QObject {
public:
    explicit FramePlace(QWidget& window) : QObject(&window), m_window(window) {
        window.installEventFilter(this);
        // Framed once the window manager has mapped it: its first exposure.
        if (QWindow* handle = window.windowHandle()) handle->installEventFilter(this);
    }

    // A place given while the window waits for its frame replaces the one it showed at (a window that
    // shows as it is made and is placed after); the frame, once known, is kept whole in the area.
    void Place(const QPoint& place, const QRect& area) {
        m_area = area;
        if (m_placed) {
            m_placed = place;
            const QWidget* main = KxGetMainWnd();
            const QPoint inside = main && main != &m_window && Framed(*main)
                                      ? main->geometry().topLeft() - main->frameGeometry().topLeft()
                                      : QPoint();
            m_window.move(place + inside);
            return;
        }
        m_window.move(place);
        if (Framed(m_window)) KeepInArea(place);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show && !m_placed && !Framed(m_window)) {
            m_placed = m_window.pos();
            const QWidget* main = KxGetMainWnd();
            if (main && main != &m_window && Framed(*main))
                m_window.move(*m_placed + (main->geometry().topLeft() - main->frameGeometry().topLeft()));
        } else if (watched == &m_window && event->type() == QEvent::Hide) {
            // A window hidden before it was framed is placed anew when it shows again.
            m_placed.reset();
        } else if (m_placed && watched == m_window.windowHandle() && event->type() == QEvent::Expose &&
                   m_window.windowHandle()->isExposed()) {
            const QPoint placed = *m_placed;
            m_placed.reset();
            const QVariant frame = m_window.property(kFrameSize);
            m_window.setProperty(kFrameSize, QVariant());
            if (!Framed(m_window)) return false;
            if (m_window.pos() != placed) m_window.move(placed);
            if (frame.isValid()) {
                const QSize size = frame.toSize() - (m_window.frameGeometry().size() - m_window.size());
                if (m_window.size() != size) m_window.resize(size);
            }
            KeepInArea(placed);
        }
        return false;
    }

private:
    static bool Framed(const QWidget& window) { return window.frameGeometry() != window.geometry(); }

    // Moves the frame placed there by as little as brings it whole into the area given with the place.
    void KeepInArea(const QPoint& placed) {
        if (!m_area) return;
        const QRect area = *m_area;
        m_area.reset();
        const QSize frame = m_window.frameGeometry().size();
        QPoint inside = placed;
        inside.setX(std::max(std::min(inside.x(), area.right() + 1 - frame.width()), area.left()));
        inside.setY(std::max(std::min(inside.y(), area.bottom() + 1 - frame.height()), area.top()));
        if (inside != placed) m_window.move(inside);
    }

    QWidget& m_window;
    std::optional<QPoint> m_placed;
    std::optional<QRect> m_area;
};

constexpr char kFramePlaceName[] = "kxFramePlace";

} // namespace

void KxBenchChanged() {
    QWidget* main = KxGetMainWnd();
    if (!main) return;
    KxBenchChangedEvent changed;
    QCoreApplication::sendEvent(main, &changed);
}

void KxMakeSmallWindow(QWidget& window) {
    QWidget* main = KxGetMainWnd();
    if (!window.isWindow() || !main || main == &window) return;
    if (window.windowType() != Qt::Tool)
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    // Both need their native windows for the hint; a window made before the main window first shows
    // (a bench read at the start) would otherwise have none.
    main->winId();
    window.winId();
    window.windowHandle()->setTransientParent(main->windowHandle());
    if (!window.findChild<QObject*>(kUnusedKeysName, Qt::FindDirectChildrenOnly)) {
        auto* keys = new UnusedKeys(&window);
        keys->setObjectName(kUnusedKeysName);
        window.installEventFilter(keys);
    }
    if (!window.findChild<QObject*>(kFramePlaceName, Qt::FindDirectChildrenOnly)) {
        auto* place = new FramePlace(window);
        place->setObjectName(kFramePlaceName);
    }
}

bool KxIsSmallWindow(const QWidget& window) {
    const QWidget* main = KxGetMainWnd();
    const QWindow* handle = window.windowHandle();
    return main && &window != main && window.isWindow() && handle && main->windowHandle() &&
           handle->transientParent() == main->windowHandle() && window.windowType() == Qt::Tool;
}

void KxRaiseSmallWindows() {
    QWidget* active = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !KxIsSmallWindow(*window)) continue;
        if (window->isActiveWindow())
            active = window;
        else
            window->raise();
    }
    if (active) active->raise();
}

void KxSetFrameSize(QWidget& window, const QSize& frame) {
    const QSize extra = window.frameGeometry().size() - window.size();
    window.setProperty(kFrameSize, extra.isEmpty() ? QVariant(frame) : QVariant());
    window.resize(frame - extra);
}

void KxPlaceSmallWindow(QWidget& window, const QPoint& place, const QRect& area) {
    if (auto* framePlace = dynamic_cast<FramePlace*>(
            window.findChild<QObject*>(kFramePlaceName, Qt::FindDirectChildrenOnly)))
        framePlace->Place(place, area);
    else
        window.move(place);
}

void KxBringForward(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}
