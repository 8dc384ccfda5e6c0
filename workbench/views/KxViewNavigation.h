// Camera navigation of the 3-D windows: the steps of the mode drags (Camera, Pan, Zoom, Move), the
// mouse wheel, the rotation angle of Rotate mode, Zoom Region, the automatic scrolling while something
// is dragged near the window's edge and the aim of the dynamic close-up view.
//
// Every drag step measures from the press point to the mouse point; the caller then moves the press
// point to the mouse point, so that the next step measures from this one. Window points are client
// pixels with y downwards.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/ComRecords.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxUIntArray.h"
#include "platform/types.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class KxCamera;

// Where a window point lies on a plane: the pick ray through the point, cut with the plane through
// origin whose normal points from origin to towards.
using KxUnprojectToPlane = std::function<KxPoint3D(const KxPoint3D& origin, const KxPoint3D& towards)>;

// An upright box of the world between two opposite corners, low holding the smaller coordinates.
struct KxExtent {
    KxPoint3D low;
    KxPoint3D high;
};

// Where the eye of a 3-D window may go: inside the room, and out of every bench from the floor to
// over its top.
struct KxEyeBounds {
    KxExtent room;
    std::vector<KxExtent> benches;
};

class KxViewNavigation {
public:
    // Cursor resources shown while the camera moves.
    static constexpr int kCursorZoomIn = 151;
    static constexpr int kCursorZoomOut = 153;
    static constexpr int kCursorOrbit = 157;
    static constexpr int kCursorCamera = 159;
    static constexpr int kCursorDollyIn = 195;
    static constexpr int kCursorDollyOut = 196;

    // The steepest a turn tilts the camera down: short of the vertical, where the view would turn
    // over and show the room upside down.
    static constexpr double kMaxElevation = 88.0;
    // The least a turn leaves the eye above the level of what it turns about: the work is always
    // seen from above. Tilted under it, the eye went below the bench's top and the floor, and looked
    // up at the bench's legs with nothing of the equipment in sight.
    static constexpr double kMinElevation = 5.0;
    // The height of a bench's top above the floor: what the user works on shows there.
    static constexpr double kWorkingHeight = 800.0;

    // Camera mode: the azimuth follows the horizontal move, the elevation the vertical one; Shift
    // (fine) turns five times more slowly. The eye circles the target; the tilt stays between
    // kMinElevation and kMaxElevation (a camera already beyond is taken no further out).
    static void Orbit(KxCamera& camera, const POINT& press, const POINT& point, bool fine);
    // The same, the eye circling pivot, a point of the view's centre ray: the pivot stays in the
    // middle of the view and the target keeps its distance from the eye. Where level lies above the
    // pivot, the eye also stays kMinElevation above that level as seen from over the pivot: the
    // bench view passes a bench's top, so that the eye never drops below it, whatever it turns about.
    static void Orbit(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                      const KxPoint3D& pivot, double level = -std::numeric_limits<double>::infinity());
    // What a turn of the bench view circles: the point of a bench's top level in the middle of the
    // view (ViewCentre), where the user works, as long as it lies over the floor between the room's
    // two corners; else the target.
    static KxPoint3D OrbitPivot(const KxCamera& camera, const KxPoint3D& corner, const KxPoint3D& opposite);
    // The cursor of the next orbit step: 157 and 159 in turn, 157 first. toggle is the alternation
    // state, shared by every window that orbits.
    static int NextOrbitCursor(bool& toggle);
    // World units a pan slides the camera for each pixel the mouse moves, where nothing tells how far
    // the scene lies (the automatic scrolling).
    static constexpr double kScrollUnitsPerPixel = 5.0;

