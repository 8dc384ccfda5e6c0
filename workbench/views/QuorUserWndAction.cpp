/*
 * Turns Qt mouse and key events on a GL window into the editing actions of a workbench view or
 * dialog. The event filter routes an event to a press, move, release or key handler, which picks
 * the part under the mouse and acts by the current mode. In select mode the document's operation
 * flags carry the state between events: a press sets a flag, moves and the release look up their
 * step from it, and the release clears or replaces it. Code that projects or picks first makes the
 * GL context current and loads the camera's matrices through PrepareMatrices.
 */
#include "workbench/views/QuorUserWndAction.h"
#include "framework/core/KxPoint3DMath.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxMenu.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxProtocol.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/document/KxTask.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxOpenGLRC.h"
#include "workbench/views/QuorPicking.h"
#include "workbench/views/QuorPlacing.h"

#include <GL/glu.h>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointF>
#include <QRectF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>
#include <numbers>

using namespace quorui;

namespace {

// How long the mouse rests before the cursor and tooltip follow the part under it.
constexpr int kCursorRestMs = 30;
// Highlight Nodes and Set Color act on the part under the cursor's hot spot: their cursors point
// with it, so the pick needs no offset from the mouse point.
constexpr int kHighlightOffset = 0;
// PressWithOffset and ShowColorCursor subtract these from the mouse point, so a cursor image whose
// hot spot is not the picking spot needs a change here alone.
constexpr int kColorOffsetX = 0;
constexpr int kColorOffsetY = 0;

// The feedback buffer of the pieces' pass, grown four times over when it overflows, up to the last
// size (floats).
constexpr size_t kFeedbackFloats = 1 << 16;
// Four growths by four lead from the first size to exactly this one: 65536, 262144, 1048576,
// 4194304, 16777216 floats. The last takes 64 MB.
constexpr size_t kMaxFeedbackFloats = 1 << 24;

// The smallest box around the points it was given (window pixels); empty before the first.
struct FeedbackBox {
    // While this is set the four sides mean nothing: a reader must test it first, or it would take
    // the zeros for a real box at the window's corner.
    bool empty = true;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;

    // The first point sets all four sides, so the zeros they start with never stretch the box.
    // Adding (5, 7) and then (3, 9) gives left 3, right 5, bottom 7, top 9.
    void Add(float x, float y) {
        left = empty ? x : std::min(left, x);
        right = empty ? x : std::max(right, x);
        bottom = empty ? y : std::min(bottom, y);
        top = empty ? y : std::max(top, y);
        empty = false;
    }
};

// Where one top-level component's vertices fell in a feedback pass (window pixels, y upwards): its
// own, and each mounted piece's apart (a line's are left out, hoses and wires run everywhere).
struct FeedbackBoxes {
    // Vertices drawn outside any child mark. PieceRects falls back on this box when no mounted
    // piece left a vertex.
    FeedbackBox own;
    std::vector<FeedbackBox> pieces;
};

// Walks the records of a GL_2D feedback buffer: a token, then its data, with two floats to a
// vertex. Pass-through marks tell whose vertices follow. A child start met outside any mark opens
// a new piece box; marks nested deeper go on filling that same box, so a piece and what is mounted
// on it count as one.
FeedbackBoxes ReadFeedback(const GLfloat* buffer, int size) {
    FeedbackBoxes boxes;
    std::vector<float> open; // the marks entered, outermost first
    // Adds count vertices starting at index and returns the index behind them. Vertices inside a
    // line are skipped but still counted in the returned index, or the next token would be read
    // from the middle of a record. The bound check keeps a record cut off at the buffer's end from
    // being read past it.
    const auto vertices = [&](int index, int count) {
        // The whole stack is searched, not just its top: a child drawn within a line belongs to
        // the line and is left out too.
        const bool inLine = std::find(open.begin(), open.end(), kFeedbackLineStart) != open.end();
        for (int i = 0; i < count && index + 2 * i + 1 < size; ++i) {
            if (inLine) continue;
            FeedbackBox& box = open.empty() ? boxes.own : boxes.pieces.back();
            box.Add(buffer[index + 2 * i], buffer[index + 2 * i + 1]);
        }
        return index + 2 * count;
    };
    int i = 0;
    while (i < size) {
        const auto token = static_cast<GLenum>(buffer[i++]);
        switch (token) {
        case GL_PASS_THROUGH_TOKEN: {
            const float mark = i < size ? buffer[i] : 0.0f;
            ++i;
            // One end mark closes whichever mark was entered last, child or line, so the drawing
            // code must nest them properly. An end without a start is ignored.
            if (mark == kFeedbackChildEnd) {
                if (!open.empty()) open.pop_back();
            } else {
                if (open.empty() && mark == kFeedbackChildStart) boxes.pieces.emplace_back();
                open.push_back(mark);
            }
            break;
        }
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            i = vertices(i, 1);
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            i = vertices(i, 2);
            break;
        // The only record of variable length: a vertex count comes first. A triangle is the token,
        // 3, then six floats, so the walk goes on eight floats after the token.
        case GL_POLYGON_TOKEN: {
            const int count = i < size ? static_cast<int>(buffer[i]) : 0;
            i = vertices(i + 1, count);
            break;
        }
        // The length of an unknown record can't be told, so the walk stops here and keeps the
        // boxes gathered so far.
        default:
            return boxes;
        }
    }
    return boxes;
}




// Builds the Win32 mouse flags the handlers and components expect. Qt leaves the button just
// released out of buttons(), so on a left release MK_LBUTTON is not set, while on a left press it
// is.
UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Zero marks a key the view has no use for; RouteKey then lets the event pass on. A new key needs
// a case here as well as its action in OnKeyDown.
UINT VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_S:
        return VK_S;
    default:
        return 0;
    }
}


} // namespace

// Wires the window's events, the tooltip's text and the cursor timer to this object. The filter
// installed here is taken off again by the destructor, so the window has to outlive this part of
// the object.
template <class TBase> QuorUserWndAction<TBase>::QuorUserWndAction(QuorViewSite& site) : m_site(site) {
    m_toolTipsEnabled = m_site.GetToolTips() ? TRUE : FALSE;
    m_toolTip.SetNeedTextHandler(
        [this](KxToolTipText& notification) { return OnToolTipNeedText(notification); });
    QWidget* window = GetWindow();
    // Mouse messages arrive without a button held, and a click gives the window the focus.
    window->setMouseTracking(true);
    window->setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    // The cursor request picks, and Mesa's selection mode keeps some memory for every vertex it is
    // given: the request waits until the mouse rests instead of coming with every move.
    m_cursorRequest.setSingleShot(true);
    // RouteMouse restarts the timer with each move made while no button is captured, so the pick
    // comes 30 ms after the last of them. A button may go down within that time, which is why the
    // handler looks at m_capture again.
    m_cursorRequest.setInterval(kCursorRestMs);
    QObject::connect(&m_cursorRequest, &QTimer::timeout, window, [this] {
        if (!m_capture) OnSetCursor(HTCLIENT);
    });
}

