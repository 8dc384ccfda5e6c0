#include "KxOwnerGeometry.h"

#include <QGuiApplication>

// Xlib's macros clash with Qt's names: it comes last, in this file only.
#include <X11/Xlib.h>

std::optional<QRect> KxOwnerGeometry(uint64_t window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || window == 0) return std::nullopt;
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    // A window that is gone already answers an error, which must not end this program.
    XSync(display, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto id = static_cast<Window>(window);
    const bool known = XGetWindowAttributes(display, id, &attributes) &&
                       XTranslateCoordinates(display, id, attributes.root, 0, 0, &x, &y, &child);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!known) return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}

void KxKeepAboveOwner(uint64_t window, uint64_t owner) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || window == 0 || owner == 0) return;
    XSetTransientForHint(display, static_cast<Window>(window), static_cast<Window>(owner));
    XFlush(display);
}
