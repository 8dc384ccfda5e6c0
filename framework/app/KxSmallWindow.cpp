#include "framework/app/KxSmallWindow.h"

#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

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
