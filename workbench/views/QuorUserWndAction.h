// The mouse and keyboard protocol of the 3-D windows, shared by the workbench view
// (QuorUserWndAction<KxOpenGLView>) and the meter and front-panel dialogs
// (QuorUserWndAction<KxOpenGLDlg>): picks, the picked component's mouse calls, the document's
// selection, top-level list and operation flags, undo tasks of drops and rotations, cursors and
// tooltips.
//
// The template routes its window's Qt events to the handlers itself (an event filter on the
// window: the view itself, or the dialog's surface), converting them to key flags and client
// points. The right button and the wheel reach it only in windows that ask for them
// (SetRoutes). The protocol state lives in the document's operation flags.
//
// The camera modes are the derived window's: the template stores the press point and hands the
// press, moves and release in Camera, Pan, Zoom, Move and Zoom Region mode to OnModeButtonDown,
// OnModeMouseMove and OnModeButtonUp, the wheel to OnMouseWheel, a drag's automatic scrolling to
// AutoScroll and the dynamic close-up to AimDynamicCloseUp. Rotate mode (its undo task, the turn
// and the release) and the temporary modes under Ctrl are the template's.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxUIntArray.h"
#include "workbench/views/KxOpenGLDlg.h"
#include "workbench/views/KxOpenGLView.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/KxToolTipCtrl.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/views/QuorViewSite.h"

#include <QRect>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

class KxLocal;
class KxMemoryArchive;
class KxOpenGLRC;
class QEvent;
class QMenu;
class QuorDoc;
class QWidget;

