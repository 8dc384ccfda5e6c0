#include "workbench/views/QuorViewBase.h"

#include "platform/text.h"
#include "workbench/QuorIds.h"

#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxFrameView.h"
#include "workbench/views/KxLocal.h"
#include "workbench/views/KxOpenGLRC.h"

#include <GL/glu.h>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

using namespace quorui;

namespace {

constexpr float kFloorRepeatU = 2.5f;
constexpr float kFloorRepeatV = 4.0f;

// Draw modes of the bench.
constexpr int kDrawFull = 0;
constexpr int kDrawPrinting = 3;
constexpr int kDrawFast = 4;
constexpr int kDrawPanel = 5;

// Line, polygon stipple, pixel mode, lighting, depth buffer, accumulation buffer, viewport.
constexpr GLbitfield kRotationLineAttributes = 0x0B74;
constexpr GLdouble kRotationLineGrey = 0.5;
// An eye that moved less than this (world units) stood still.
constexpr double kStillEye = 1e-6;
// What a camera move asked of the lens (SayIfStill).
constexpr int kNoLens = 0;
constexpr int kWiden = 1;
constexpr int kMagnify = 2;

bool IsFine(UINT flags) {
    return (flags & MK_SHIFT) != 0;
}

} // namespace

template <class TBase>
QuorViewBase<TBase>::QuorViewBase(QuorViewSite& site) : QuorUserWndAction<TBase>(site) {
    this->m_room = new KxLocal;
    this->m_room->SetFloorRepeatU(kFloorRepeatU);
    this->m_room->SetFloorRepeatV(kFloorRepeatV);
}

template <class TBase> QuorViewBase<TBase>::~QuorViewBase() {
    m_autoScroll.Stop();
    // The room's floor texture goes from the program's display-list space, whichever window is current.
    const KxDisplayListSpace space;
    delete this->m_room;
    this->m_room = nullptr;
}

template <class TBase> KxCamera& QuorViewBase<TBase>::Camera() {
    return this->GetContext()->GetCamera();
}

template <class TBase> void QuorViewBase<TBase>::Repaint() {
    this->Invalidate();
    this->UpdateNow();
}

template <class TBase> QSize QuorViewBase<TBase>::ClientSize() const {
    return this->GetWindow()->size();
}

// The drag steps

template <class TBase> void QuorViewBase<TBase>::Orbit(const POINT& point, bool fine) {
    this->SetCursorId(KxViewNavigation::NextOrbitCursor(s_orbitToggle));
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    const POINT press{this->m_pressX, this->m_pressY};
    // The bench view's eye stays above the benches' tops, whatever the turn is about.
    const KxPoint3D target = Camera().GetTarget();
    MoveCamera(
        [&](KxCamera& camera) {
            if (m_orbitPivot)
                KxViewNavigation::Orbit(camera, press, point, fine, *m_orbitPivot, KxViewNavigation::kWorkingHeight);
            else
                KxViewNavigation::Orbit(camera, press, point, fine);
        },
        m_orbitPivot ? &*m_orbitPivot : &target);
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    Repaint();
}

template <class TBase> void QuorViewBase<TBase>::Pan(const POINT& point, bool fine, double unitsPerPixel) {
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    const POINT press{this->m_pressX, this->m_pressY};
    const KxCamera before = Camera();
    MoveCamera([&](KxCamera& camera) { KxViewNavigation::Pan(camera, press, point, fine, unitsPerPixel); });
    SayIfStill(before, press.x != point.x || press.y != point.y, kNoLens);
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    Repaint();
}

template <class TBase> void QuorViewBase<TBase>::PanVertical(const POINT& point, bool fine) {
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    const POINT press{this->m_pressX, this->m_pressY};
    const KxCamera before = Camera();
    MoveCamera([&](KxCamera& camera) { KxViewNavigation::PanVertical(camera, press, point, fine); });
    SayIfStill(before, press.y != point.y, kNoLens);
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    Repaint();
}

template <class TBase> void QuorViewBase<TBase>::Dolly(const POINT& point, bool fine, bool setCursor) {
    const POINT press{this->m_pressX, this->m_pressY};
    if (setCursor) this->SetCursorId(KxViewNavigation::DollyCursor(press, point));
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    const KxCamera before = Camera();
    MoveCamera([&](KxCamera& camera) { KxViewNavigation::Dolly(camera, press, point, fine); });
    SayIfStill(before, press.y != point.y, kNoLens);
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    Repaint();
}

