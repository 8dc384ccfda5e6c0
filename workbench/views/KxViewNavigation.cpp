#include "workbench/views/KxViewNavigation.h"
#include "framework/core/KxPoint3DMath.h"

#include "framework/core/KxException.h"
#include "workbench/views/KxCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <numbers>

namespace {


// Steps of the mode drags: coarse and fine (Shift) divisor or factor.
struct StepSize {
    double coarse;
    double fine;
    double Of(bool isFine) const { return isFine ? fine : coarse; }
};
constexpr StepSize kOrbitDivisor{5.0, 25.0};
constexpr StepSize kPanFineDivisor{1.0, 5.0};
constexpr StepSize kZoomDivisor{10.0, 50.0};
constexpr StepSize kDollyFactor{10.0, 2.0};
constexpr StepSize kWheelDollyFactor{1.0, 0.2};
constexpr StepSize kWheelZoomDivisor{175.0, 250.0};

constexpr int kAutoScrollStep = 10;
// A scrolling step shorter than this (world units) is no step.
constexpr double kStill = 1e-6;
// Halvings of a refused camera move that find how far of it keeps the eye in bounds: far below a
// tenth of a millimetre of any move.
constexpr int kConfineHalvings = 40;
// The farthest share of the way to its pivot that a turning eye comes in.
constexpr double kFarthestIn = 0.9;

// Zoom Region's turns towards the middle of the band as it shows: done when that is within this
// share of a pixel of the window's middle, and after so many turns in any case (each brings it some
// hundred times nearer).
constexpr double kRegionCentred = 0.01;
constexpr int kRegionTurns = 8;
// The most a Zoom Region turns the view's heading in a view tilted down steeper than kSteep. Looking
// nearly straight down, a small turn aside is a large one about the vertical (1 / cos of the tilt
// times as large: a band drawn low and left on a view tilted to the steepest swung the heading by 120
// degrees): such a band slides the camera level instead.
constexpr double kHeadingKept = 15.0;
constexpr double kSteep = 70.0;

constexpr char kWorkBench[] = "KxH411";
constexpr char kTable[] = "KxTable";
const KxPoint3D kNoHitEye(0.0, 1000.0, 1300.0, 1.0);
const KxPoint3D kNoHitTarget(0.0, 5000.0, 600.0, 1.0);
const KxPoint3D kBenchTargetLift(0.0, 0.0, 100.0, 0.0);
const KxPoint3D kBenchEyeOffset(0.0, -1.0, 500.0, 0.0);
constexpr double kTableApproach = 0.27;
constexpr double kComponentApproach = 0.65;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The height a camera sees across its window at that depth along its view.
double SeenHeight(const KxCamera& camera, double depth) {
    return depth * 2.0 * std::tan(Radians(camera.GetFieldOfView()) / 2.0) / camera.GetZoom();
}

// What the bench view sees at its target as it opens (eye (0, 2000, 1300), target (0, 5000, 600), 45
// degrees, zoom 1), where the scrolling's step slides the camera 10 pixels at the pan scale.
const double kOpeningSeenHeight = std::hypot(3000.0, 700.0) * 2.0 * std::tan(Radians(45.0) / 2.0);

// Slides eye and target by l along the view's right and m along its up direction.
void TranslateInViewPlane(KxCamera& camera, double l, double m) {
    const double a = Radians(camera.GetAzimuth());
    const double e = Radians(camera.GetElevation());
    camera.Translate(std::cos(a) * l - std::sin(e) * std::sin(a) * m,
                     std::sin(e) * std::cos(a) * m + std::sin(a) * l, std::cos(e) * m);
}

// The value bounded by a and b, the bounds widened to where it stood so that what lies beyond is
// taken no further out, nor pulled in.
double Keep(double value, double stood, double a, double b) {
    return std::clamp(value, std::min({a, b, stood}), std::max({a, b, stood}));
}

// A distance step the camera refuses is dropped.
bool ChangeDistance(KxCamera& camera, double delta) {
    try {
        camera.ChangeDistance(delta);
        return true;
    } catch (KxException* e) {
        e->Delete();
        return false;
    }
}

// The least elevation about the camera's target that keeps the eye kMinElevation above level, seen
// from over the target: with the rise r of the level over the target and the distance d, the eye's
// height over the level, d sin e − r, is to be tan(k) times its reach d cos e, that is
// sin(e − k) ≥ r cos(k) / d. A level out of reach from that distance asks for the steepest tilt.
double LowestElevation(const KxCamera& camera, double level) {
    constexpr double k = KxViewNavigation::kMinElevation;
    const double rise = level - camera.GetTarget().z;
    if (!(rise > 0.0)) return k;
    const double sine = rise * std::cos(Radians(k)) / camera.GetDistance();
    if (!(sine < 1.0)) return KxViewNavigation::kMaxElevation;
    return std::min(k + std::asin(sine) * 180.0 / std::numbers::pi, KxViewNavigation::kMaxElevation);
}

void OrbitAbove(KxCamera& camera, const POINT& press, const POINT& point, bool fine, double level) {
    const double k = kOrbitDivisor.Of(fine);
    camera.RotateAzimuth(static_cast<double>(press.x - point.x) / k);
    const double elevation = camera.GetElevation();
    camera.SetElevation(Keep(elevation + static_cast<double>(point.y - press.y) / k, elevation,
                             LowestElevation(camera, level), KxViewNavigation::kMaxElevation));
}

} // namespace