// The path is still owned here if RestoreWindowComponent never took it over.
template <class TBase> QuorUserWndAction<TBase>::~QuorUserWndAction() {
    GetWindow()->removeEventFilter(this);
    delete m_shownPartPath;
}

// A view is the GL widget itself, a dialog holds one as its surface. The choice falls at compile
// time, because the branch not taken would not compile for the other base. The const_cast lets
// const methods such as HasFocus reach the widget.
template <class TBase> KxGLWidget* QuorUserWndAction<TBase>::GetWindow() const {
    if constexpr (std::is_base_of_v<KxGLWidget, TBase>) {
        return const_cast<QuorUserWndAction*>(this);
    } else {
        return this->GetSurface();
    }
}

template <class TBase> KxOpenGLRC* QuorUserWndAction<TBase>::GetContext() const {
    return this->GetRenderingContext();
}

// Answers the former setting, so that a caller can put it back. Switching off also hides a tip
// that is showing; switching on waits for the next pick to show one.
template <class TBase> BOOL QuorUserWndAction<TBase>::EnableToolTips(BOOL enable) {
    const BOOL previous = m_toolTipsEnabled;
    m_toolTipsEnabled = enable ? TRUE : FALSE;
    if (!m_toolTipsEnabled) m_toolTip.Activate(FALSE);
    return previous;
}

// Without a document the answer is 0, which the callers read as no operation running.
template <class TBase> int QuorUserWndAction<TBase>::OperationFlags() {
    QuorDoc* document = GetWorkbenchDoc();
    return document ? document->GetOperationFlags() : 0;
}

template <class TBase> void QuorUserWndAction<TBase>::SetOperationFlags(int flags) {
    if (QuorDoc* document = GetWorkbenchDoc()) document->SetOperationFlags(flags);
}

template <class TBase> void QuorUserWndAction<TBase>::SetCursorId(int id) {
    m_cursorId = id;
    m_site.SetCursor(GetWindow(), id);
}

// Only asks for a repaint: Qt merges several requests and paints when control returns to the event
// loop. UpdateNow paints before it returns, and a drag calls it after each step so that the
// picture keeps up with the mouse.
template <class TBase> void QuorUserWndAction<TBase>::Invalidate() {
    GetWindow()->update();
}

template <class TBase> void QuorUserWndAction<TBase>::UpdateNow() {
    GetWindow()->repaint();
}

template <class TBase> bool QuorUserWndAction<TBase>::HasFocus() const {
    return GetWindow()->hasFocus();
}

// A hidden or disabled window can't take the keyboard, so nothing is done for it. Callers that
// depend on the focus must ask HasFocus afterwards, as OnLButtonDown does.
template <class TBase> void QuorUserWndAction<TBase>::TakeFocus() {
    QWidget* window = GetWindow();
    if (!window->isVisible() || !window->isEnabled()) return;
    QWidget* top = window->window();
    // The window system activates a clicked window only later; the program does not wait for it.
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    window->setFocus(Qt::MouseFocusReason);
}

// Picking and the pick ray

template <class TBase> bool QuorUserWndAction<TBase>::PrepareMatrices() {
    // Must succeed before anything reads GL matrices or the viewport, since another window's
    // context may be the current one and the camera may have moved. It fails while the window has
    // no rendering context yet, and callers then give up with an empty result.
    KxOpenGLRC* context = GetContext();
    if (!context || !context->GetContext() || !context->SetCurrentRC()) return false;
    context->ApplyProjection();
    context->ApplyModelView();
    return true;
}

// Each top-level component drawn alone in a feedback pass: a base (a component with pieces mounted
// on it, a bench) gives its pieces' boxes, any other its own; lines count for neither.
template <class TBase> std::vector<QRect> QuorUserWndAction<TBase>::PieceRects() {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document || !PrepareMatrices()) return {};
    const int mode = PickDrawMode(document->GetOperationFlags());
    const double ratio = GetWindow()->devicePixelRatioF();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Feedback gives device pixels counted from the bottom, the rectangles need Qt's logical
    // pixels counted from the top. With a viewport 800 high and a ratio of 2, a box from bottom
    // 500 to top 600 becomes rows 100 to 150. toAlignedRect rounds outwards, so no part of the box
    // is cut off.
    const auto client = [&](const FeedbackBox& box) {
        return QRectF(QPointF(box.left / ratio, (viewport[3] - box.top) / ratio),
                      QPointF(box.right / ratio, (viewport[3] - box.bottom) / ratio))
            .toAlignedRect();
    };
    std::vector<QRect> rects;
    // Shared by the whole loop: once a large component has made it grow, later ones start with the
    // larger size and need fewer passes.
    std::vector<GLfloat> buffer(kFeedbackFloats);
    for (KxCOMObject component : document->GetComponents()) {
        if (component.IsWire()) continue;
        GLint size = -1;
        // glRenderMode(GL_RENDER) answers the number of floats written, or a negative number when
        // the buffer overflowed; the component is then drawn again into one four times as large.
        // GL requires the buffer to be set before feedback mode is entered.
        while (size < 0) {
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
            glRenderMode(GL_FEEDBACK);
            glPushAttrib(kPickAttributes);
            glDisable(GL_LIGHTING);
            glMatrixMode(GL_MODELVIEW);
            component.Draw(mode);
            glPopAttrib();
            size = glRenderMode(GL_RENDER);
            if (size >= 0 || buffer.size() >= kMaxFeedbackFloats) break;
            buffer.resize(buffer.size() * 4);
        }
        // Too big even for the largest buffer: this component gives no rectangle and the rest go
        // on.
        if (size < 0) continue;
        const FeedbackBoxes boxes = ReadFeedback(buffer.data(), size);
        bool base = false;
        for (const FeedbackBox& piece : boxes.pieces)
            if (!piece.empty) {
                rects.push_back(client(piece));
                base = true;
            }
        // The component's own box counts only when no piece gave one, so a bench with pieces on it
        // does not cover them with one large rectangle.
        if (!base && !boxes.own.empty) rects.push_back(client(boxes.own));
    }
    return rects;
}

// Gathers what PickAt needs from this window: the point in logical pixels, the pixel ratio, the
// camera, the mode and the current pick offset. Because the offset goes along, a press resets or
// sets m_pickOffsetX and m_pickOffsetY before it picks. Zero stands for no hit, also when there is
// no document or GL context.
template <class TBase> int QuorUserWndAction<TBase>::Pick(const POINT& point, KxSelection& selection) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document || !PrepareMatrices()) return 0;
    PickRequest request;
    request.point = point;
    request.pixelRatio = GetWindow()->devicePixelRatioF();
    request.camera = &GetContext()->GetCamera();
    request.frameMode = GetMode();
    request.offset = POINT{m_pickOffsetX, m_pickOffsetY};
    return PickAt(*document, request, selection);
}

// Drops the pick's result; callers tell a hit by whether out.GetUnknown() is set.
template <class TBase>
void QuorUserWndAction<TBase>::PickComponent(KxCOMObject& out, const POINT& point, KxUIntArray& path) {
    KxSelection hit;
    Pick(point, hit);
    out = hit.component;
    path = hit.path;
}