template <class TBase> void QuorViewBase<TBase>::ZoomLens(const POINT& point, bool fine, bool setCursor) {
    const POINT press{this->m_pressX, this->m_pressY};
    if (setCursor) this->SetCursorId(KxViewNavigation::ZoomCursor(press, point));
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    const KxCamera before = Camera();
    MoveCamera([&](KxCamera& camera) { KxViewNavigation::ZoomLens(camera, press, point, fine); });
    SayIfStill(before, press.y != point.y, point.y > press.y ? kWiden : kMagnify);
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    Repaint();
}

template <class TBase> int QuorViewBase<TBase>::ZoomToRegion(const RECT& region) {
    const QSize client = ClientSize();
    int result = 0;
    // What shows in the region's middle: a view looking nearly straight down slides to it.
    const KxPoint3D under = PointUnder(POINT{(region.left + region.right) / 2, (region.top + region.bottom) / 2});
    MoveCamera([&](KxCamera& camera) {
        result = KxViewNavigation::ZoomToRegion(camera, region, client.width(), client.height(), &under);
    });
    Repaint();
    return result;
}

template <class TBase> KxPoint3D QuorViewBase<TBase>::PointUnder(const POINT& point) {
    KxSelection hit;
    if (this->Pick(point, hit)) return hit.hitPoint;
    const KxCamera& camera = Camera();
    const KxPoint3D eye = camera.GetEye();
    KxPoint3D across;
    this->UnprojectToPlane(point, camera.GetTarget(), eye, across);
    // Behind everything shows the room: the wall, floor or ceiling the ray meets. The floor's plane
    // alone lay far beyond the back wall where the pointer was on the wall near the eye's level, and
    // a pan pressed there slid the view half the room for a few pixels.
    const std::optional<KxPoint3D> surface = KxViewNavigation::RoomSurface(
        eye, across, this->m_room->GetFirstCorner(), this->m_room->GetSecondCorner());
    return surface.value_or(across);
}

template <class TBase>
void QuorViewBase<TBase>::MoveCamera(const std::function<void(KxCamera&)>& move, const KxPoint3D* pivot) {
    QuorDoc* document = this->GetWorkbenchDoc();
    const KxEyeBounds bounds =
        KxViewNavigation::EyeBounds(this->m_room->GetFirstCorner(), this->m_room->GetSecondCorner(),
                                    document ? document->GetComponents() : QuorDoc::ComponentList());
    KxViewNavigation::Confine(Camera(), bounds, move, pivot);
}

template <class TBase> void QuorViewBase<TBase>::SayIfStill(const KxCamera& before, bool asked, int lens) {
    if (!asked) return;
    const KxCamera& now = Camera();
    const bool still = now.GetEye().Minus(before.GetEye()).Length() < kStillEye &&
                       now.GetTarget().Minus(before.GetTarget()).Length() < kStillEye &&
                       now.GetZoom() == before.GetZoom();
    if (!still) {
        if (m_saidStill) this->m_site.ShowStatusText(std::string());
        m_saidStill = false;
        return;
    }
    const UINT why = lens == kWiden ? IDS_LENS_WIDEST : lens == kMagnify ? IDS_LENS_NARROWEST : IDS_CAMERA_AT_BOUND;
    this->m_site.ShowStatusText(pf::LoadText(why));
    m_saidStill = true;
}

// The modes

// The work in the middle of the bench view stays there. A turn keeps the pivot in the middle: the
// one taken at the press holds for the drag.
template <class TBase> std::optional<KxPoint3D> QuorViewBase<TBase>::OrbitPivot() {
    if (this->m_kind != kKindWorkbench) return std::nullopt;
    const QSize client = ClientSize();
    KxSelection hit;
    if (this->Pick(POINT{client.width() / 2, client.height() / 2}, hit)) return hit.hitPoint;
    return KxViewNavigation::OrbitPivot(Camera(), this->m_room->GetFirstCorner(),
                                        this->m_room->GetSecondCorner());
}

template <class TBase> void QuorViewBase<TBase>::OnModeButtonDown(int mode, UINT, const POINT& point) {
    this->m_pressX = point.x;
    this->m_pressY = point.y;
    if (mode == kModeCamera) m_orbitPivot = OrbitPivot();
    if (mode == kModeZoomRegion) this->m_zoomRegionActive = 1;
    if (mode == kModePan)
        m_panScale = KxViewNavigation::UnitsPerPixel(Camera(), PointUnder(point), ClientSize().height());
}

