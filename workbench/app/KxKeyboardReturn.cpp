#include "workbench/app/KxKeyboardReturn.h"

#include "workbench/app/KxDesktop.h"

#include "framework/app/KxWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The window the X server gives the keyboard to: a window, XCB_INPUT_FOCUS_POINTER_ROOT or none.
xcb_window_t KeyboardWindow(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

// The program's top-level widget whose native window is that one, or holds it (a 3-D view's).
QWidget* OwnWindow(xcb_window_t id) {
    for (const QWindow* own : QGuiApplication::allWindows()) {
        // Asked of windows the server has only: winId() would make one.
        if (!own->handle() || own->winId() != id) continue;
        while (own->parent())
            own = own->parent();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == own) return widget;
        return nullptr;
    }
    return nullptr;
}

// The window a top-level widget belongs to: its parent's, else the one it is transient for.
QWidget* Owner(const QWidget& window) {
    if (const QWidget* parent = window.parentWidget()) return parent->window();
    const QWindow* handle = window.windowHandle();
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    for (QWidget* widget : owner ? QApplication::topLevelWidgets() : QWidgetList())
        if (widget->windowHandle() == owner) return widget;
    return nullptr;
}

// A window of a kind that holds the keyboard (neither a pop-up, a tip nor one that refuses it), shown
// on the server.
bool TakesKeyboard(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           !(window.windowFlags() & Qt::WindowDoesNotAcceptFocus) && window.isVisible() &&
           !window.isMinimized() && window.windowHandle() && window.windowHandle()->handle();
}

// The keyboard to the window, through the server at its own time: the program's last event is older
// than the change that took the keyboard away, and a request at that time would be ignored.
void Give(const QWidget& window, xcb_connection_t* connection) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

class KeyboardReturn : public QObject, public QAbstractNativeEventFilter {
public:
    KeyboardReturn(QObject* parent, xcb_connection_t* connection)
        : QObject(parent), m_connection(connection), m_root(Root(connection)) {
        // The root hears of the keyboard falling to it or to no window; the program's other choices
        // of the root's events stay.
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, m_root), nullptr);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_FOCUS_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }

    xcb_connection_t* ServerConnection() const { return m_connection; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        // The out event has the same fields.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // A pop-up's grab takes keys for a while, not the keyboard.
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        if (focus->event == m_root) {
            if (kind == XCB_FOCUS_IN &&
                (focus->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                 focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || focus->detail == XCB_NOTIFY_DETAIL_NONE))
                Lost();
            return false;
        }
        QWidget* window = OwnWindow(focus->event);
        if (!window) return false;
        if (kind == XCB_FOCUS_IN)
            m_holder = m_last = window;
        else if (focus->detail != XCB_NOTIFY_DETAIL_INFERIOR && m_holder == window)
            m_holder = nullptr;
        return false;
    }

protected:
    // A press on a window that does not hold the keyboard gives it the keyboard, once for the press
    // however far up it goes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto& widget = static_cast<QWidget&>(*watched);
        // A window the program hides (the window system's hides are its own business) may have left
        // the keyboard to the root by the time the server is asked, which Qt's own request for the
        // window it belonged to, at a stale time, does not undo.
        if (event->type() == QEvent::Hide && !event->spontaneous() && widget.isWindow() &&
            widget.windowType() != Qt::Popup && widget.windowType() != Qt::ToolTip) {
            QWidget* owner = Owner(widget);
            KxGiveKeyboardBack(owner && TakesKeyboard(*owner) ? owner : nullptr);
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress) return false;
        QWidget& window = *widget.window();
        const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();
        if (&window == m_holder || (&window == m_pressed && time == m_pressTime) || !TakesKeyboard(window))
            return false;
        m_pressed = &window;
        m_pressTime = time;
        Give(window, m_connection);
        return false;
    }

private:
    // The keyboard fell to the root or to no window: the window that held it last takes it, or the
    // nearest it belonged to that shows, else the main window.
    void Lost() {
        QWidget* heir = m_last;
        while (heir && !TakesKeyboard(*heir))
            heir = Owner(*heir);
        if (!heir) heir = KxGetMainWnd();
        if (heir && TakesKeyboard(*heir)) Give(*heir, m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    // The window that holds the keyboard, as the server last said; the one that held it last.
    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_pressed;
    quint64 m_pressTime = 0;
};

// The watch, once set; none with a window manager.
QPointer<KeyboardReturn> g_watch;

} // namespace

void KxReturnKeyboard() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    xcb_connection_t* connection = Connection();
    if (!application || !connection || g_watch || KxWindowManagerRuns()) return;
    g_watch = new KeyboardReturn(application, connection);
    application->installEventFilter(g_watch);
    application->installNativeEventFilter(g_watch);
}

void KxGiveKeyboardBack(QWidget* window) {
    if (!window) window = KxGetMainWnd();
    if (!g_watch || !window || !TakesKeyboard(*window)) return;
    xcb_connection_t* connection = g_watch->ServerConnection();
    const xcb_window_t focus = KeyboardWindow(connection);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == Root(connection))
        Give(*window, connection);
}