// On failure out stays (0, 0), which can't be told from the window's top left corner. Device
// pixels are cut to whole numbers before the ratio is applied: at a ratio of 2, x = 301.7 becomes
// 301 and then 150.
template <class TBase> void QuorUserWndAction<TBase>::ProjectToWindow(POINT& out, const KxPoint3D& world) {
    out = POINT{0, 0};
    if (!PrepareMatrices()) return;
    ViewMatrices matrices;
    matrices.Read();
    GLdouble x = 0, y = 0, z = 0;
    if (gluProject(world.x, world.y, world.z, matrices.modelView, matrices.projection, matrices.viewport, &x,
                   &y, &z) != GL_TRUE)
        return;
    const double ratio = GetWindow()->devicePixelRatioF();
    out.x = static_cast<LONG>(static_cast<LONG>(x) / ratio);
    out.y = static_cast<LONG>((matrices.viewport[3] - static_cast<LONG>(y)) / ratio);
}

// Gives the line of sight through a window point as its ends on the near plane (depth 0) and the
// far plane (depth 1). The pick offset is taken off first, so a dragged piece is led by its origin
// and not by the spot where it was grabbed. Both points stay as they came in when the matrices
// can't be prepared.
template <class TBase>
void QuorUserWndAction<TBase>::UnprojectRay(const POINT& point, KxPoint3D& nearPoint, KxPoint3D& farPoint) {
    if (!PrepareMatrices()) return;
    ViewMatrices matrices;
    matrices.Read();
    const double ratio = GetWindow()->devicePixelRatioF();
    const double x = (point.x - m_pickOffsetX) * ratio;
    const double y = matrices.viewport[3] - (point.y - m_pickOffsetY) * ratio;
    matrices.Unproject(x, y, 1.0, farPoint);
    matrices.Unproject(x, y, 0.0, nearPoint);
}

// Cuts the line of sight with the horizontal plane at the given height. With the near point at z =
// 10, the far one at z = -30 and height 0, rise is -40 and t is 0.25, a quarter of the way from
// near to far.
template <class TBase>
void QuorUserWndAction<TBase>::UnprojectToHeight(const POINT& point, KxPoint3D& out, double height) {
    KxPoint3D nearPoint, farPoint;
    UnprojectRay(point, nearPoint, farPoint);
    const double rise = farPoint.z - nearPoint.z;
    out = KxPoint3D(farPoint.x, farPoint.y, height, 1.0);
    // A level or rising ray does not come down to the plane; out then keeps the far point's x and
    // y at the wanted height.
    if (rise >= 0.0) return;
    const double t = (height - nearPoint.z) / rise;
    out.x = nearPoint.x + t * (farPoint.x - nearPoint.x);
    out.y = nearPoint.y + t * (farPoint.y - nearPoint.y);
}

// Cuts the line of sight with the plane through origin that stands at right angles to the
// direction from origin to towards. With a normal of (0, 0, 1) at the world's origin, a near point
// (1, 2, 10) and a ray straight down, along is -1, t is 10 and the answer is (1, 2, 0).
template <class TBase>
void QuorUserWndAction<TBase>::UnprojectToPlane(const POINT& point, const KxPoint3D& origin,
                                                const KxPoint3D& towards, KxPoint3D& out) {
    KxPoint3D nearPoint, farPoint;
    UnprojectRay(point, nearPoint, farPoint);
    const KxPoint3D direction = farPoint.Minus(nearPoint).Normalized();
    KxPoint3D normal = towards.Minus(origin);
    // When both points coincide they give no direction, and the plane is taken as horizontal.
    normal = normal.Length() > 0.0 ? normal.Normalized() : KxPoint3D(0.0, 0.0, 1.0, 0.0);
    auto dot = [](const KxPoint3D& a, const KxPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const double along = dot(normal, direction);
    const double t = (dot(normal, origin) - dot(normal, nearPoint)) / along;
    // A ray parallel to the plane never meets it: the near point stands for it.
    out = std::isfinite(t) ? nearPoint.Plus(direction.Scaled(t)) : nearPoint;
}

// A height other than 0 keeps the drag in the horizontal plane where the part was grabbed. Height
// 0 means no such plane: the point is then taken from the surface under the mouse, and from the
// plane z = 0 when nothing is hit.
template <class TBase>
void QuorUserWndAction<TBase>::GetDragPoint(KxPoint3D& out, const POINT& point, double height) {
    if (height != 0.0) return UnprojectToHeight(point, out, height);
    KxSelection hit;
    if (Pick(point, hit)) {
        out = hit.hitPoint;
        return;
    }
    UnprojectToHeight(point, out, 0.0);
}


// The protocol

template <class TBase> void QuorUserWndAction<TBase>::ClearSelection() {
    if (QuorDoc* document = GetWorkbenchDoc()) document->SetSelectedComponent(KxCOMObject());
}

template <class TBase> void QuorUserWndAction<TBase>::RefreshAll() {
    Invalidate();
    if (QuorDoc* document = GetWorkbenchDoc()) document->UpdateAllViews();
    m_site.RedrawCloseUpWindows();
}


// Turns the selection by the angle the mouse swept round its centre since the previous move, not
// since the press: the last lines make the current point the new start. The centre is the active
// component's position, while the turn itself is asked of the selected component.
template <class TBase> void QuorUserWndAction<TBase>::RotateSelected(const POINT& point) {
    m_currentX = point.x;
    m_currentY = point.y;
    QuorDoc* document = GetWorkbenchDoc();
    KxCOMObject selected = document ? document->GetSelection() : KxCOMObject();
    bool can = false;
    if (selected.GetUnknown()) selected.CanRotate(can);
    if (can) {
        KxCOMObject active;
        selected.GetActiveComponent(active);
        KxPoint3D position;
        active.GetWorldPosition(position);
        POINT centre{0, 0};
        ProjectToWindow(centre, position);
        // ProjectToWindow counts rows from the top edge; the turn centre sits one row higher.
        const double cx = centre.x, cy = centre.y - 1.0;
        const double ux = m_pressX - cx, uy = m_pressY - cy;
        const double vx = m_currentX - cx, vy = m_currentY - cy;
        // Window rows grow downwards, so a positive cross product is a clockwise sweep on the
        // screen, which counts as negative. From (50, 0) to (0, 50) relative to the centre the
        // product is 2500 and the turn is -90 degrees.
        const double sign = (ux * vy - uy * vx) > 0.0 ? -1.0 : 1.0;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        const float d = static_cast<float>(std::hypot(m_currentX - m_pressX, m_currentY - m_pressY));
        // A point on the centre has no direction: no turn.
        if (lu > 0.0 && lv > 0.0) {
            // The law of cosines on the triangle of centre, old point and new point. For sides 50
            // and 50 and a distance of 70.71 the cosine is 0, so 90 degrees. Rounding may push the
            // quotient just past 1, where acos gives no number; hence the clamp.
            const double cosine =
                std::clamp((lu * lu + lv * lv - double(d) * d) / (2.0 * lu * lv), -1.0, 1.0);
            selected.Rotate(static_cast<float>(std::acos(cosine) * 180.0 / std::numbers::pi * sign));
        }
    }
    m_pressX = m_currentX;
    m_pressY = m_currentY;
    // Tells OnLButtonUp that a turn took place. After a click without a move the flag is not set,
    // and the release leaves rotate mode on.
    SetOperationFlags(OperationFlags() | kOpRotating);
    Invalidate();
    UpdateNow();
}

// The view is asked for with part 0 active, and the part that was active is put back before the
// camera is set. The camera is reached through the rendering context, which must exist by the time
// there is a component to aim at.
template <class TBase> void QuorUserWndAction<TBase>::AimAtComponent() {
    if (!m_windowComponent.GetUnknown()) return;
    int part = 0;
    m_windowComponent.GetActivePart(part);
    m_windowComponent.SetActivePart(0);
    KxPoint3D eye, target;
    double zoom = 1.0;
    int width = 0, height = 0;
    m_windowComponent.GetCloseUpViewByKind(m_kind, eye, target, zoom, width, height);
    m_windowComponent.SetActivePart(part);
    KxCamera& camera = GetContext()->GetCamera();
    camera.SetEyeAndTarget(eye, target);
    camera.SetZoom(zoom);
}

// Finds the component a stored path names and aims the window at it. The first index counts the
// document's top-level components, each further one the children: {3, 1} is child 1 of component
// 3. The path is used up by the first call, whatever comes of it, and a later call does nothing.
template <class TBase> void QuorUserWndAction<TBase>::RestoreWindowComponent() {
    std::unique_ptr<KxUIntArray> path(m_shownPartPath);
    m_shownPartPath = nullptr;
    QuorDoc* document = GetWorkbenchDoc();
    if (!path || path->empty() || !document) return;
    const QuorDoc::ComponentList& components = document->GetComponents();
    // The only index checked here. Further down, the walk ends as soon as a component is empty,
    // and AimAtComponent then leaves the camera alone.
    if (path->front() >= components.size()) throw pf::InvalidArgException();
    KxCOMObject component = components[path->front()];
    for (size_t i = 1; i < path->size() && component.GetUnknown(); ++i) {
        KxCOMObject child;
        component.GetChild(static_cast<int>((*path)[i]), child);
        component = child;
    }
    m_windowComponent = component;
    AimAtComponent();
}

// Writes version 2: the version, the aspect, the kind. Version 1 is still read, and in dialogs it
// has the placement in front of these two, which must be taken out first to keep the archive in
// step. Any other version leaves the members unchanged.
template <class TBase> void QuorUserWndAction<TBase>::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(2).WriteFloat(m_aspect).WriteInt(m_kind);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if constexpr (std::is_base_of_v<QuorDlg, TBase>) {
        if (version == 1) this->SerializePlacement(archive, false);
    }
    if (version != 1 && version != 2) return;
    float aspect = 0.0f;
    int32_t kind = 0;
    archive.ReadFloat(aspect).ReadInt(kind);
    // A stored aspect that is not a positive number would divide the window's sizes by zero.
    if (std::isfinite(aspect) && aspect > 0.0f) m_aspect = aspect;
    m_kind = kind;
}

