// The keyboard comes back to the program's windows on an X server that no window manager runs. There
// no one gives it back when a window that held it goes (a dialog, a message box, the splash, the help
// program's window): the server leaves it to the root window, where keys reach nothing, and the
// program's own request for it, which carries the time of its last event from the server, older than
// the window's going, is ignored. And no click gives it to the window clicked. So:
// - when the keyboard falls to the root or to no window, the program's window that held it last takes
//   it, or, gone or hidden, the window it belonged to (its parent's), else the main window;
// - a mouse button pressed on one of the program's windows while another window holds the keyboard
//   gives it that window, as a window manager's click does.
// Where the keyboard is, the program learns from the server's focus events, not by asking it. With a
// window manager (one that says so on the root window when the watch is set) nothing is done: it gives
// the keyboard as it sees fit.
#pragma once

class QWidget;

// Sets the watch said above, once; nothing with a window manager.
void KxReturnKeyboard();

// The keyboard to the window (the main window when null) when no window holds it: for the program's
// start, whose windows may not yet have held it. Nothing with a window manager.
void KxGiveKeyboardBack(QWidget* window);