void KxViewNavigation::Orbit(KxCamera& camera, const POINT& press, const POINT& point, bool fine) {
    OrbitAbove(camera, press, point, fine, -std::numeric_limits<double>::infinity());
}

void KxViewNavigation::Orbit(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                             const KxPoint3D& pivot, double level) {
    const KxPoint3D eye = camera.GetEye();
    const KxPoint3D target = camera.GetTarget();
    const KxPoint3D toPivot = pivot.Minus(eye);
    if (!(toPivot.Length() > kStill)) return OrbitAbove(camera, press, point, fine, level);
    // The pivot lies on the ray through the target: a camera aimed at it has the same angles.
    KxCamera about = camera;
    about.SetEyeAndTarget(eye, pivot);
    OrbitAbove(about, press, point, fine, level);
    const KxPoint3D view = about.GetTarget().Minus(about.GetEye()).Normalized();
    camera.SetEyeAndTarget(about.GetEye(), about.GetEye().Plus(view.Scaled(target.Minus(eye).Length())));
}

KxPoint3D KxViewNavigation::OrbitPivot(const KxCamera& camera, const KxPoint3D& corner,
                                       const KxPoint3D& opposite) {
    const KxPoint3D centre = ViewCentre(camera, kWorkingHeight);
    const bool overFloor =
        centre.x >= std::min(corner.x, opposite.x) && centre.x <= std::max(corner.x, opposite.x) &&
        centre.y >= std::min(corner.y, opposite.y) && centre.y <= std::max(corner.y, opposite.y);
    return overFloor ? centre : camera.GetTarget();
}

int KxViewNavigation::NextOrbitCursor(bool& toggle) {
    toggle = !toggle;
    return toggle ? kCursorOrbit : kCursorCamera;
}

double KxViewNavigation::UnitsPerPixel(const KxCamera& camera, const KxPoint3D& point, int height) {
    const KxPoint3D view = camera.GetTarget().Minus(camera.GetEye()).Normalized();
    const KxPoint3D toPoint = point.Minus(camera.GetEye());
    const double depth = view.x * toPoint.x + view.y * toPoint.y + view.z * toPoint.z;
    if (!(depth > 0.0) || height <= 0) return 1.0 / camera.GetZoom();
    return SeenHeight(camera, depth) / height;
}

void KxViewNavigation::Pan(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                           double unitsPerPixel) {
    const double s = unitsPerPixel / kPanFineDivisor.Of(fine);
    TranslateInViewPlane(camera, static_cast<double>(press.x - point.x) * s,
                         static_cast<double>(point.y - press.y) * s);
}

std::optional<KxPoint3D> KxViewNavigation::RoomSurface(const KxPoint3D& eye, const KxPoint3D& towards,
                                                       const KxPoint3D& corner, const KxPoint3D& opposite) {
    const double from[3] = {eye.x, eye.y, eye.z};
    const double way[3] = {towards.x - eye.x, towards.y - eye.y, towards.z - eye.z};
    const double low[3] = {std::min(corner.x, opposite.x), std::min(corner.y, opposite.y),
                           std::min(corner.z, opposite.z)};
    const double high[3] = {std::max(corner.x, opposite.x), std::max(corner.y, opposite.y),
                            std::max(corner.z, opposite.z)};
    double reach = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (!(from[axis] >= low[axis] && from[axis] <= high[axis])) return std::nullopt;
        if (way[axis] > 0.0) reach = std::min(reach, (high[axis] - from[axis]) / way[axis]);
        if (way[axis] < 0.0) reach = std::min(reach, (low[axis] - from[axis]) / way[axis]);
    }
    if (!std::isfinite(reach)) return std::nullopt;
    return eye.Plus(towards.Minus(eye).Scaled(reach));
}