// Left button

template <class TBase> void QuorUserWndAction<TBase>::OnLButtonDown(UINT flags, const POINT& point) {
    if (m_kind == kKindMeter || m_kind == kKindDynamicCloseUp) return;
    m_capture = true;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    if (flags & MK_CONTROL) BeginTemporaryMode(kModeCamera, kCursorCamera);
    // A press on a window that does not hold the keyboard chooses it: it takes the keyboard at once
    // and the press acts, rather than serving only to activate the window.
    if (!HasFocus()) TakeFocus();
    if (!HasFocus()) return;
    const int mode = GetMode();
    switch (mode) {
    case kModeSelect:
        return PressInSelectMode(flags, point);
    case kModeHighlightNodes:
    case kModeSetColor:
        return PressWithOffset(mode, point);
    case kModeRotate:
        return PressInRotateMode(point);
    default:
        m_pressX = point.x;
        m_pressY = point.y;
        return OnModeButtonDown(mode, flags, point);
    }
}

// While a line's end or a piece follows the mouse, a press changes nothing in the document: the
// drop comes with the release. Otherwise the press clears the selection and hands itself to the
// part hit, whose answer word decides what happens next.
template <class TBase> void QuorUserWndAction<TBase>::PressInSelectMode(UINT flags, const POINT& point) {
    if (OperationFlags() & kOpFollowing) {
        // A led end goes where the tip named, as a press that starts a line does: within the shake
        // of the click, at the point where the mouse rested.
        if (LedLineEnd(*GetWorkbenchDoc()).GetUnknown()) m_ledPress = PressPickPoint(point, m_restPoint);
        m_missedEnd.clear();
        return;
    }
    // Pick adds the offsets left by an earlier drag, so they have to be cleared before the new
    // press picks.
    m_pickOffsetX = m_pickOffsetY = 0;
    m_pressX = point.x;
    m_pressY = point.y;
    ClearSelection();
    // The hand shakes as the button goes down: within that, the press takes the part the tip and
    // the cursor named where the mouse rested, not what lies a pixel beside it.
    KxSelection hit;
    if (!Pick(PressPickPoint(point, m_restPoint), hit)) return;
    // Round a plug, on its jack's rim, the tip names the jack, which stands for the plug in it: the
    // press works the plug, and a click starts a wire stacked on it as one on the plug does.
    NamePlugInJack(GetWorkbenchDoc()->GetComponents(), hit, {});
    std::string word;
    hit.component.OnButtonDown2(static_cast<int>(flags), point, hit.hitPoint, hit.path, word, m_kind);
    ReactToPress(word, hit);
}

