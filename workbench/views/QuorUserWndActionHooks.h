// What the 3-D windows' mouse protocol needs of the program around it: the main frame (its mode,
// cursors, drawing of all windows, toolbars) and the application's settings. The program fills in
// the hooks at start-up; an empty hook does the least a window needs, as said beside it, so the
// windows work on their own (and in tests).
#pragma once

#include "platform/types.h"

#include <functional>

class QWidget;

struct QuorUserWndHooks {
    // The main frame's mode for all 3-D windows. Empty: Select.
    std::function<int()> mode;
    // Sets the mode directly (Esc back to Select, the end of a rotation); the chosen mode stays.
    std::function<void(int mode)> setMode;
    // The mode a temporary mode returns to.
    std::function<void(int mode)> setChosenMode;
    // Switches to a temporary mode as the mode commands do (leaving Highlight Nodes first), the
    // chosen mode unchanged.
    std::function<void(int mode)> switchMode;
    // Back to the chosen mode (Select when it is none of 1 to 8).
    std::function<void()> restoreMode;
    // The mode toolbar buttons back to Select.
    std::function<void()> resetToolBarState;
    // The tools toolbars after a new link.
    std::function<void()> refreshToolsToolBars;

    // Shows the cursor resource id over the window. Empty: Qt's arrow for 0, a pointing hand else.
    std::function<void(QWidget* window, int id)> setCursor;

    // Fast drawing in every view of the active document and every dialog view (0: full drawing).
    // Empty: only the calling window.
    std::function<void(BOOL active)> setMouseOperationActive;
    // Redraws every open dialog view. Empty: nothing.
    std::function<void()> redrawCloseUpWindows;
    // The main frame shows a dynamic close-up view. Empty: none.
    std::function<bool()> hasDynamicCloseUp;

    // Settings: "ToolTips", and the application's undo-enabled flag. Empty: off, on.
    std::function<bool()> toolTips;
    std::function<bool()> undoEnabled;
};

// The program's hooks, shared by every 3-D window.
QuorUserWndHooks& QuorUserWndActionHooks();
