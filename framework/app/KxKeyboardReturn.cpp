#include "framework/app/KxKeyboardReturn.h"

#include "framework/app/KxWindow.h"
#include "platform/modulestate.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The application's property that marks the watch as set.
constexpr char kWatchProperty[] = "kxKeyboardReturns";

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window the X server gives the keyboard to: a window, XCB_INPUT_FOCUS_POINTER_ROOT or none.
xcb_window_t KeyboardWindow(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

// Whether the keyboard is with the window, or with a native window inside it (a 3-D view's).
bool HeldBy(const QWidget& window, xcb_window_t focus) {
    for (const QWindow* own : QGuiApplication::allWindows()) {
        // Asked of windows the server has only: winId() would make one.
        if (!own->handle() || own->winId() != focus) continue;
        for (const QWindow* top = own; top; top = top->parent())
            if (top == window.windowHandle()) return true;
        return false;
    }
    return false;
}

// The keyboard to the window, through the server at its own time: the program's last event is older
// than the change that took the keyboard away, and a request at that time would be ignored.
void Give(const QWidget& window, xcb_connection_t* connection) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// A window of a kind that holds the keyboard: neither a pop-up, a tip nor one that refuses it.
bool HoldsKeyboards(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           !(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// Such a window that may take the keyboard now: shown on the server.
bool TakesKeyboard(const QWidget& window) {
    return HoldsKeyboards(window) && window.isVisible() && !window.isMinimized() && window.windowHandle() &&
           window.windowHandle()->handle();
}

class KeyboardReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto& widget = static_cast<QWidget&>(*watched);
        // Hidden by the program (the window system's hides are its own business): the window is gone
        // from the server by the time it answers where the keyboard is.
        if (event->type() == QEvent::Hide && !event->spontaneous() && HoldsKeyboards(widget)) {
            QWidget* parent = widget.parentWidget();
            KxGiveKeyboardBack(parent && parent->window()->isVisible() ? parent->window() : nullptr);
        } else if (event->type() == QEvent::MouseButtonPress) {
            QWidget& window = *widget.window();
            xcb_connection_t* connection = Connection();
            if (connection && TakesKeyboard(window) && !HeldBy(window, KeyboardWindow(connection)))
                Give(window, connection);
        }
        return false;
    }
};

} // namespace

void KxReturnKeyboard() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(application) || AfxGetStaticModuleState() != &pf::MainModule() ||
        application->property(kWatchProperty).toBool())
        return;
    application->setProperty(kWatchProperty, true);
    application->installEventFilter(new KeyboardReturn(application));
}

void KxGiveKeyboardBack(QWidget* window) {
    if (!window) window = KxGetMainWnd();
    xcb_connection_t* connection = Connection();
    if (!window || !connection || !TakesKeyboard(*window)) return;
    const xcb_window_t focus = KeyboardWindow(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root)
        Give(*window, connection);
}