// Carries the part's answer word into the operation flags that the following moves and the release
// go by. New flags are added to those read at the start, so an operation already marked is kept.
template <class TBase>
void QuorUserWndAction<TBase>::ReactToPress(const std::string& word, const KxSelection& hit) {
    QuorDoc& document = *GetWorkbenchDoc();
    const int flags = document.GetOperationFlags();
    const PressReaction reaction = ReactionToPress(word);
    switch (reaction) {
    case PressReaction::linkCreated:
    case PressReaction::linkCreatedFromDialog: {
        // An ordinary new line gets kOpLinkCreated, which the release of this same press turns
        // into kOpLinkEndFollowing. One made from a dialog follows the mouse at once.
        const bool fromDialog = reaction == PressReaction::linkCreatedFromDialog;
        document.SetOperationFlags(flags | (fromDialog ? quorui::kOpLinkEndFollowing : kOpLinkCreated));
        document.SetSelectedComponent(hit.component);
        document.UpdateCalculator();
        RefreshAll();
        m_site.RefreshToolsToolBars();
        if (fromDialog) m_pickOffsetX = m_pickOffsetY = 0;
        return;
    }
    case PressReaction::dragHose:
        document.SetGroupSelected(0);
        document.SetSelectedComponent(hit.component);
        return;
    case PressReaction::createOrMoveWire:
        document.SetOperationFlags(flags | kOpWirePress);
        document.SetCurrentComponent(hit.component);
        return RefreshAll();
    case PressReaction::selectOrMoveWire:
        document.SetCurrentComponent(hit.component);
        document.SetOperationFlags(flags | kOpWireSelect);
        return RefreshAll();
    case PressReaction::selectComponent: {
        document.SetGroupSelected(0);
        document.SetSelectedComponent(hit.component);
        KxCOMObject component = hit.component;
        KxCOMObject active;
        component.GetActiveComponent(active);
        KxPoint3D position;
        active.GetWorldPosition(position);
        POINT origin{0, 0};
        ProjectToWindow(origin, position);
        // Keeps the distance between the grabbed spot and the piece's origin. With the origin at
        // (200, 150) and a press at (212, 145) it is (12, -5); a later mouse point (312, 245) then
        // aims at (300, 250), and the piece does not jump to the cursor.
        m_pickOffsetX = m_pressX - origin.x;
        m_pickOffsetY = m_pressY - origin.y;
        return RefreshAll();
    }
    case PressReaction::moveablePart:
    case PressReaction::cautionPart:
        document.SetOperationFlags(flags | kOpMoveablePart);
        // The moves that follow lead the part at this point's height, through GetDragPoint.
        m_grabPoint = hit.hitPoint;
        document.SetCurrentComponent(hit.component);
        SetCursorId(reaction == PressReaction::moveablePart ? kCursorMoveablePart : kCursorCautionPart);
        return RefreshAll();
    case PressReaction::pushingPart:
        document.SetOperationFlags(flags | kOpPushedPart);
        document.SetCurrentComponent(hit.component);
        return RefreshAll();
    case PressReaction::openedWindow:
        // A setting window opened: what it changes marks the bench itself.
        document.SetCurrentComponent(hit.component);
        return ClearSelection();
    case PressReaction::other: {
        // A part of a piece took the press (a switch or a selector turned): the bench changed. The
        // piece itself answers a press with its selection.
        KxCOMObject pressed = hit.component;
        int part = 0;
        pressed.GetActivePart(part);
        if (part != 0) document.SetModifiedFlag(TRUE);
        document.SetCurrentComponent(hit.component);
        return ClearSelection();
    }
    }
}

// Serves both modes in which one click marks or paints a node. They have no drag: the press does
// the whole work.
template <class TBase> void QuorUserWndAction<TBase>::PressWithOffset(int mode, const POINT& point) {
    const bool highlight = mode == kModeHighlightNodes;
    m_pickOffsetX = highlight ? kHighlightOffset : kColorOffsetX;
    m_pickOffsetY = highlight ? kHighlightOffset : kColorOffsetY;
    m_pressX = point.x;
    m_pressY = point.y;
    ClearSelection();
    KxSelection hit;
    if (!Pick(POINT{point.x - m_pickOffsetX, point.y - m_pickOffsetY}, hit)) return;
    QuorDoc& document = *GetWorkbenchDoc();
    if (highlight) {
        // The highlight is opened before a node is marked in it. OnEscape closes it again with
        // EndNodeHighlight.
        document.BeginNodeHighlight();
        document.SetCurrentComponent(hit.component);
        hit.component.HighlightNodeAt(hit.path, kxHighlightPickedNode, 0);
        return RefreshAll();
    }
    document.SetCurrentComponent(hit.component);
    hit.component.ApplyDefaultProperties(hit.path, kxHighlightPickedNode);
    // The new colour is shown at once and kept with the bench.
    document.SetModifiedFlag(TRUE);
    RefreshAll();
}

template <class TBase> void QuorUserWndAction<TBase>::PressInRotateMode(const POINT& point) {
    m_pressX = point.x;
    m_pressY = point.y;
    QuorDoc* document = GetWorkbenchDoc();
    KxCOMObject selected = document ? document->GetSelection() : KxCOMObject();
    // Turning nothing records nothing to undo.
    if (!selected.GetUnknown()) return;
    // The task is made for the active component, whose position is also the centre in
    // RotateSelected. It is pushed before the first move turns anything, and release() hands it
    // over to the document.
    KxCOMObject active;
    selected.GetActiveComponent(active);
    document->PushTask(NewTask<KxTaskRotate>(active).release(), 1);
}

// Mouse moves

template <class TBase> void QuorUserWndAction<TBase>::OnMouseMove(UINT flags, const POINT& point) {
    // A window without the keyboard ignores moves altogether, even with a piece following the
    // mouse; that is why OnLButtonUp takes the focus back after a refused drop.
    if (!HasFocus()) return;
    const int mode = GetMode();
    // Select mode handles moves with no button held as well, since a new piece or a line's end
    // follows the mouse between clicks. In the other modes, apart from Set Color's cursor, a move
    // counts only while m_capture is set.
    if (mode == kModeSelect) {
        MoveInSelectMode(flags, point);
        if (m_capture && m_toolTipsEnabled) TrackToolTip(point);
        // A line ended or taken away some other way (a menu's Delete, say) leaves the status bar too.
        return ShowLedLine();
    }
    if (m_kind != kKindWorkbench && m_kind != kKindCloseUp) return;
    if (mode == kModeSetColor) return ShowColorCursor(point);
    if (!m_capture) return;
    if (mode == kModeRotate) return RotateSelected(point);
    OnModeMouseMove(mode, flags, point);
}

// The step depends on the operation flags alone, not on the button. A drag therefore begins in two
// stages: checkDragStart marks it once the mouse has gone far enough, and the moves after that one
// act on the mark.
template <class TBase> void QuorUserWndAction<TBase>::MoveInSelectMode(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    if (m_site.GetDynamicCloseUpView()) AimDynamicCloseUp(point);
    KxCOMObject selected = document->GetSelection();
    KxPoint3D drag;
    switch (StepOfMove(document->GetOperationFlags())) {
    case MoveStep::placeOnBench:
        // The led end stays where the press put it while the click's shake is within the drag
        // distance.
        if (m_ledPress && !IsDragDistance(*m_ledPress, point)) return;
        m_ledPress.reset();
        PlaceOnBench(flags, point);
        // Marks that moves are being drawn the quick way; EndFastDrawing sees it and orders the
        // full redraw.
        m_fastDrawingActive = 1;
        return AutoScroll(flags, point);
    case MoveStep::wireDrag:
        // The press has become a drag, so the release must not treat it as the click that leaves a
        // line's end following the mouse.
        document->SetOperationFlags(document->GetOperationFlags() & ~kOpWirePress);
        GetDragPoint(drag, point, m_grabPoint.z);
        selected.OnMouseMove(static_cast<int>(flags), point, drag);
        Invalidate();
        UpdateNow();
        m_fastDrawingActive = 1;
        return;
    case MoveStep::dragPart:
        if (!selected.GetUnknown()) return;
        GetDragPoint(drag, point, m_grabPoint.z);
        selected.OnMouseMove(static_cast<int>(flags), point, drag);
        Invalidate();
        return document->UpdateAllViews();
    case MoveStep::checkDragStart:
        if (m_capture && selected.GetUnknown() && IsDragDistance(POINT{m_pressX, m_pressY}, point))
            document->SetOperationFlags(document->GetOperationFlags() | quorui::kOpDragging);
        return;
    case MoveStep::none:
        return;
    }
}

