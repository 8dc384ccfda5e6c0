#include "framework/app/KxSmallWindow.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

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

// The object name that marks a window's filter: a window made small twice gets one.
constexpr char kUnusedKeysName[] = "kxUnusedKeys";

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
