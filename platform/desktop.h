// What the X desktop does for a program's windows that the Windows one does by itself, and whether a
// window manager is there to do it.
//
// On an X server that no window manager runs, no one gives the keyboard back when a window that held
// it goes (a dialog, a message box, the splash, another program's window): the server leaves it to the
// root window, where keys reach nothing, and the program's own request for it, which carries the time
// of its last event from the server, older than the window's going, is ignored. No click gives the
// keyboard to the window clicked, and no new window takes it. So, once the watch is set:
// - when the keyboard falls to the root or to no window from one of the program's windows, the
//   program's window that held it most recently and still shows takes it, as a window manager falls
//   back to it, else the window the last one belonged to (its parent's), else the program's main
//   window; from another program's window, the same, by the program whose window is then in front
//   (each program that watches hears of every fall);
// - a mouse button pressed on one of the program's windows while another window holds the keyboard
//   gives it that window, as a window manager's click does.
// Where the keyboard is, the program learns from the server's focus events, not by asking it. With a
// window manager (one that says so on the root window when the watch is set) nothing is done: it gives
// the keyboard as it sees fit.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;
typedef struct xcb_connection_t xcb_connection_t;

namespace pf {

// The program's connection to the X server; null off X or before the application object.
xcb_connection_t* X11Connection();
// The server's number for a name; 0 (none) when the server does not answer.
uint32_t X11Atom(xcb_connection_t* connection, const char* name);

// Whether a window manager that follows the common desktop conventions manages the screen.
bool WindowManagerRuns();

// Sets the watch said above, once; nothing with a window manager. mainWindow names the window that
// takes the keyboard when no other of the program's will; none when it gives none.
void ReturnKeyboard(std::function<QWidget*()> mainWindow = {});

// The keyboard to the window (the main window when null) when no window holds it: for a program's
// start, whose windows may not yet have held it. Nothing with a window manager.
void GiveKeyboardBack(QWidget* window);

// The keyboard to a window the program has just shown, as a window manager gives it to a new window.
// Nothing with a window manager, which does so itself.
void GiveKeyboard(QWidget& window);

} // namespace pf
