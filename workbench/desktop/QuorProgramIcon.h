// The program's own icon, for every window of Quor and of its help program: without it the window
// manager showed a generic window, and a bench window and the menu corner the toolkit's own logo.
#pragma once

#include <QIcon>

// Every size drawn for the icon; the window manager and the toolkit take the one nearest their need.
QIcon QuorProgramIcon();