template <class TBase> void QuorViewBase<TBase>::OnModeMouseMove(int mode, UINT flags, const POINT& point) {
    const bool fine = IsFine(flags);
    switch (mode) {
    case kModeCamera:
        this->m_fastDrawingActive = 1;
        return Orbit(point, fine);
    case kModePan:
        this->m_fastDrawingActive = 1;
        return Pan(point, fine, m_panScale);
    case kModeZoom:
        this->m_fastDrawingActive = 1;
        return ZoomLens(point, fine, true);
    case kModeMove:
        this->m_fastDrawingActive = 1;
        return Dolly(point, fine, true);
    case kModeZoomRegion:
        this->m_currentX = point.x;
        this->m_currentY = point.y;
        return Repaint();
    default:
        return;
    }
}

template <class TBase> void QuorViewBase<TBase>::OnModeButtonUp(int mode, UINT, const POINT& point) {
    if (mode != kModeZoomRegion || !this->m_zoomRegionActive) return;
    this->m_currentX = point.x;
    this->m_currentY = point.y;
    ZoomToRegion(KxViewNavigation::NormalizedRect(POINT{this->m_pressX, this->m_pressY}, point));
    this->m_zoomRegionActive = 0;
}

template <class TBase> BOOL QuorViewBase<TBase>::OnMouseWheel(UINT keys, short delta, POINT point) {
    const bool control = keys & MK_CONTROL;
    // The eye's step goes towards the target; only the lens needs the point it zooms about.
    const KxPoint3D under = control ? Camera().GetTarget() : PointUnder(point);
    const QSize client = ClientSize();
    int cursor = kCursorArrow;
    const KxCamera before = Camera();
    MoveCamera([&](KxCamera& camera) {
        cursor = KxViewNavigation::WheelAt(camera, control, keys & MK_SHIFT, delta, point, under, client.width(),
                                           client.height());
    });
    SayIfStill(before, delta != 0, control ? kNoLens : (delta < 0 ? kWiden : kMagnify));
    this->SetCursorId(cursor);
    Repaint();
    this->SetCursorId(kCursorArrow);
    return TRUE;
}

// The automatic scrolling

template <class TBase> void QuorViewBase<TBase>::AutoScroll(UINT flags, const POINT& point) {
    m_scrollFlags = flags;
    m_scrollPoint = point;
    // A move back inside the margin ends the scrolling at once, before the next step is due.
    const POINT step = MarginStep(point);
    if (step.x == 0 && step.y == 0) return m_autoScroll.Stop();
    if (m_autoScroll.IsActive()) return;
    m_autoScroll.Start([this] { return ScrollStep(); });
}

// One step while the cursor lies beyond the edge and the dragged object still follows the mouse;
// false ends the scrolling.
template <class TBase> bool QuorViewBase<TBase>::ScrollStep() {
    QWidget* window = this->GetWindow();
    QuorDoc* document = this->GetWorkbenchDoc();
    if (!document || !(document->GetOperationFlags() & kOpFollowing) || this->GetMode() != kModeSelect ||
        !window->isVisible() || !this->HasFocus())
        return false;
    const QPoint cursor = window->mapFromGlobal(QCursor::pos());
    // Off the window only a held button keeps the drag the window's: a piece that follows the mouse
    // without one stays while the pointer visits the menus and tool bars.
    if (!window->rect().contains(cursor) && QGuiApplication::mouseButtons() == Qt::NoButton) return false;
    const POINT step = MarginStep(POINT{cursor.x(), cursor.y()});
    if (step.x == 0 && step.y == 0) return false;
    // What follows the mouse moves with the camera: it is no bound. A piece being placed is all of
    // the selection; a dragged one is its active component.
    KxCOMObject selected = document->GetSelection();
    KxCOMObject moving;
    if (document->GetOperationFlags() & quorui::kOpPlacing)
        moving = selected;
    else if (selected.GetUnknown())
        selected.GetActiveComponent(moving);
    const std::optional<KxExtent> kept = KxViewNavigation::WhatStands(document->GetComponents(), moving);
    // Where the bound stops it, the scrolling ends; a move of the mouse starts it again.
    bool scrolled = false;
    const KxPoint3D stood = Camera().GetEye();
    MoveCamera([&](KxCamera& camera) {
        scrolled = KxViewNavigation::ScrollCamera(camera, step, this->m_room->GetFirstCorner(),
                                                  this->m_room->GetSecondCorner(), kept ? &*kept : nullptr);
    });
    // A step the room's or a bench's bound cut to nothing is none either.
    if (!scrolled || !(Camera().GetEye().Minus(stood).Length() > kStillEye)) return false;
    // The dragged object follows the moved camera; the move draws the window.
    this->OnMouseMove(m_scrollFlags, m_scrollPoint);
    // The picture moved under a pointer that may rest: a tip must not go on naming what slid away.
    if (this->AreToolTipsEnabled()) this->TrackToolTip(POINT{cursor.x(), cursor.y()});
    return true;
}