void KxViewNavigation::PanVertical(KxCamera& camera, const POINT& press, const POINT& point, bool fine,
                                   double unitsPerPixel) {
    const double a = Radians(camera.GetAzimuth());
    const double e = Radians(camera.GetElevation());
    const double m = static_cast<double>(point.y - press.y) * unitsPerPixel / kPanFineDivisor.Of(fine);
    camera.Translate(0.0, std::sin(e) * std::cos(a) * m, 0.0);
}

bool KxViewNavigation::Dolly(KxCamera& camera, const POINT& press, const POINT& point, bool fine) {
    return ChangeDistance(camera, static_cast<double>(point.y - press.y) * kDollyFactor.Of(fine));
}

int KxViewNavigation::DollyCursor(const POINT& press, const POINT& point) {
    return point.y - press.y <= 0 ? kCursorDollyIn : kCursorDollyOut;
}

void KxViewNavigation::ZoomLens(KxCamera& camera, const POINT& press, const POINT& point, bool fine) {
    camera.SetZoom(camera.GetZoom() + static_cast<double>(press.y - point.y) / kZoomDivisor.Of(fine));
}

int KxViewNavigation::ZoomCursor(const POINT& press, const POINT& point) {
    return point.y - press.y <= 0 ? kCursorZoomIn : kCursorZoomOut;
}

int KxViewNavigation::Wheel(KxCamera& camera, bool control, bool shift, short delta) {
    if (control) {
        ChangeDistance(camera, -static_cast<double>(delta) * kWheelDollyFactor.Of(shift));
        return delta < 0 ? kCursorDollyOut : kCursorDollyIn;
    }
    camera.SetZoom(camera.GetZoom() + static_cast<double>(delta) / kWheelZoomDivisor.Of(shift));
    return delta < 0 ? kCursorZoomOut : kCursorZoomIn;
}

int KxViewNavigation::WheelAt(KxCamera& camera, bool control, bool shift, short delta, const POINT& pointer,
                              const KxPoint3D& under, int width, int height) {
    const double before = camera.GetZoom();
    const int cursor = Wheel(camera, control, shift, delta);
    const double ratio = camera.GetZoom() / before;
    if (control || ratio == 1.0) return cursor;
    // The lens spreads every point away from the window's centre by the ratio: the camera slides
    // back by what the point under the pointer moved.
    const double dx = (pointer.x - width / 2.0) * (ratio - 1.0);
    const double dy = (height / 2.0 - pointer.y) * (ratio - 1.0);
    const double scale = UnitsPerPixel(camera, under, height);
    TranslateInViewPlane(camera, dx * scale, dy * scale);
    return cursor;
}

RECT KxViewNavigation::NormalizedRect(const POINT& a, const POINT& b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// The camera's view through a window of width by height pixels, as the view projects it: the
// world's z up, the vertical field of view narrowed by the zoom.
struct ViewAxes {
    KxPoint3D forward, right, up;
    // Pixels from the window's middle per unit across, at unit depth.
    double focal;

    ViewAxes(const KxCamera& camera, int height) {
        forward = camera.GetTarget().Minus(camera.GetEye()).Normalized();
        right = KxPoint3D(forward.y, -forward.x, 0.0, 0.0).Normalized();
        up = KxPoint3D(right.y * forward.z - right.z * forward.y, right.z * forward.x - right.x * forward.z,
                       right.x * forward.y - right.y * forward.x, 0.0);
        focal = height / 2.0 / std::tan(Radians(camera.GetFieldOfView()) / 2.0) * camera.GetZoom();
    }
    // The direction from the eye through a window point, given from the window's middle, y upwards.
    KxPoint3D Ray(double x, double y) const {
        return forward.Scaled(focal).Plus(right.Scaled(x)).Plus(up.Scaled(y));
    }
};

} // namespace

namespace {

// The heading's change from one azimuth to another, -180 to 180 degrees.
double HeadingChange(double from, double to) {
    return std::remainder(to - from, 360.0);
}

} // namespace