// Stands in for the cursor request, which does not come while a button is captured. On a new part
// the tip is switched off and on again, so that its text is asked for anew; on the same part it
// just stays on.
template <class TBase> void QuorUserWndAction<TBase>::TrackToolTip(const POINT& point) {
    KxCOMObject hit;
    KxUIntArray path;
    PickComponent(hit, point, path);
    if (!hit.GetUnknown() || path.Differs(m_toolTipPath)) m_toolTip.Activate(FALSE);
    if (hit.GetUnknown()) m_toolTip.Activate(TRUE);
    m_toolTipPath = path;
}

// Over empty space the cursor stays as it was. Over a part it shows whether the node already has
// the default properties.
template <class TBase> void QuorUserWndAction<TBase>::ShowColorCursor(const POINT& point) {
    KxSelection hit;
    if (!Pick(POINT{point.x - kColorOffsetX, point.y - kColorOffsetY}, hit)) return;
    bool has = false;
    hit.component.HasDefaultPropertiesAt(hit.path, has);
    SetCursorId(has ? kCursorColorDefault : kCursorSetColor);
}

// Left release

template <class TBase> void QuorUserWndAction<TBase>::OnLButtonUp(UINT flags, const POINT& point) {
    m_capture = false;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    if (m_temporaryMode) {
        m_site.RestoreMode();
        m_temporaryMode = 0;
    }
    if (HasFocus()) {
        const int mode = GetMode();
        if (mode == kModeSelect) {
            ReleaseInSelectMode(flags, point);
            // The offset belongs to the finished drag. Left in place, it would shift the next pick
            // away from the mouse.
            m_pickOffsetX = m_pickOffsetY = 0;
            // A refused drop's message took the keyboard, and without a window manager nothing gives
            // it back when the message closes: the piece still following the mouse would stop
            // answering its moves and the next click would drop it where it did not show.
            if (!HasFocus() && (OperationFlags() & kOpFollowing)) TakeFocus();
        } else if (mode == kModeRotate) {
            if (OperationFlags() & kOpRotating) ReleaseInRotateMode();
        } else if (m_kind == kKindWorkbench || m_kind == kKindCloseUp) {
            OnModeButtonUp(mode, flags, point);
        }
    }
    m_ledPress.reset();
    EndFastDrawing();
    ShowLedLine();
}

// The order matters: after SwitchMode, GetMode would name the temporary mode, and the release
// would have nothing to go back to.
template <class TBase> void QuorUserWndAction<TBase>::BeginTemporaryMode(int mode, int cursor) {
    // The release gives back the mode in force at the press, however it came (a mode command, Esc,
    // the end of a placing or of a turn): the mode last chosen by a command may no longer be the one
    // the toolbar shows. A second Ctrl press while one runs keeps the mode of the first.
    if (!m_temporaryMode) m_site.SetChosenMode(GetMode());
    m_site.SwitchMode(mode);
    SetCursorId(cursor);
    m_temporaryMode = 1;
}

// While a line's end still follows the mouse the quick drawing goes on; the full redraw waits for
// the release that ends the line. Without a quick move before it, a release costs no extra redraw
// here.
template <class TBase> void QuorUserWndAction<TBase>::EndFastDrawing() {
    if (!m_fastDrawingActive || (OperationFlags() & quorui::kOpLinkEndFollowing)) return;
    m_fastDrawingActive = 0;
    m_site.SetMouseOperationActive(FALSE);
    RefreshAll();
}

// Ends, or carries into its next stage, the operation named by the flags. They are read once at
// the start, and most steps clear just their own bit from that copy.
template <class TBase> void QuorUserWndAction<TBase>::ReleaseInSelectMode(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    const int operation = document->GetOperationFlags();
    KxCOMObject selected = document->GetSelection();
    std::string word;
    switch (StepOfRelease(operation)) {
    case ReleaseStep::dropPlaced:
        // A refused drop keeps kOpPlacing, so the piece goes on following the mouse. The flags are
        // read afresh because FinishDrop may have changed them.
        if (FinishDrop(flags, point))
            document->SetOperationFlags(document->GetOperationFlags() & ~quorui::kOpPlacing);
        return;
    case ReleaseStep::dropDragged:
        if (!FinishDrop(flags, point)) return;
        document->SetGroupSelected(0);
        return document->SetOperationFlags(0);
    case ReleaseStep::linkCreated:
        // First of the two clicks that make a line: from here its free end follows the mouse until
        // a later release drops it.
        return document->SetOperationFlags((operation & ~kOpLinkCreated) | quorui::kOpLinkEndFollowing);
    case ReleaseStep::moveablePart:
    case ReleaseStep::pushedPart: {
        // A moved part ends on its active component, a pushed one on the component itself.
        const bool moveable = StepOfRelease(operation) == ReleaseStep::moveablePart;
        document->SetOperationFlags(operation & ~(moveable ? kOpMoveablePart : kOpPushedPart));
        // A moved part stays where it was led; a pushed one springs back.
        if (moveable) document->SetModifiedFlag(TRUE);
        if (selected.GetUnknown()) {
            KxCOMObject receiver = selected;
            if (moveable) selected.GetActiveComponent(receiver);
            receiver.OnButtonUp(static_cast<int>(flags), kOrigin3D, word);
            selected.Select(2);
        }
        // The part was current only while it was held. Leaving it set would let the next moves
        // reach it.
        document->SetCurrentComponent(KxCOMObject());
        return RefreshAll();
    }
    case ReleaseStep::wirePress: {
        document->SetOperationFlags((operation & ~kOpWirePress) | quorui::kOpLinkEndFollowing);
        selected.OnButtonUp(static_cast<int>(flags), kOrigin3D, word);
        KxUIntArray path;
        // The answer word can carry the path of the object to select, here after a click on a
        // wire's end. The old selection goes first, so a bad path leaves nothing selected.
        if (ParseSelectedObject(word, path)) {
            ClearSelection();
            // A path that names no top-level component selects nothing.
            try {
                document->SelectByPath(path);
            } catch (const pf::InvalidArgException&) {
            }
        }
        return RefreshAll();
    }
    case ReleaseStep::wireSelect:
        document->SetOperationFlags(operation & ~kOpWireSelect);
        selected.OnButtonUp(static_cast<int>(flags), kOrigin3D, word);
        return RefreshAll();
    case ReleaseStep::dropLinkEnd:
        // When the mouse stayed within the drag distance since the press, the end goes to the
        // remembered press point and not to where the button came up.
        if (FinishDrop(flags, m_ledPress.value_or(point))) document->SetOperationFlags(0);
        return;
    case ReleaseStep::none:
        return;
    }
}

