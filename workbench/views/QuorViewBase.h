// What the workbench view (QuorView) and the meter and front-panel windows (QuorViewDlg) share on top
// of the mouse protocol: the room, the camera modes (Camera, Pan, Zoom, Move, Zoom Region), the mouse
// wheel, the automatic scrolling while something is dragged near the edge, the aim of the dynamic
// close-up view and the drawing of the bench.
#pragma once

#include "workbench/views/KxViewNavigation.h"
#include "workbench/views/QuorUserWndAction.h"

#include <functional>
#include <optional>

class KxCamera;
class QuorDoc;

template <class TBase> class QuorViewBase : public QuorUserWndAction<TBase> {
public:
    // The room with its floor texture repeated 2.5 times along and 4 times across.
    explicit QuorViewBase(QuorViewSite& site);
    ~QuorViewBase() override;

    // The drag steps: each measures from the press point to the point, moves the camera, takes the
    // point as the next press point and repaints at once.
    void Orbit(const POINT& point, bool fine);
    // unitsPerPixel: how far the camera slides for each pixel of the move.
    void Pan(const POINT& point, bool fine, double unitsPerPixel = KxViewNavigation::kScrollUnitsPerPixel);
    void PanVertical(const POINT& point, bool fine);
    void Dolly(const POINT& point, bool fine, bool setCursor);
    void ZoomLens(const POINT& point, bool fine, bool setCursor);
    // Turns the camera to the region's middle and zooms until the region fills the window; 0 and
    // nothing changed for a region without width or height.
    int ZoomToRegion(const RECT& region);
    // The world point the user points at: the picked surface, else the room's wall, floor or ceiling
    // there, else (an eye outside the room) the point at the target's depth.
    KxPoint3D PointUnder(const POINT& point);
    // What a Camera-mode drag pressed now turns the view about: in the bench view what shows in its
    // middle, the surface picked there, else the point of a bench's top level there; none (the
    // target) in a close-up, which turns about the piece it was aimed at.
    std::optional<KxPoint3D> OrbitPivot();

    void OnModeButtonDown(int mode, UINT flags, const POINT& point) override;
    void OnModeMouseMove(int mode, UINT flags, const POINT& point) override;
    void OnModeButtonUp(int mode, UINT flags, const POINT& point) override;
    BOOL OnMouseWheel(UINT keys, short delta, POINT point) override;
    // Scrolls while the cursor stays beyond the edge; the steps run from a timer.
    void AutoScroll(UINT flags, const POINT& point) override;
    void AimDynamicCloseUp(const POINT& point) override;

    bool IsAutoScrolling() const { return m_autoScroll.IsActive(); }
    BYTE IsFastDrawingAllowed() const { return this->m_fastDrawingAllowed; }

    // Every move of the camera: the eye stays inside the room and out of the benches
    // (KxViewNavigation::Confine).
    void MoveCamera(const std::function<void(KxCamera&)>& move, const KxPoint3D* pivot = nullptr);
    // A move the user asked for that left the camera as it stood says why on the status bar: the lens
    // at its end (a lens move: zoom) or the eye at the edge of where it may go. A view that does not
    // answer looks locked. The next move that does something takes the words away.
    void SayIfStill(const KxCamera& before, bool asked, int lens);

protected:
    KxCamera& Camera();
    // Invalidated without erasing and painted at once.
    void Repaint();
    // The room and the document's components in the draw mode of the window, and the line of a
    // rotation in progress. Without a document nothing is drawn.
    void DrawBench(QuorDoc* document, int printing);

private:
    int DrawMode(int printing) const;
    void DrawRotationLine(QuorDoc& document);
    // The meter view's instrument once more, over whatever else was drawn between it and the eye.
    void DrawInstrumentOnTop(int mode);
    bool ScrollStep();
    // The scrolling's step for the cursor at that client point: (0, 0) inside the margin.
    POINT MarginStep(const POINT& cursor) const;
    QSize ClientSize() const;

    // How far a Pan-mode drag slides the camera for each pixel, taken at the press: the point pressed
    // follows the mouse.
    double m_panScale = KxViewNavigation::kScrollUnitsPerPixel;
    // What a Camera-mode drag turns the view about, taken at its press; none: the target.
    std::optional<KxPoint3D> m_orbitPivot;
    KxAutoScroll m_autoScroll;
    // The status bar shows why the last camera move did nothing.
    bool m_saidStill = false;
    UINT m_scrollFlags = 0;
    POINT m_scrollPoint{0, 0};
    // The orbit cursor alternates in every window of the kind.
    static inline bool s_orbitToggle = false;
};

extern template class QuorViewBase<KxOpenGLView>;
extern template class QuorViewBase<KxOpenGLDlg>;
