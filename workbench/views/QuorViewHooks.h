// What the workbench view and the meter and front-panel windows need of the program around them:
// the main frame (its commands, the windows it opens and keeps, its active document), the graphic
// settings and the equipment catalogue. The program fills in the hooks at start-up; an empty hook
// does the least a window needs, as said beside it, so the windows work on their own (and in tests).
// The calculator is paused and resumed through the document's hooks.
#pragma once

#include "platform/types.h"

#include <functional>

class KxFrameView;
class QuorDoc;
struct KxCloseUpRequest;
struct KxGuiComponent;

struct QuorViewHooks {
    // A command for the main frame's routing (its mode commands, say). Empty: nothing.
    std::function<BOOL(UINT id)> frameCommand;
    // The Graphic Details dialog. Empty: nothing.
    std::function<void()> showGraphicDetails;
    // A new MDI view of the active document set up as the request says; the view, or null. Empty:
    // no window.
    std::function<KxFrameView*(const KxCloseUpRequest& request)> openViewWindow;
    // Shows the meter or front-panel window of the request's component and kind, made when none
    // exists yet. Empty: no window.
    std::function<void(const KxCloseUpRequest& request)> showCloseUpWindow;
    // The main frame's dynamic close-up view, and setting it (null clears it). Empty: none.
    std::function<KxFrameView*()> dynamicCloseUpView;
    std::function<void(KxFrameView* view)> setDynamicCloseUpView;
    // The document of the main frame's active MDI child, and the window kind of that child's view
    // (-1 without one). Empty: none, -1.
    std::function<QuorDoc*()> activeDocument;
    std::function<int()> activeViewKind;

    // A graphic setting by its registry name: "LightSource", "Smoothness", "Floor", "Walls",
    // "FastMove4MouseOp". Empty: the program's defaults (1, 1, 0, 1, 0).
    std::function<int(const char* name)> graphicSetting;

    // The catalogue entry of a placing command, null when none; the equipment tree repaints after
    // an entry became unavailable. Empty: no entry, nothing.
    std::function<KxGuiComponent*(UINT commandId)> catalogueEntry;
    std::function<void()> repaintEquipmentTree;
};

// The program's hooks, shared by every view and dialog view.
QuorViewHooks& QuorViewActionHooks();
