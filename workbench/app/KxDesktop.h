// What the program tells the window manager of its windows beyond what the toolkit does.
#pragma once

// From here on every small window of the main window (framework/app/KxSmallWindow.h) asks, each time
// it shows, to stay off the taskbar and the pager: a tool window of the main window is no window of its
// own to switch to, yet some window managers gave each a taskbar button. One of a fixed size (a
// setting window) also offers no maximise button and no resizing. Once; nothing off X.
void KxHintSmallWindows();
