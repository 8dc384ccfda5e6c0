// The ways a top-level window goes out of sight on the X server and comes back, for the tests of what
// a window draws meanwhile: minimised (without a window manager it stays mapped), unmapped by the
// server as a window manager unmaps a minimised window (Qt only hears of it), and covered whole by
// another window. A test that uses it links X11::xcb (the GL views' library brings it).
#pragma once

#include "testsupport/Waits.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace quortest {

struct OutOfSightWay {
    const char* name;
    // Takes the window out of sight; true once the program knows of it.
    std::function<bool()> hide;
    std::function<void()> show;
};

// What the X server last told of a top-level window's visibility, from the visibility events that a
// 3-D view in the window asks the server for. It listens from its making on.
class VisibilityWatch : public QAbstractNativeEventFilter {
public:
    explicit VisibilityWatch(const QWidget& window) : m_window(static_cast<xcb_window_t>(window.winId())) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~VisibilityWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    VisibilityWatch(const VisibilityWatch&) = delete;
    VisibilityWatch& operator=(const VisibilityWatch&) = delete;

    bool FullyObscured() const { return m_state == XCB_VISIBILITY_FULLY_OBSCURED; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        if (visibility->window == m_window) m_state = visibility->state;
        return false;
    }

private:
    const xcb_window_t m_window;
    int m_state = -1;
};

// The server maps or unmaps the window.
inline void ServerMaps(const QWidget& window, bool mapped) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (mapped)
        xcb_map_window(x11->connection(), id);
    else
        xcb_unmap_window(x11->connection(), id);
    xcb_flush(x11->connection());
}

// The three ways for the window; cover is a window of the test's that covers it.
inline std::vector<OutOfSightWay> WaysOutOfSight(QWidget& window, QWidget& cover) {
    cover.setWindowFlag(Qt::FramelessWindowHint);
    return {
        {"minimised",
         [&window] {
             window.showMinimized();
             return window.isMinimized();
         },
         [&window] { window.showNormal(); }},
        {"unmapped",
         [&window] {
             ServerMaps(window, false);
             return QTest::qWaitFor([&window] { return !window.windowHandle()->isExposed(); },
                                    quortest::kWaitMs);
         },
         [&window] { ServerMaps(window, true); }},
        {"covered",
         [&window, &cover] {
             // The server need not tell of the covered window before it exposes the cover: the
             // program knows it is covered once the window's own visibility event has come.
             const VisibilityWatch visibility(window);
             cover.setGeometry(window.frameGeometry().adjusted(-20, -20, 20, 20));
             cover.show();
             return QTest::qWaitForWindowExposed(&cover, quortest::kWaitMs) &&
                    QTest::qWaitFor([&visibility] { return visibility.FullyObscured(); }, quortest::kWaitMs);
         },
         [&cover] { cover.hide(); }},
    };
}

// The window back in sight, as the program knows it.
inline bool BackInSight(const QWidget& window) {
    return QTest::qWaitFor([&window] { return window.windowHandle()->isExposed() && !window.isMinimized(); },
                           quortest::kWaitMs);
}

} // namespace quortest
