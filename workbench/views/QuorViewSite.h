// What the workbench view and the meter and front-panel windows need of the program around them: the
// main frame (its mode, cursors and toolbars, its commands, the windows it opens and keeps, its active
// document and view), the application's settings and the equipment catalogue. The program hands its
// site to every 3-D window it makes (QuorFrameAdapter); a test hands its own. Every method has a
// default that does the least a window needs, as said beside it. The calculator is paused and
// resumed, and the document's views updated, through the document's own site.
#pragma once

#include "platform/types.h"

#include <string>

class KxFrameView;
class QuorDoc;
class QWidget;
struct KxCloseUpRequest;
struct KxGuiComponent;

class QuorViewSite {
public:
    virtual ~QuorViewSite() = default;

    // The main frame's mode for all 3-D windows. Default: Select.
    virtual int GetMode() { return 0; }
    // Sets the mode directly (Esc back to Select, the end of a rotation); the chosen mode stays.
    virtual void SetMode(int) {}
    // The mode a temporary mode returns to: the one in force when it began.
    virtual void SetChosenMode(int) {}
    // Switches to a temporary mode as the mode commands do (leaving Highlight Nodes first), the
    // chosen mode unchanged.
    virtual void SwitchMode(int) {}
    // Back to the chosen mode (Select when it is none of 1 to 8).
    virtual void RestoreMode() {}
    // The mode toolbar buttons back to Select.
    virtual void ResetToolBarState() {}
    // The tools toolbars after a new link.
    virtual void RefreshToolsToolBars() {}
    // Shows the cursor resource id over the window. Default: Qt's arrow for 0, a pointing hand else.
    virtual void SetCursor(QWidget* window, int id);

    // Fast drawing in every view of the active document and every dialog view (0: full drawing);
    // the calling window switches its own in any case. Default: nothing more.
    virtual void SetMouseOperationActive(BOOL) {}
    // Redraws every open dialog view. Default: nothing.
    virtual void RedrawCloseUpWindows() {}
    // The main frame's status bar says what a user action in progress waits for (empty: nothing
    // more). Default: nothing.
    virtual void ShowStatusText(const std::string&) {}

    // A command for the main frame's routing (its mode commands, say). Default: nothing.
    virtual void FrameCommand(UINT) {}
    // The Graphic Details dialog. Default: nothing.
    virtual void ShowGraphicDetails() {}
    // A new MDI view of the active document set up as the request says. Default: no window.
    virtual void OpenViewWindow(const KxCloseUpRequest&) {}
    // Shows the meter or front-panel window of the request's component and kind, made when none
    // exists yet. Default: no window.
    virtual void ShowCloseUpWindow(const KxCloseUpRequest&) {}
    // The main frame's dynamic close-up view, and setting it (null clears it). Default: none.
    virtual KxFrameView* GetDynamicCloseUpView() { return nullptr; }
    virtual void SetDynamicCloseUpView(KxFrameView*) {}
    // The document of the main frame's active MDI child, and the window kind of that child's view
    // (-1 without one). Default: none, -1.
    virtual QuorDoc* GetActiveWorkbenchDoc() { return nullptr; }
    virtual int GetActiveViewKind() { return -1; }

    // Settings: a graphic setting by its registry name ("LightSource", "Smoothness", "Floor",
    // "Walls", "FastMove4MouseOp"); "ToolTips"; the application's undo-enabled flag. Default: the
    // program's default the window gives, off, on.
    virtual int GetGraphicSetting(const char*, int programDefault) { return programDefault; }
    virtual bool GetToolTips() { return false; }
    virtual bool IsUndoEnabled() { return true; }

    // The catalogue entry of a placing command, null when none; the equipment tree repaints after an
    // entry became unavailable. Default: no entry, nothing.
    virtual KxGuiComponent* GetCatalogueEntry(UINT) { return nullptr; }
    virtual void RepaintEquipmentTree() {}
};
