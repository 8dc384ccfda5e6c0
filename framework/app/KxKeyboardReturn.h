// The keyboard comes back to the program's windows. Without a window manager no one gives it back when
// a window that held it goes (a dialog, a message box, the help program's window): the X server leaves
// it to the root window, where keys reach nothing, and the program's own request for it, which carries
// the time of its last event from the server, older than the window's going, is ignored. So:
// - when one of the program's windows is hidden and no window holds the keyboard, the window it
//   belonged to (its parent's, else the main window) takes it;
// - when the help program's window has gone, the window that asked for help takes it, the same way;
// - a mouse button pressed on one of the program's windows gives that window the keyboard, whoever
//   holds it, as a window manager's click does.
// With a window manager nothing changes: it gives the keyboard back before the program looks.
#pragma once

class QWidget;

// Watches the program's windows as said above; the program's own copy of the framework sets it, once.
void KxReturnKeyboard();

// The keyboard to the window (the main window when null), when no window holds it.
void KxGiveKeyboardBack(QWidget* window);