// One turn ends rotate mode: the toolbar, the chosen mode and the window all go back to select.
// The component is asked about its placement while it is still held in a local copy, before the
// selection is cleared.
template <class TBase> void QuorUserWndAction<TBase>::ReleaseInRotateMode() {
    QuorDoc& document = *GetWorkbenchDoc();
    document.SetOperationFlags(0);
    m_site.SetMode(kModeSelect);
    m_site.ResetToolBarState();
    m_site.SetChosenMode(kModeSelect);
    KxCOMObject selected = document.GetSelection();
    // Asked through the top-level component, so that a carrier that refused the turn says why.
    selected.UpdatePlacement();
    ClearSelection();
    m_fastDrawingActive = 0;
    document.SetModifiedFlag(TRUE);
    RefreshAll();
}

// Right button

template <class TBase> void QuorUserWndAction<TBase>::OnRButtonDown(UINT flags, const POINT& point) {
    if (flags & MK_CONTROL) {
        if (m_kind == kKindMeter || m_kind == kKindDynamicCloseUp) return;
        m_capture = true;
        if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
        m_pressX = point.x;
        m_pressY = point.y;
        BeginTemporaryMode(kModePan, kCursorPan);
        return OnModeButtonDown(kModePan, flags, point);
    }
    if (OperationFlags() != 0) return;
    ShowContextMenu(flags, point);
}

template <class TBase> void QuorUserWndAction<TBase>::ShowContextMenu(UINT flags, const POINT& point) {
    KxMenu resource;
    if (!resource.LoadMenu(IDR_CONTEXT_MENU)) return;
    QMenu* menu = nullptr;
    // A menu resource wraps its popup in a bar; the first entry with a submenu is the one to show.
    for (QAction* action : resource.GetMenu()->actions()) {
        if ((menu = action->menu())) break;
    }
    if (!menu) return;
    // Cleared before the pick, so that a click beside every part leaves nothing selected when the
    // menu's commands are enabled.
    ClearSelection();
    KxSelection hit;
    if (Pick(point, hit)) {
        std::string word;
        hit.component.OnRightButtonDown(static_cast<int>(flags), kOrigin3D, hit.path, word);
        if (word == kxLoadContextMenu) MergeComponentMenu(menu, hit.component);
    }
    QuorDoc* document = GetWorkbenchDoc();
    const bool idle = OperationFlags() == 0;
    const bool undo = m_site.IsUndoEnabled();
    const int mode = GetMode();
    for (QAction* action : menu->actions()) {
        const UINT id = KxMenu::GetCommandId(action);
        if (id == ID_EDIT_UNDO) action->setEnabled(undo && idle && document && !document->IsUndoEmpty());
        if (id == ID_EDIT_REDO) action->setEnabled(undo && idle && document && !document->IsRedoEmpty());
        // Ticks the entry of the current mode. The mode is checked against the table's size first,
        // since it serves as an index.
        const bool current =
            mode >= 0 && mode < static_cast<int>(std::size(kModeCommands)) && id == kModeCommands[mode];
        if (current) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    // exec waits until the menu closes and answers null when it was dismissed. resource must live
    // until then, because the menu comes from it.
    QAction* chosen = menu->exec(GetWindow()->mapToGlobal(QPoint(point.x, point.y)));
    if (const UINT id = chosen ? KxMenu::GetCommandId(chosen) : 0) OnContextCommand(id);
}

// Puts the component's own entries behind the shared ones. They are taken only if its first item
// is a popup. An exception from the component is swallowed, so the context menu still opens.
template <class TBase>
void QuorUserWndAction<TBase>::MergeComponentMenu(QMenu* menu, const KxCOMObject& component) {
    try {
        std::unique_ptr<pf::Menu> items;
        KxCOMObject(component).GetMenu(kxContextMenu, items);
        if (!items || items->items.empty() || !(items->items.front().flags & MF_POPUP)) return;
        std::unique_ptr<QMenu> popup(KxMenu::BuildMenu(pf::Menu{items->items.front().items}));
        for (QAction* action : popup->actions()) {
            // The temporary popup deletes its children when it goes out of scope; entries given
            // the new parent outlive it.
            action->setParent(menu);
            menu->addAction(action);
        }
        m_contextComponent = component;
    } catch (KxException* exception) {
        exception->Delete();
        m_contextComponent = KxCOMObject();
    } catch (...) {
        m_contextComponent = KxCOMObject();
    }
}

// Ends what a Ctrl press began. A release after an ordinary right click finds no temporary mode
// and does nothing.
template <class TBase> void QuorUserWndAction<TBase>::OnRButtonUp(UINT, const POINT&) {
    if (!m_temporaryMode) return;
    m_site.RestoreMode();
    m_pickOffsetX = m_pickOffsetY = 0;
    m_capture = false;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    m_temporaryMode = 0;
    EndFastDrawing();
}

// Keys

template <class TBase> void QuorUserWndAction<TBase>::OnKeyDown(UINT key, UINT repeatCount) {
    const bool shift = m_shiftHeld;
    for (UINT i = 0; i < repeatCount; ++i) {
        QuorDoc* document = GetWorkbenchDoc();
        if (key == VK_ESCAPE && document) OnEscape(*document);
        if (key == VK_DELETE && document) OnDelete(*document);
        if (key == VK_S && shift) ToggleStopWatch();
    }
    ShowLedLine();
}

// Undoes the innermost thing in progress: a piece or line not yet put down is deleted, otherwise
// the mode is left, otherwise the selection is cleared. So a user may need Esc more than once.
template <class TBase> void QuorUserWndAction<TBase>::OnEscape(QuorDoc& document) {
    const int flags = document.GetOperationFlags();
    switch (StepOfEscape(flags, GetMode())) {
    case EscapeStep::deletePlaced:
        document.DeleteSelection();
        break;
    case EscapeStep::deleteLink:
        document.DeleteSelection();
        SetCursorId(kCursorArrow);
        break;
    case EscapeStep::leaveMode:
        // Compared as a whole, not by its bit: the highlight is ended here only when nothing else
        // is marked. This must precede clearing the flags.
        if (flags == quorui::kOpNodeHighlight) {
            document.EndNodeHighlight();
            document.UpdateAllViews();
        }
        document.SetOperationFlags(0);
        m_site.SetMode(kModeSelect);
        SetCursorId(kCursorArrow);
        ClearSelection();
        break;
    case EscapeStep::clearSelection:
        ClearSelection();
        break;
    case EscapeStep::none:
        break;
    }
    m_fastDrawingActive = 0;
}

// A refusal by DeleteAllowed and a deletion that removed nothing are treated alike: both go to
// HandleConnectResult with the selection.
template <class TBase> void QuorUserWndAction<TBase>::OnDelete(QuorDoc& document) {
    const int deleted = DeleteAllowed(document.GetOperationFlags()) ? document.DeleteSelection() : 0;
    m_fastDrawingActive = 0;
    if (!deleted) HandleConnectResult(document.GetSelection(), 0);
}

// Composes the status text for a line whose end is still loose, naming the last missed end if
// there was one. It runs after every move, so the site is told only when the text differs from the
// last one. When the line is gone the text is empty, which clears the bar once.
template <class TBase> void QuorUserWndAction<TBase>::ShowLedLine() {
    QuorDoc* document = GetWorkbenchDoc();
    std::string text;
    if (document && (document->GetOperationFlags() & quorui::kOpLinkEndFollowing)) {
        KxCOMObject line = LedLineEnd(*document);
        KxUIntArray body;
        body.push_back(0);
        std::string answer;
        if (line.GetUnknown()) line.GetToolTipText(body, answer);
        text = m_missedEnd.empty() ? PendingLineText(pf::LoadText(IDS_LINE_PENDING), answer)
                                   : MissedLineText(pf::LoadText(IDS_LINE_MISSED), m_missedEnd, answer);
    } else {
        m_missedEnd.clear();
    }
    if (text == m_ledLineText) return;
    m_ledLineText = text;
    m_site.ShowStatusText(text);
}

// Acts only on a stopwatch that is already active, so the key never starts one.
template <class TBase> void QuorUserWndAction<TBase>::ToggleStopWatch() {
    if (!IsObjectActive(kStopWatchProgId)) return;
    KxCoObject running(kStopWatchProgId, 1);
    // A registered stopwatch that does not answer its interface is left alone.
    try {
        KxInterface<IStopWatch, IID_IStopWatch> stopWatch(running);
        stopWatch->Toggle();
    } catch (KxException* exception) {
        exception->Delete();
    }
}

// Cursor and tooltip

template <class TBase> BOOL QuorUserWndAction<TBase>::OnSetCursor(UINT hitTest) {
    if (hitTest != HTCLIENT) return FALSE;
    m_restPoint.reset();
    const int mode = GetMode();
    const bool view = m_kind == kKindWorkbench || m_kind == kKindCloseUp;
    if (view && mode != kModeSelect) {
        if (m_toolTipsEnabled) {
            m_toolTip.Activate(FALSE);
            m_toolTipPath.clear();
        }
        SetCursorId(ModeCursor(mode));
        return TRUE;
    }
    const bool idle = OperationFlags() == 0;
    if (m_toolTipsEnabled || idle || m_kind == kKindCloseUp) {
        KxCOMObject hit;
        KxUIntArray path;
        PickComponent(hit, m_messagePos, path);
        // Remembers where the tip and cursor were decided, for PressInSelectMode to aim at. The
        // reset above makes sure that no point from before a mode change is used.
        m_restPoint = m_messagePos;
        if (m_toolTipsEnabled) {
            if (!hit.GetUnknown() || path.Differs(m_toolTipPath)) m_toolTip.Activate(FALSE);
            if (hit.GetUnknown()) m_toolTip.Activate(TRUE);
            m_toolTipPath = path;
        }
        // In the workbench, parts choose the cursor only while no operation runs; a close-up lets
        // them do so at any time.
        if ((idle || m_kind == kKindCloseUp) && hit.GetUnknown()) {
            if (const int cursor = PartCursor(hit.GetCursorKind(path))) {
                SetCursorId(cursor);
                return TRUE;
            }
        }
    }
    SetCursorId(mode != kModeSelect && m_kind != kKindWorkbench ? kCursorViewMode : kCursorArrow);
    return TRUE;
}

// Answers for the part that the last pick stored in m_toolTipPath. The text is empty when the path
// is empty or its component no longer exists, as after a deletion. FALSE means that the mouse is
// over another widget.
template <class TBase> BOOL QuorUserWndAction<TBase>::OnToolTipNeedText(KxToolTipText& notification) {
    if (QApplication::widgetAt(QCursor::pos()) != GetWindow()) return FALSE;
    QuorDoc* document = GetWorkbenchDoc();
    const size_t count = document ? document->GetComponents().size() : 0;
    if (m_toolTipPath.empty() || m_toolTipPath.front() >= count) {
        notification.text[0] = '\0';
        return TRUE;
    }
    KxCOMObject component = document->GetComponents()[m_toolTipPath.front()];
    std::string answer, text;
    component.GetToolTipText(m_toolTipPath, answer);
    if (ToolTipText(answer, text)) CopyToolTipText(text, notification.text, sizeof(notification.text));
    return TRUE;
}

// Routing

template <class TBase> bool QuorUserWndAction<TBase>::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetWindow()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (RouteMouse(event)) return true;
            break;
        case QEvent::KeyPress:
            if (RouteKey(event)) return true;
            break;
        default:
            break;
        }
    }
    return TBase::eventFilter(watched, event);
}