int KxViewNavigation::ZoomToRegion(KxCamera& camera, const RECT& region, int width, int height,
                                   const KxPoint3D* under) {
    KxCamera turned = camera;
    const int zoomed = TurnToRegion(turned, region, width, height);
    const KxPoint3D forward = camera.GetTarget().Minus(camera.GetEye()).Normalized();
    const bool swings = camera.GetElevation() > kSteep &&
                        std::fabs(HeadingChange(camera.GetAzimuth(), turned.GetAzimuth())) > kHeadingKept;
    if (!zoomed || !swings || !under || !(forward.z < 0.0)) {
        camera = turned;
        return zoomed;
    }
    // Level, along the heading and across it, to bring what shows in the band's middle to the
    // window's middle: the eye keeps its height, the view its heading and tilt.
    const double along = (under->z - camera.GetEye().z) / forward.z;
    KxPoint3D slide = under->Minus(camera.GetEye()).Minus(forward.Scaled(along));
    slide.z = 0.0;
    camera.Translate(slide.x, slide.y, 0.0);
    const double regionWidth = region.right - region.left;
    const double regionHeight = region.bottom - region.top;
    camera.SetZoom(camera.GetZoom() * std::min(width / regionWidth, height / regionHeight));
    return 1;
}

int KxViewNavigation::TurnToRegion(KxCamera& camera, const RECT& region, int width, int height) {
    const double regionWidth = region.right - region.left;
    const double regionHeight = region.bottom - region.top;
    if (regionWidth <= 0.0 || regionHeight <= 0.0 || width <= 0 || height <= 0) return 0;
    if (std::max(regionWidth, regionHeight) <= kRegionShake) return 0;
    const double middleX = width / 2.0, middleY = height / 2.0;
    const ViewAxes before(camera, height);
    std::vector<KxPoint3D> corners;
    for (const LONG x : {region.left, region.right})
        for (const LONG y : {region.top, region.bottom})
            corners.push_back(before.Ray(x - middleX, middleY - y));
    const KxPoint3D eye = camera.GetEye();
    const double reach = camera.GetTarget().Minus(eye).Length();
    // Turned, the rectangle shows as a trapezoid: each turn aims at the middle of the box round its
    // corners as they show, until that middle is the window's.
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    for (int turn = 0; turn < kRegionTurns; ++turn) {
        const ViewAxes now(camera, height);
        left = bottom = std::numeric_limits<double>::infinity();
        right = top = -left;
        for (const KxPoint3D& corner : corners) {
            const double depth = KxDot(corner, now.forward);
            const double x = KxDot(corner, now.right) / depth * now.focal;
            const double y = KxDot(corner, now.up) / depth * now.focal;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        const double x = (left + right) / 2.0, y = (bottom + top) / 2.0;
        if (std::hypot(x, y) < kRegionCentred) break;
        camera.SetEyeAndTarget(eye, eye.Plus(now.Ray(x, y).Normalized().Scaled(reach)));
    }
    // The box round the corners about the window's middle, spread by the lens to fill the window.
    camera.SetZoom(camera.GetZoom() * std::min(width / (right - left), height / (top - bottom)));
    return 1;
}

POINT KxViewNavigation::AutoScrollStep(const RECT& client, const POINT& cursor) {
    const RECT inner{client.left + kAutoScrollMargin, client.top + kAutoScrollMargin,
                     client.right - kAutoScrollMargin, client.bottom - kAutoScrollMargin};
    POINT step{0, 0};
    if (cursor.x < inner.left)
        step.x = kAutoScrollStep;
    else if (cursor.x >= inner.right)
        step.x = -kAutoScrollStep;
    if (cursor.y < inner.top)
        step.y = kAutoScrollStep;
    else if (cursor.y >= inner.bottom)
        step.y = -kAutoScrollStep;
    return step;
}

namespace {

// How far the camera may slide along the level direction across its view, from where it stands, with
// some corner of the box at its top still showing at or beyond the window's edge on that side: the
// picture moves the other way, and the box's end must not come inside the window. A slide keeps
// every point's depth, so each corner allows as far as brings it to the edge; the farthest of them
// bounds. Negative where the box's end lies inside the window already; unbounded where no corner
// lies in front of the eye.
double SidewaysReach(const KxCamera& camera, const KxPoint3D& along, const KxExtent& box) {
    const KxPoint3D eye = camera.GetEye();
    const KxPoint3D forward = camera.GetTarget().Minus(eye).Normalized();
    // The window's half width over depth.
    const double edge =
        camera.GetAspect() * std::tan(Radians(camera.GetFieldOfView()) / 2.0) / camera.GetZoom();
    double reach = -std::numeric_limits<double>::infinity();
    bool seen = false;
    for (const double x : {box.low.x, box.high.x})
        for (const double y : {box.low.y, box.high.y}) {
            const KxPoint3D to = KxPoint3D(x, y, box.high.z, 1.0).Minus(eye);
            const double depth = KxDot(to, forward);
            if (!(depth > 0.0)) continue;
            seen = true;
            reach = std::max(reach, KxDot(to, along) - edge * depth);
        }
    return seen ? reach : std::numeric_limits<double>::infinity();
}

} // namespace

bool KxViewNavigation::ScrollCamera(KxCamera& camera, const POINT& step, const KxPoint3D& corner,
                                    const KxPoint3D& opposite, const KxExtent* kept) {
    const POINT none{0, 0};
    const double scale = ScrollUnitsPerPixel(camera);
    const KxPoint3D start = camera.GetTarget();
    const auto bounded = [&](const std::function<void(KxCamera&)>& slide, bool sideways) {
        KxCamera slid = camera;
        slide(slid);
        const KxPoint3D from = camera.GetTarget();
        const KxPoint3D to = slid.GetTarget();
        double dx = Keep(to.x, from.x, corner.x, opposite.x) - from.x;
        double dy = Keep(to.y, from.y, corner.y, opposite.y) - from.y;
        const double length = std::hypot(dx, dy);
        if (kept && sideways && length > 0.0) {
            // Across the view the box's end stops at the window's edge: the view stays on what
            // stands, and where that fits the window across, it does not slide.
            const KxPoint3D along(dx / length, dy / length, 0.0, 0.0);
            const double share = std::clamp(SidewaysReach(camera, along, *kept), 0.0, length) / length;
            dx *= share;
            dy *= share;
        } else if (kept) {
            // A level slide moves the view's centre at any height by as much as the target.
            const KxPoint3D centre = ViewCentre(camera, kept->high.z);
            dx = Keep(centre.x + dx, centre.x, kept->low.x, kept->high.x) - centre.x;
            dy = Keep(centre.y + dy, centre.y, kept->low.y, kept->high.y) - centre.y;
        }
        camera.Translate(dx, dy, to.z - from.z);
    };
    if (step.x != 0) bounded([&](KxCamera& c) { Pan(c, none, POINT{step.x, 0}, false, scale); }, true);
    if (step.y != 0)
        bounded([&](KxCamera& c) { PanVertical(c, none, POINT{0, step.y}, false, scale); }, false);
    // Held in a corner of a turned view, the two parts may undo each other along the bound; what is
    // left of a step at its bound is rounding.
    const KxPoint3D end = camera.GetTarget();
    return std::hypot(end.x - start.x, end.y - start.y, end.z - start.z) >= kStill;
}

KxPoint3D KxViewNavigation::ViewCentre(const KxCamera& camera, double height) {
    const KxPoint3D eye = camera.GetEye();
    const KxPoint3D target = camera.GetTarget();
    const double fall = eye.z - target.z;
    if (!(fall > 0.0) || !(eye.z > height)) return target;
    return eye.Plus(target.Minus(eye).Scaled((eye.z - height) / fall));
}

namespace {

// Grows the box by a point; the first point makes it.
void Take(std::optional<KxExtent>& extent, double x, double y, double z) {
    if (!extent) {
        extent = KxExtent{KxPoint3D(x, y, z, 1.0), KxPoint3D(x, y, z, 1.0)};
        return;
    }
    extent->low =
        KxPoint3D(std::min(extent->low.x, x), std::min(extent->low.y, y), std::min(extent->low.z, z), 1.0);
    extent->high =
        KxPoint3D(std::max(extent->high.x, x), std::max(extent->high.y, y), std::max(extent->high.z, z), 1.0);
}

// The component's footprint turned as it stands, or its position when it has none, at the height of
// a bench's top above its base.
void TakeFootprint(std::optional<KxExtent>& extent, KxCOMObject component) {
    KxPoint3D base;
    component.GetWorldPosition(base);
    RECT4 footprint{0, 0, 0, 0};
    component.GetFootprint(footprint);
    const double z = base.z + KxViewNavigation::kWorkingHeight;
    if (footprint.left == footprint.right || footprint.top == footprint.bottom)
        return Take(extent, base.x, base.y, z);
    const double turn = Radians(component.GetDisplayAngle());
    const double c = std::cos(turn), s = std::sin(turn);
    for (const double x : {static_cast<double>(footprint.left), static_cast<double>(footprint.right)})
        for (const double y : {static_cast<double>(footprint.top), static_cast<double>(footprint.bottom)})
            Take(extent, base.x + c * x - s * y, base.y + s * x + c * y, z);
}

bool IsBench(KxCOMObject component) {
    const std::string name = component.GetName();
    return name == kWorkBench || name == kTable;
}

} // namespace

KxEyeBounds KxViewNavigation::EyeBounds(const KxPoint3D& corner, const KxPoint3D& opposite,
                                         const std::vector<KxCOMObject>& components) {
    KxEyeBounds bounds;
    bounds.room.low = KxPoint3D(std::min(corner.x, opposite.x), std::min(corner.y, opposite.y),
                                std::min(corner.z, opposite.z), 1.0);
    bounds.room.high = KxPoint3D(std::max(corner.x, opposite.x), std::max(corner.y, opposite.y),
                                 std::max(corner.z, opposite.z), 1.0);
    for (KxCOMObject component : components) {
        if (!component.GetUnknown() || !IsBench(component)) continue;
        std::optional<KxExtent> bench;
        TakeFootprint(bench, component);
        bench->low.z = bench->high.z - kWorkingHeight;
        bounds.benches.push_back(*bench);
    }
    return bounds;
}

double KxViewNavigation::Trespass(const KxPoint3D& eye, const KxEyeBounds& bounds) {
    const double at[] = {eye.x, eye.y, eye.z};
    const double low[] = {bounds.room.low.x, bounds.room.low.y, bounds.room.low.z};
    const double high[] = {bounds.room.high.x, bounds.room.high.y, bounds.room.high.z};
    double trespass = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        trespass += std::max({0.0, low[axis] + kWallMargin - at[axis], at[axis] - (high[axis] - kWallMargin)});
    for (const KxExtent& bench : bounds.benches) {
        const double benchLow[] = {bench.low.x, bench.low.y, bench.low.z};
        const double benchHigh[] = {bench.high.x, bench.high.y, bench.high.z};
        // How deep inside: the shortest way out of the grown box (not through the floor).
        double depth = std::numeric_limits<double>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const double intoLow = at[axis] - (benchLow[axis] - (axis == 2 ? 0.0 : kBenchMargin));
            const double intoHigh = benchHigh[axis] + kBenchMargin - at[axis];
            depth = std::min({depth, axis == 2 ? intoHigh : std::min(intoLow, intoHigh)});
            if (intoLow <= 0.0 || intoHigh <= 0.0) depth = 0.0;
        }
        trespass += std::max(0.0, depth);
    }
    return trespass;
}