    // Pan mode: eye and target slide in the view plane by unitsPerPixel for each pixel of the move,
    // five times less with Shift (fine).
    static void Pan(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                    double unitsPerPixel = kScrollUnitsPerPixel);
    // How far the camera slides in its view plane to move a world point one pixel across a window of
    // that height: the height of the view at the point's depth over the window's. A pan by that much
    // keeps the point under the mouse. A point not in front of the eye takes one unit per pixel at
    // zoom 1.
    static double UnitsPerPixel(const KxCamera& camera, const KxPoint3D& point, int height);
    // Where the ray from the eye through towards leaves the room between two opposite corners: the
    // wall, floor or ceiling that shows behind everything there. None for an eye outside the room or
    // a ray of no length.
    static std::optional<KxPoint3D> RoomSurface(const KxPoint3D& eye, const KxPoint3D& towards,
                                                const KxPoint3D& corner, const KxPoint3D& opposite);
    // The vertical step of the automatic scrolling: along y in the world only.
    static void PanVertical(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                            double unitsPerPixel = kScrollUnitsPerPixel);
    // Move mode: the eye moves towards or away from the target. A step the camera refuses (it would
    // reach the target) is dropped: false.
    static bool Dolly(KxCamera& camera, const POINT& press, const POINT& point, bool fine);
    static int DollyCursor(const POINT& press, const POINT& point);
    // Zoom mode: the lens zooms with the vertical move, never below 1.
    static void ZoomLens(KxCamera& camera, const POINT& press, const POINT& point, bool fine);
    static int ZoomCursor(const POINT& press, const POINT& point);
    // The wheel, delta 120 a notch: with Ctrl the eye moves, else the lens zooms; Shift makes the step
    // finer. Returns the cursor of the step.
    static int Wheel(KxCamera& camera, bool control, bool shift, short delta);
    // The same, the lens zooming about the pointer: the world point under it (under) stays there in a
    // client area of width by height pixels. The eye's step with Ctrl goes towards the target.
    static int WheelAt(KxCamera& camera, bool control, bool shift, short delta, const POINT& pointer,
                       const KxPoint3D& under, int width, int height);
    // The rectangle spanned by two points, left <= right and top <= bottom.
    static RECT NormalizedRect(const POINT& a, const POINT& b);
    // Zoom Region: turns the camera about its eye until the middle of the region, a rectangle of a
    // client area of width by height pixels, shows in the window's middle, then zooms until the region
    // as it now shows fills the window, its wider side (for the window's shape) from edge to edge. A
    // turn moves near and far things alike across the window, so the window shows what the region
    // framed; a slide would shift near things against far ones, and a band over the bench's front
    // and the floor behind it would not fit. The eye stays and the target keeps its distance. An
    // empty region, or one within kRegionShake pixels both ways, changes nothing: 0.
    // Looking nearly straight down (tilted over kSteep), where that turn would swing the view's
    // heading (more than kHeadingKept; both in the .cpp), the camera keeps its heading and tilt: it slides level until under,
    // what shows in the region's middle, shows in the window's, and zooms by the ratio of the window's
    // side to the region's. Without under it turns as above.
    static int ZoomToRegion(KxCamera& camera, const RECT& region, int width, int height,
                            const KxPoint3D* under = nullptr);

private:
    // The turn and zoom of ZoomToRegion.
    static int TurnToRegion(KxCamera& camera, const RECT& region, int width, int height);

public:
    // A band no wider and no higher than this many pixels is a click's shake, not a region: zoomed
    // to, a band of a few pixels over the bench's top filled the window with the top's colour.
    static constexpr int kRegionShake = 10;

