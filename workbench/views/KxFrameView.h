// What the frames ask of a document view that shows the workbench in 3-D. The workbench view
// answers it, so the frames build and test before it exists. The view is the widget that its child
// frame holds; it lives exactly as long as that frame.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/types.h"

#include <QRect>

#include <vector>

// A window's answer to a message.
using LRESULT = intptr_t;

class KxCamera;
class KxFrameDocument;
class QWidget;
struct KxCmdUI;

// Window kinds of the 3-D windows.
constexpr int KX_KIND_WORKBENCH = kxWorkbenchWindow;
constexpr int KX_KIND_CLOSE_UP = kxCloseUpWindow;
constexpr int KX_KIND_METER = kxMeterWindow;
constexpr int KX_KIND_FRONT_PANEL = kxFrontPanelWindow;
constexpr int KX_KIND_DYNAMIC_CLOSE_UP = kxDynamicCloseUpWindow;

// How a window shows.
enum class KxShowState { normal, minimized, maximized };

class KxFrameView {
public:
    virtual ~KxFrameView() = default;

    virtual QWidget* GetViewWidget() = 0;
    virtual KxFrameDocument* GetFrameDocument() const = 0;
    virtual int GetWindowKind() const = 0;
    virtual void SetWindowKind(int kind) = 0;
    // Width / height, kept while the user resizes a meter or front-panel window.
    virtual float GetAspect() const = 0;
    virtual KxCamera& GetCamera() = 0;
    virtual KxCOMObject GetComponent() const = 0;
    virtual void SetComponent(const KxCOMObject& component) = 0;
    virtual void SetMouseOperationActive(BOOL active) = 0;
    virtual BOOL EnableToolTips(BOOL enable) = 0;
    // The document changed: show it again.
    virtual void OnUpdate() = 0;
    // The state the view's file gave its window while the window was out of sight, which it takes
    // once it shows.
    virtual KxShowState GetHeldShowState() const { return KxShowState::normal; }

    // The view's own commands, asked first: FALSE when it has none of that id.
    virtual BOOL OnCommand(UINT id) { return FALSE; }
    virtual BOOL OnUpdateCommand(KxCmdUI& ui) { return FALSE; }
    // F1 on a menu without a command; 0 when the view shows no help of its own.
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) { return 0; }
    // Where the pieces on the bench show, in screen coordinates; none when the view cannot tell.
    virtual std::vector<QRect> GetPieceRects() { return {}; }
};