void KxViewNavigation::Confine(KxCamera& camera, const KxEyeBounds& bounds,
                               const std::function<void(KxCamera&)>& move, const KxPoint3D* pivot) {
    const KxCamera before = camera;
    move(camera);
    const double allowed = Trespass(before.GetEye(), bounds);
    if (Trespass(camera.GetEye(), bounds) <= allowed) return;
    if (pivot) {
        const KxPoint3D turned = camera.GetEye(), view = camera.GetTarget().Minus(turned);
        const KxPoint3D in = pivot->Minus(turned);
        if (Trespass(turned.Plus(in.Scaled(kFarthestIn)), bounds) <= allowed) {
            double refused = 0.0, kept = kFarthestIn;
            for (int i = 0; i < kConfineHalvings; ++i) {
                const double share = (kept + refused) / 2.0;
                (Trespass(turned.Plus(in.Scaled(share)), bounds) <= allowed ? kept : refused) = share;
            }
            const KxPoint3D eye = turned.Plus(in.Scaled(kept));
            camera.SetEyeAndTarget(eye, eye.Plus(view));
            return;
        }
    }
    const KxPoint3D eye = before.GetEye(), target = before.GetTarget();
    const KxPoint3D eyeWay = camera.GetEye().Minus(eye), targetWay = camera.GetTarget().Minus(target);
    double kept = 0.0, refused = 1.0;
    for (int i = 0; i < kConfineHalvings; ++i) {
        const double share = (kept + refused) / 2.0;
        (Trespass(eye.Plus(eyeWay.Scaled(share)), bounds) <= allowed ? kept : refused) = share;
    }
    const KxPoint3D stop = eye.Plus(eyeWay.Scaled(kept));
    const KxPoint3D reached = target.Plus(targetWay.Scaled(kept));
    // A slide (eye and target moved alike) goes on along the bound it met: of the rest of its way,
    // the part across the bound (up, then across, then along) is dropped and the rest made. Cut short
    // as a whole, a slide of a view looking down with its eye under the ceiling went nowhere: its
    // small rise was refused with its long level way.
    if (eyeWay.Minus(targetWay).Length() < kStill) {
        KxPoint3D rest = eyeWay.Scaled(1.0 - kept);
        double* const parts[] = {&rest.z, &rest.x, &rest.y};
        for (double* part : parts)
            if (Trespass(stop.Plus(rest), bounds) > allowed) *part = 0.0;
        if (Trespass(stop.Plus(rest), bounds) <= allowed) {
            camera.SetEyeAndTarget(stop.Plus(rest), reached.Plus(rest));
            return;
        }
    }
    camera.SetEyeAndTarget(stop, reached);
}

