// The ways a top-level window goes out of sight on the X server and comes back, for the tests of what
// a window draws meanwhile: minimised (without a window manager it stays mapped), unmapped by the
// server as a window manager unmaps a minimised window (Qt only hears of it), and covered whole by
// another window. A test that uses it links X11::xcb (the GL views' library brings it).
#pragma once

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
             return QTest::qWaitFor([&window] { return !window.windowHandle()->isExposed(); }, 10000);
         },
         [&window] { ServerMaps(window, true); }},
        {"covered",
         [&window, &cover] {
             cover.setGeometry(window.frameGeometry().adjusted(-20, -20, 20, 20));
             cover.show();
             // The server tells of the covered window before it exposes the cover.
             return QTest::qWaitForWindowExposed(&cover);
         },
         [&cover] { cover.hide(); }},
    };
}

// The window back in sight, as the program knows it.
inline bool BackInSight(const QWidget& window) {
    return QTest::qWaitFor([&window] { return window.windowHandle()->isExposed() && !window.isMinimized(); },
                           10000);
}

} // namespace quortest
