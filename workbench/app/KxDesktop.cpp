#include "workbench/app/KxDesktop.h"

#include "framework/app/KxSmallWindow.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

// Named, as the sources of this folder are compiled together.
namespace kxdesktop {
namespace {

// The window's states as it asks them of the window manager, before it is mapped: the toolkit keeps
// the ones it does not set itself when it maps the window.
void AddStates(xcb_connection_t* connection, xcb_window_t window, const std::vector<xcb_atom_t>& added) {
    const xcb_atom_t states = pf::X11Atom(connection, "_NET_WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, states, XCB_ATOM_ATOM, 0, 1024), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(held, held + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    }
    std::free(reply);
    for (const xcb_atom_t atom : added)
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, states, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
}

// A window of a fixed size says so in its functions and decorations too, which some window managers
// read rather than its size hints: no maximise button, no resize handles. The toolkit offers resizing
// to every window of a title bar.
void KeepFixedSize(xcb_connection_t* connection, xcb_window_t window) {
    constexpr uint32_t kFunctionsGiven = 1u << 0;
    constexpr uint32_t kDecorationsGiven = 1u << 1;
    constexpr uint32_t kAllFunctions = 1u << 0;
    constexpr uint32_t kResize = 1u << 1;
    constexpr uint32_t kMaximize = 1u << 4;
    constexpr uint32_t kAllDecorations = 1u << 0;
    constexpr uint32_t kResizeHandles = 1u << 2;
    constexpr uint32_t kMaximizeButton = 1u << 6;
    const xcb_atom_t hints = pf::X11Atom(connection, "_MOTIF_WM_HINTS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, hints, hints, 0, 5), nullptr);
    std::array<uint32_t, 5> words{};
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == sizeof words)
        std::memcpy(words.data(), xcb_get_property_value(reply), sizeof words);
    std::free(reply);
    auto& [flags, functions, decorations, inputMode, status] = words;
    // Without them the window manager's own choice, everything, stands: the rest is listed.
    if (!(flags & kFunctionsGiven) || (functions & kAllFunctions)) functions = 0x3e;
    if (!(flags & kDecorationsGiven) || (decorations & kAllDecorations)) decorations = 0x7e;
    flags |= kFunctionsGiven | kDecorationsGiven;
    functions &= ~(kResize | kMaximize);
    decorations &= ~(kResizeHandles | kMaximizeButton);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, hints, hints, 32,
                        static_cast<uint32_t>(words.size()), words.data());
}

// Sees every window show: a widget's show event comes before the toolkit maps its window.
class SmallWindowHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        xcb_connection_t* connection = pf::X11Connection();
        if (!window->isWindow() || !window->internalWinId() || !connection || !KxIsSmallWindow(*window))
            return false;
        const auto id = static_cast<xcb_window_t>(window->internalWinId());
        AddStates(
            connection, id,
            {pf::X11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), pf::X11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")});
        if (window->minimumSize() == window->maximumSize()) KeepFixedSize(connection, id);
        return false;
    }
};

QPointer<SmallWindowHints> g_smallWindowHints;

} // namespace
} // namespace kxdesktop

void KxHintSmallWindows() {
    if (kxdesktop::g_smallWindowHints || !pf::X11Connection() || !QCoreApplication::instance()) return;
    kxdesktop::g_smallWindowHints = new kxdesktop::SmallWindowHints(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(kxdesktop::g_smallWindowHints);
}