// Turns a Qt event into a handler call and answers whether it was used. The left button is always
// taken, the right button and the wheel only if m_routes asks for them, and the middle button
// passes on.
template <class TBase> bool QuorUserWndAction<TBase>::RouteMouse(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        if (!(m_routes & kRouteWheel)) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = wheel->position().toPoint();
        // Qt counts 120 for one notch of an ordinary wheel, as Win32 does, so the value needs no
        // scaling.
        return OnMouseWheel(KeyFlags(wheel->buttons(), wheel->modifiers()),
                            static_cast<short>(wheel->angleDelta().y()), POINT{at.x(), at.y()});
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const POINT point{at.x(), at.y()};
    const UINT flags = KeyFlags(mouse->buttons(), mouse->modifiers());
    // Stored before any handler runs, since the cursor request has no position of its own.
    m_messagePos = point;
    const bool right = mouse->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseMove:
        // A window that holds the mouse gets no cursor request.
        if (!m_capture) m_cursorRequest.start();
        OnMouseMove(flags, point);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) OnLButtonUp(flags, point);
        if (!right) return mouse->button() == Qt::LeftButton;
        if (!(m_routes & kRouteRightButton)) return false;
        OnRButtonUp(flags, point);
        return true;
    default:
        // The window has no double-click style: a double click is a second press.
        if (mouse->button() == Qt::LeftButton) OnLButtonDown(flags, point);
        if (!right) return mouse->button() == Qt::LeftButton;
        if (!(m_routes & kRouteRightButton)) return false;
        OnRButtonDown(flags, point);
        return true;
    }
}

template <class TBase> bool QuorUserWndAction<TBase>::RouteKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const UINT code = VirtualKey(key->key());
    // A chord with Ctrl or Alt is a shortcut (Ctrl+S saves), not the view's key: it goes on to the
    // window's owner.
    if (!code || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    // Kept in a member because OnKeyDown gets only the key and the repeat count.
    m_shiftHeld = key->modifiers() & Qt::ShiftModifier;
    OnKeyDown(code, static_cast<UINT>(std::max(1, key->count())));
    return true;
}

// The method bodies are in this source file, so the template works only for the bases named here;
// a further base needs its own line.
template class QuorUserWndAction<KxOpenGLView>;
template class QuorUserWndAction<KxOpenGLDlg>;
