#include "platform/desktop.h"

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
#include <utility>
#include <vector>

namespace {

// The window a window's property of that name names; none when it names none or the window is gone.
xcb_window_t NamedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = XCB_NONE;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4)
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    std::free(reply);
    return named;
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
    KeyboardReturn(QObject* parent, xcb_connection_t* connection, std::function<QWidget*()> mainWindow)
        : QObject(parent), m_connection(connection), m_root(Root(connection)), m_mainWindow(std::move(mainWindow)) {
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
    QWidget* MainWindow() const { return m_mainWindow ? m_mainWindow() : nullptr; }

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
                 focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || focus->detail == XCB_NOTIFY_DETAIL_NONE)) {
                // Every program that watches hears of the fall: the one whose window it fell from takes
                // the keyboard back; from another program's window, the one whose window is then in
                // front, as the next window is made the active one where a window manager works.
                if (std::exchange(m_fellFromOwn, false))
                    Lost();
                else if (OwnsFrontWindow())
                    LostElsewhere();
            }
            return false;
        }
        QWidget* window = OwnWindow(focus->event);
        if (!window) return false;
        if (kind == XCB_FOCUS_IN) {
            m_holder = window;
            // Most recent first; windows gone drop out.
            std::erase_if(m_held, [window](const QPointer<QWidget>& held) { return !held || held == window; });
            m_held.insert(m_held.begin(), window);
            m_fellFromOwn = false;
        } else if (focus->detail != XCB_NOTIFY_DETAIL_INFERIOR && m_holder == window) {
            m_holder = nullptr;
            // To the window's ancestor, the root: it fell; else another program's window took it.
            m_fellFromOwn =
                focus->detail == XCB_NOTIFY_DETAIL_ANCESTOR || focus->detail == XCB_NOTIFY_DETAIL_VIRTUAL;
        }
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
            pf::GiveKeyboardBack(Heir());
            return false;
        }
        // Only the user's presses, which come from the server: one the program makes itself moves no
        // keyboard, and given the keyboard then would close a pop-up it opens.
        if (event->type() != QEvent::MouseButtonPress || !event->spontaneous()) return false;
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
    // The window that takes the keyboard back: of those that held it, the latest that still shows, as a
    // window manager falls back to the window that had the keyboard before; else the window the latest
    // belonged to, else the main window.
    QWidget* Heir() const {
        for (const QPointer<QWidget>& held : m_held)
            if (held && TakesKeyboard(*held)) return held;
        for (QWidget* up = m_held.empty() ? nullptr : m_held.front().data(); up; up = Owner(*up))
            if (TakesKeyboard(*up)) return up;
        QWidget* main = MainWindow();
        return main && TakesKeyboard(*main) ? main : nullptr;
    }

    // The keyboard fell to the root or to no window: the heir takes it.
    void Lost() {
        if (QWidget* heir = Heir()) Give(*heir, m_connection);
    }

    // Whether the window in front of the screen, of those that show and are no pop-ups, is one of the
    // program's.
    bool OwnsFrontWindow() const {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        bool own = false;
        // From the front.
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            const bool shows = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                               !attributes->override_redirect &&
                               attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
            std::free(attributes);
            if (!shows) continue;
            own = OwnWindow(children[i]) != nullptr;
            break;
        }
        std::free(tree);
        return own;
    }

    // The keyboard fell from another program's window, and this one's is in front: it takes the
    // keyboard as Lost() gives it, unless the program whose window it fell from, whose claim comes
    // first, has already taken it. Asked and given with the server held, so that the claim cannot
    // come in between.
    void LostElsewhere() {
        xcb_grab_server(m_connection);
        const xcb_window_t focus = KeyboardWindow(m_connection);
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == m_root) Lost();
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    bool m_fellFromOwn = false;
    std::function<QWidget*()> m_mainWindow;
    // The window that holds the keyboard, as the server last said; those that held it, the latest
    // first.
    QPointer<QWidget> m_holder;
    std::vector<QPointer<QWidget>> m_held;
    QPointer<QWidget> m_pressed;
    quint64 m_pressTime = 0;
};

// The watch, once set; none with a window manager.
QPointer<KeyboardReturn> g_watch;

} // namespace

namespace pf {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

uint32_t X11Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

bool WindowManagerRuns() {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    // Such a window manager names its own window on the root, and that window names itself: one left
    // by a manager that has gone names nothing.
    const xcb_atom_t check = X11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t window = NamedWindow(connection, Root(connection), check);
    return window != XCB_NONE && NamedWindow(connection, window, check) == window;
}

void ReturnKeyboard(std::function<QWidget*()> mainWindow) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    xcb_connection_t* connection = X11Connection();
    if (!application || !connection || g_watch || WindowManagerRuns()) return;
    g_watch = new KeyboardReturn(application, connection, std::move(mainWindow));
    application->installEventFilter(g_watch);
    application->installNativeEventFilter(g_watch);
}

void GiveKeyboardBack(QWidget* window) {
    if (!g_watch) return;
    if (!window) window = g_watch->MainWindow();
    if (!window || !TakesKeyboard(*window)) return;
    xcb_connection_t* connection = g_watch->ServerConnection();
    const xcb_window_t focus = KeyboardWindow(connection);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == Root(connection))
        Give(*window, connection);
}

void GiveKeyboard(QWidget& window) {
    if (g_watch && TakesKeyboard(window)) Give(window, g_watch->ServerConnection());
}

} // namespace pf