std::optional<KxExtent> KxViewNavigation::WhatStands(const std::vector<KxCOMObject>& components,
                                                     const KxCOMObject& moving) {
    std::optional<KxExtent> benches, all;
    for (KxCOMObject component : components) {
        if (!component.GetUnknown() || component == moving) continue;
        TakeFootprint(all, component);
        if (IsBench(component)) TakeFootprint(benches, component);
    }
    return benches ? benches : all;
}

double KxViewNavigation::ScrollUnitsPerPixel(const KxCamera& camera) {
    return kScrollUnitsPerPixel * SeenHeight(camera, camera.GetDistance()) / kOpeningSeenHeight;
}

void KxViewNavigation::GetCloseUpView(KxCOMObject& component, int kind, KxPoint3D& eye, KxPoint3D& target,
                                      double& zoom, int& width, int& height) {
    zoom = 1.0;
    width = 0;
    height = 0;
    if (component.GetCloseUpViewByKind(kind, eye, target, zoom, width, height) != -1) return;
    zoom = 1.0;
    component.GetCloseUpView(eye, target, width, height);
}

bool KxViewNavigation::AimDynamicCloseUp(KxCOMObject hit, const KxUIntArray& path,
                                         const KxUnprojectToPlane& unproject, KxPoint3D& eye,
                                         KxPoint3D& target) {
    if (!hit.GetUnknown()) {
        eye = kNoHitEye;
        target = kNoHitTarget;
        return true;
    }
    double zoom = 1.0;
    int width = 0, height = 0;
    KxPoint3D e, t;
    if (hit.GetName() == kWorkBench) {
        GetCloseUpView(hit, kxCloseUpViewKind, e, t, zoom, width, height);
        t = t.Plus(kBenchTargetLift);
        e = t.Plus(kBenchEyeOffset);
        const KxPoint3D x = unproject(t, e);
        eye = x.Plus(e.Minus(t));
        target = x;
        return true;
    }
    if (hit.GetName() == kTable) {
        if (path.size() < 2) return false;
        KxCOMObject child;
        hit.GetChild(static_cast<int>(path[1]) - 1, child);
        if (!child.GetUnknown()) return false;
        GetCloseUpView(child, kxFrontPanelViewKind, e, t, zoom, width, height);
        e = e.Plus(t.Minus(e).Scaled(kTableApproach));
    } else {
        GetCloseUpView(hit, kxCloseUpViewKind, e, t, zoom, width, height);
        e = e.Plus(t.Minus(e).Scaled(kComponentApproach));
    }
    const KxPoint3D x = unproject(e, t);
    eye = x;
    target = x.Plus(t.Minus(e));
    return true;
}

KxAutoScroll::KxAutoScroll() {
    m_timer.setInterval(kInterval);
    // A coarse timer may come a little early; the steps are to come at most ten a second.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

void KxAutoScroll::Start(std::function<bool()> step) {
    m_step = std::move(step);
    if (!m_timer.isActive()) m_timer.start();
}

void KxAutoScroll::Stop() {
    m_timer.stop();
}

void KxAutoScroll::Tick() {
    if (!m_step || !m_step()) Stop();
}