template <class TBase> class QuorUserWndAction : public TBase {
public:
    // Which optional messages the window routes to the template.
    static constexpr UINT kRouteRightButton = 0x1;
    static constexpr UINT kRouteWheel = 0x2;

    // site: the program around the window; it outlives the window.
    explicit QuorUserWndAction(QuorViewSite& site);
    ~QuorUserWndAction() override;
    QuorUserWndAction(const QuorUserWndAction&) = delete;
    QuorUserWndAction& operator=(const QuorUserWndAction&) = delete;

    // The document the window acts on; null when none.
    virtual QuorDoc* GetWorkbenchDoc() = 0;

    // True while a resting mouse's cursor and tooltip request is still to come.
    bool IsCursorRequestPending() const { return m_cursorRequest.isActive(); }

    // Picking (QuorPicking) and the pick ray. Points are client pixels, y downwards.
    // 1 and a filled selection when a component lies under the point; else 0, selection untouched.
    int Pick(const POINT& point, KxSelection& selection);
    void PickComponent(KxCOMObject& out, const POINT& point, KxUIntArray& path);
    // Where the pieces on the bench show, in client pixels: each piece mounted on a base apart, and
    // each other top-level component whole. Hoses and wires are no pieces.
    std::vector<QRect> PieceRects();
    // (0, 0) when the projection fails.
    void ProjectToWindow(POINT& out, const KxPoint3D& world);
    void UnprojectToHeight(const POINT& point, KxPoint3D& out, double height);
    // A ray parallel to the plane gives the near point of the ray.
    void UnprojectToPlane(const POINT& point, const KxPoint3D& origin, const KxPoint3D& towards,
                          KxPoint3D& out);
    void GetDragPoint(KxPoint3D& out, const POINT& point, double height);
    // Where the selected component would land if put down at the point (quorui::LandingOf), with the
    // pick there in hit: a target under the point is asked to take it (SnapToTerminal), which leads it
    // there; without one, out is the point on the floor, else the hit point. The led piece's preview
    // and its drop both ask here.
    quorui::Landing LandingAt(const POINT& point, KxCOMObject selected, KxSelection& hit, KxPoint3D& out);

    // The protocol. The drops are defined with the other placing rules (QuorPlacing.cpp).
    void PlaceOnBench(UINT flags, const POINT& point);
    bool FinishDrop(UINT flags, const POINT& point);
    void HandleConnectResult(KxCOMObject component, UINT flags);
    void BeginPlacing(const KxCOMObject& component);
    void ClearSelection();
    void RefreshAll();
    // Rotate mode: the selected component turns by the angle the mouse swept about its centre.
    void RotateSelected(const POINT& point);
    // The camera looks at the window component as its close-up view of the window's kind says.
    void AimAtComponent();
    // The shown part path read from a document becomes the window component.
    void RestoreWindowComponent();
    // int32 2, the aspect (float), the kind (int32). Loading also takes version 1 (a dialog first
    // reads its placement record); another version reads nothing more. A memory archive does not
    // tell its direction, so the caller does.
    void SerializeState(KxMemoryArchive& archive, bool storing);

    // The message handlers.
    void OnLButtonDown(UINT flags, const POINT& point);
    void OnLButtonUp(UINT flags, const POINT& point);
    void OnMouseMove(UINT flags, const POINT& point);
    void OnRButtonDown(UINT flags, const POINT& point);
    void OnRButtonUp(UINT flags, const POINT& point);
    void OnKeyDown(UINT key, UINT repeatCount);
    // At the position of the last mouse message.
    BOOL OnSetCursor(UINT hitTest);
    BOOL OnToolTipNeedText(KxToolTipText& notification);

    // The camera modes, the wheel, the automatic scrolling and the dynamic close-up: nothing here.
    virtual void OnModeButtonDown(int mode, UINT flags, const POINT& point) {}
    virtual void OnModeMouseMove(int mode, UINT flags, const POINT& point) {}
    virtual void OnModeButtonUp(int mode, UINT flags, const POINT& point) {}
    virtual BOOL OnMouseWheel(UINT keys, short delta, POINT point) { return FALSE; }
    virtual void AutoScroll(UINT flags, const POINT& point) {}
    virtual void AimDynamicCloseUp(const POINT& point) {}
    // A command of the context menu (component commands, modes, Undo, Redo, Graphic Details).
    virtual void OnContextCommand(UINT id) {}

    // The window the template draws in and takes the mouse of.
    KxGLWidget* GetWindow() const;
    KxOpenGLRC* GetContext() const;
    void SetRoutes(UINT routes) { m_routes = routes; }
    BOOL EnableToolTips(BOOL enable);
    BOOL AreToolTipsEnabled() const { return m_toolTipsEnabled; }
    void SetMouseOperationActive(BOOL active) { m_fastDrawingActive = active ? 1 : 0; }
    bool HasCapture() const { return m_capture; }
    // The cursor resource last shown (0: the arrow).
    int GetCursorId() const { return m_cursorId; }
    // The mode that the main frame holds.
    int GetMode() const { return m_site.GetMode(); }
    QuorViewSite& GetSite() const { return m_site; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows a cursor resource over the window.
    void SetCursorId(int id);
    void Invalidate();
    void UpdateNow();
    bool HasFocus() const;
    // The window's top-level window made the active one and the window given the keyboard.
    void TakeFocus();
    // The tip follows the part under the point: another part's, or nothing's, hides it.
    void TrackToolTip(const POINT& point);

    QuorViewSite& m_site;
    KxLocal* m_room = nullptr;
    int m_drawRoomBox = 1;
    KxCOMObject m_windowComponent;
    int m_kind = quorui::kKindWorkbench;
    int m_pickOffsetX = 0;
    int m_pickOffsetY = 0;
    KxCOMObject m_contextComponent;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_currentX = 0;
    int m_currentY = 0;
    int m_colorFormat = 2;
    BYTE m_fastDrawingActive = 0;
    BYTE m_fastDrawingAllowed = 0;
    KxToolTipCtrl m_toolTip;
    KxUIntArray* m_shownPartPath = nullptr;
    float m_aspect = 1.0f;
    KxPoint3D m_grabPoint;
    KxUIntArray m_toolTipPath;
    BYTE m_zoomRegionActive = 0;
    BYTE m_temporaryMode = 0;

private:
    // One step of each handler, in the order the handlers run them.
    void PressInSelectMode(UINT flags, const POINT& point);
    void ReactToPress(const std::string& word, const KxSelection& hit);
    void PressWithOffset(int mode, const POINT& point);
    void MoveInSelectMode(UINT flags, const POINT& point);
    void ShowColorCursor(const POINT& point);
    void ReleaseInSelectMode(UINT flags, const POINT& point);
    void EndFastDrawing();
    // The temporary mode of a Ctrl press, with its cursor, until the release of that button.
    void BeginTemporaryMode(int mode, int cursor);
    void PressInRotateMode(const POINT& point);
    void ReleaseInRotateMode();
    bool RefuseDrop(UINT flags, KxCOMObject selected, const KxSelection& hit, const POINT& point);
    // What a click that left the led line's end waiting fell on, in the words of its tip: the floor,
    // a line, a part of a piece, or a piece and the jack or port it fell beside.
    std::string MissedPlace(const KxSelection& hit, const POINT& point);
    bool DropOnTarget(UINT flags, const KxSelection& hit, KxCOMObject selected);
    bool DropOnFloor(KxCOMObject selected);
    void ShowContextMenu(UINT flags, const POINT& point);
    void MergeComponentMenu(QMenu* menu, const KxCOMObject& component);
    void OnEscape(QuorDoc& document);
    void OnDelete(QuorDoc& document);
    void ToggleStopWatch();
    // The status bar says where a new line led by the mouse started, until it ends.
    void ShowLedLine();
    int OperationFlags();
    void SetOperationFlags(int flags);
    // The projection and model-view of the camera, current on the window's context; false when the
    // window has no context.
    bool PrepareMatrices();
    void UnprojectRay(const POINT& point, KxPoint3D& nearPoint, KxPoint3D& farPoint);
    bool RouteMouse(QEvent* event);
    bool RouteKey(QEvent* event);

    UINT m_routes = 0;
    // Shift as the last key message found it.
    bool m_shiftHeld = false;
    BOOL m_toolTipsEnabled = FALSE;
    bool m_capture = false;
    int m_cursorId = quorui::kCursorArrow;
    POINT m_messagePos{0, 0};
    // The cursor and tooltip request of a mouse that has come to rest over the window.
    QTimer m_cursorRequest;
    // Where the mouse last came to rest and the cursor and tip took the part under it; none while
    // the cursor at rest picks nothing (another mode's cursor, something followed without tips).
    std::optional<POINT> m_restPoint;
    // Where a press while a line's end was led picks: where the mouse rested, when the button went
    // down within a click's shake of it, else where it went down. Let go within the drag distance
    // (a click, however the hand shook), the end goes there, which the tip named.
    std::optional<POINT> m_ledPress;
    // What the status bar was last told of a led line.
    std::string m_ledLineText;
    // What the last click fell on that left the led line waiting; empty when the click was none of
    // those, until the next press.
    std::string m_missedEnd;
};

extern template class QuorUserWndAction<KxOpenGLView>;
extern template class QuorUserWndAction<KxOpenGLDlg>;