    // The automatic scrolling's step for a cursor near the edge of the client rectangle: +10 or −10
    // in x and y towards the side the cursor is beyond (kAutoScrollMargin pixels inside the edge);
    // (0, 0) inside.
    static POINT AutoScrollStep(const RECT& client, const POINT& cursor);
    static constexpr int kAutoScrollMargin = 20;
    // The camera's slide for one such step: across the view as a Pan by the step's x, along the room
    // as PanVertical by its y, both at ScrollUnitsPerPixel. The target stays over the floor between
    // the two corners (any two opposite corners of the room): a step that would take it beyond a wall
    // stops at the wall, and one already beyond is taken no further out. With something kept (what
    // stands on the floor), the view stays on the kept box's top: across the view a step stops where
    // the box's end on the side it slides towards reaches the window's edge (the camera's aspect is
    // the window's), so a box that fits the window across does not slide, and one whose end shows
    // inside the window is taken no further that way; along the room the view's centre at the box's
    // top (ViewCentre) stays over the box, a centre beyond it taken no further out. Each part and
    // each wall is bounded on its own, so that held in a corner the view slides along the bound it
    // met. False when the camera did not move.
    static bool ScrollCamera(KxCamera& camera, const POINT& step, const KxPoint3D& corner,
                             const KxPoint3D& opposite, const KxExtent* kept = nullptr);
    // The point at the centre of the camera's view at that height: where the ray from the eye through
    // the target meets the level plane; the target where the ray does not come down to the plane in
    // front of the eye.
    static KxPoint3D ViewCentre(const KxCamera& camera, double height);
    // What the automatic scrolling keeps in view: the benches standing, where the user works, each
    // its footprint turned as it stands, at the height of a bench's top above its base. Equipment on
    // the floor does not widen it: zoomed in, the view would slide to a power unit beside the bench
    // and lose the bench. Without a bench, the top-level components standing (their footprints, or
    // their positions when they have none). The one that moves is never counted; nothing when no
    // component stands.
    static std::optional<KxExtent> WhatStands(const std::vector<KxCOMObject>& components,
                                              const KxCOMObject& moving);
    // The eye keeps this far inside the room's walls, floor and ceiling, and this far from a bench's
    // sides and over its top: a camera that came any nearer looked through them.
    static constexpr double kWallMargin = 100.0;
    static constexpr double kBenchMargin = 100.0;
    // The bounds of the eye in a room between two opposite corners, its benches among the components
    // (each its footprint turned as it stands, from its base to a bench's top).
    static KxEyeBounds EyeBounds(const KxPoint3D& corner, const KxPoint3D& opposite,
                                 const std::vector<KxCOMObject>& components);
    // How far the eye lies where it may not go: beyond the room's inner box, plus how deep it stands
    // in a bench's box grown by the margin; 0 where it may be.
    static double Trespass(const KxPoint3D& eye, const KxEyeBounds& bounds);
    // Every move of a window's camera goes through here: the move is made, and where it took the eye
    // where it may not go, the camera goes only as far along the way from where it stood (eye and
    // target alike) as keeps the eye in bounds. An eye already out of bounds (a bench read from a
    // file) is taken no further out, nor pulled in. A turn about a pivot (pivot given) is not cut
    // short: the eye comes in towards the pivot, the view's direction kept, as far as keeps it in
    // bounds, so that the turn ends where it was led and the pivot stays in the middle of the view. A
    // slide (eye and target moved alike) that meets a bound slides along it: what goes across the
    // bound (up, then across, then along) is dropped and the rest is made.
    static void Confine(KxCamera& camera, const KxEyeBounds& bounds, const std::function<void(KxCamera&)>& move,
                        const KxPoint3D* pivot = nullptr);
    // The scale of those steps: kScrollUnitsPerPixel in the bench view as it opens, else as much more
    // or less as the camera sees more or less at its target's depth. A step then moves the picture by
    // the same share of the view at every zoom and distance: zoomed in close to the bench, it does not
    // leap past what the window shows.
    static double ScrollUnitsPerPixel(const KxCamera& camera);

    // The component's close-up view of that kind, else its default close-up with zoom 1; zoom,
    // width and height receive the view's zoom and client size.
    static void GetCloseUpView(KxCOMObject& component, int kind, KxPoint3D& eye, KxPoint3D& target,
                               double& zoom, int& width, int& height);
    // The eye and target of the dynamic close-up for the mouse over the hit component (empty for no
    // hit) with the hit path. False when the camera stays where it is.
    static bool AimDynamicCloseUp(KxCOMObject hit, const KxUIntArray& path,
                                  const KxUnprojectToPlane& unproject, KxPoint3D& eye, KxPoint3D& target);
};

// The repeated step of the automatic scrolling. It runs from a timer, so the window returns to the
// event loop between steps: each tick calls the step, which answers whether the scrolling goes on
// (the cursor still beyond the edge and the drag still running). The steps are paced by the clock,
// not by how fast the window draws: the first comes one interval after the start, and a window
// slower to draw than that takes fewer, never more.
class KxAutoScroll : public QObject {
public:
    // Milliseconds between steps: ten a second, half a metre a second in the bench view as it opens.
    static constexpr int kInterval = 100;

    KxAutoScroll();
    // Starts the ticks unless they run; the step replaces the one given before.
    void Start(std::function<bool()> step);
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }

private:
    void Tick();

    QTimer m_timer;
    std::function<bool()> m_step;
};