template <class TBase> POINT QuorViewBase<TBase>::MarginStep(const POINT& cursor) const {
    const QSize client = ClientSize();
    return KxViewNavigation::AutoScrollStep(RECT{0, 0, client.width(), client.height()}, cursor);
}

// The dynamic close-up

template <class TBase> void QuorViewBase<TBase>::AimDynamicCloseUp(const POINT& point) {
    KxFrameView* view = this->m_site.GetDynamicCloseUpView();
    if (!view) return;
    KxSelection hit;
    const bool picked = this->Pick(point, hit) != 0;
    const auto unproject = [this, point](const KxPoint3D& origin, const KxPoint3D& towards) {
        KxPoint3D out;
        this->UnprojectToPlane(point, origin, towards, out);
        return out;
    };
    KxPoint3D eye, target;
    if (KxViewNavigation::AimDynamicCloseUp(picked ? hit.component : KxCOMObject(), hit.path, unproject, eye,
                                            target))
        view->GetCamera().SetEyeAndTarget(eye, target);
    this->RefreshAll();
}

// Drawing

template <class TBase> int QuorViewBase<TBase>::DrawMode(int printing) const {
    if (printing) return kDrawPrinting;
    if (this->m_fastDrawingActive && this->m_fastDrawingAllowed) return kDrawFast;
    if (this->m_kind == kKindMeter || this->m_kind == kKindFrontPanel) return kDrawPanel;
    return kDrawFull;
}

template <class TBase> void QuorViewBase<TBase>::DrawBench(QuorDoc* document, int printing) {
    if (!document) return;
    const int mode = DrawMode(printing);
    this->m_room->EnableLights();
    if (this->m_drawRoomBox) this->m_room->Draw();
    // A component may change the list while it draws (a deletion it asks for): walk a copy.
    const QuorDoc::ComponentList components = document->GetComponents();
    for (KxCOMObject component : components)
        component.Draw(mode);
    for (KxCOMObject component : components)
        component.DrawChildren(mode);
    if (this->m_kind == kKindMeter) DrawInstrumentOnTop(mode);
    if ((document->GetOperationFlags() & kOpRotating) && document->GetSelection().GetUnknown())
        DrawRotationLine(*document);
}

// A meter view is there to show its instrument's readout. What stands nearer the eye than the readout
// (the couplings of a piece behind a gauge, under the overhang of its dial) would cover it: the
// instrument is drawn again after everything, on a cleared depth buffer, in its place in the world.
template <class TBase> void QuorViewBase<TBase>::DrawInstrumentOnTop(int mode) {
    KxCOMObject instrument = this->m_windowComponent;
    if (!instrument.GetUnknown()) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    KxCOMObject parent;
    instrument.GetParent(parent);
    if (parent.GetUnknown()) {
        // The instrument's place is in its carrier's frame.
        KxPoint3D origin;
        parent.GetWorldPosition(origin);
        float orientation[16];
        parent.GetOrientation(orientation);
        glTranslated(origin.x, origin.y, origin.z);
        glMultMatrixf(orientation);
    }
    instrument.Draw(mode);
    glPopMatrix();
}

// From the rotated component to the far point under the mouse, in grey over everything.
template <class TBase> void QuorViewBase<TBase>::DrawRotationLine(QuorDoc& document) {
    KxCOMObject selected = document.GetSelection();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    KxPoint3D from;
    active.GetWorldPosition(from);
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble modelView[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double ratio = this->GetWindow()->devicePixelRatioF();
    GLdouble x = 0, y = 0, z = 0;
    if (gluUnProject(this->m_currentX * ratio, viewport[3] - this->m_currentY * ratio, 1.0, modelView,
                     projection, viewport, &x, &y, &z) != GL_TRUE)
        return;
    glPushAttrib(kRotationLineAttributes);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor3d(kRotationLineGrey, kRotationLineGrey, kRotationLineGrey);
    glBegin(GL_LINES);
    glVertex3d(from.x, from.y, from.z);
    glVertex3d(x, y, z);
    glEnd();
    glPopAttrib();
}

template class QuorViewBase<KxOpenGLView>;
template class QuorViewBase<KxOpenGLDlg>;
