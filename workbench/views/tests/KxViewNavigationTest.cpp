#include "workbench/views/KxViewNavigation.h"

#include "workbench/views/KxCamera.h"
#include "workbench/views/tests/QuorViewTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double kTolerance = 1e-9;

// A camera looking along +y from 1000 units away, at azimuth and elevation as given.
KxCamera CameraAt(double azimuth, double elevation) {
    KxCamera camera;
    camera.SetEyeAndTarget(0.0, 4000.0, 500.0, 0.0, 5000.0, 500.0);
    camera.SetAzimuth(azimuth);
    camera.SetElevation(elevation);
    return camera;
}

// The bench view as it opens.
KxCamera OpeningView() {
    KxCamera camera;
    camera.SetFieldOfView(45.0);
    camera.SetEyeAndTarget(0.0, 2000.0, 1300.0, 0.0, 5000.0, 600.0);
    return camera;
}

void ExpectPoint(const KxPoint3D& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x, x, 1e-6);
    EXPECT_NEAR(actual.y, y, 1e-6);
    EXPECT_NEAR(actual.z, z, 1e-6);
}

TEST(KxViewNavigation, OrbitTurnsFiveTimesSlowerWithShift) {
    struct Case {
        bool fine;
        POINT press, point;
        double azimuth, elevation;
    };
    const Case cases[] = {
        {false, {100, 100}, {110, 90}, -2.0, -2.0},
        {true, {100, 100}, {110, 90}, -0.4, -0.4},
        {false, {100, 100}, {95, 103}, 1.0, 0.6},
        {true, {100, 100}, {75, 125}, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(10.0, 20.0);
        KxViewNavigation::Orbit(camera, c.press, c.point, c.fine);
        EXPECT_NEAR(camera.GetAzimuth(), 10.0 + c.azimuth, kTolerance) << "fine " << c.fine;
        EXPECT_NEAR(camera.GetElevation(), 20.0 + c.elevation, kTolerance) << "fine " << c.fine;
        EXPECT_NEAR(camera.GetDistance(), 1000.0, 1e-6);
    }
}

TEST(KxViewNavigation, OrbitCursorAlternatesStartingWith157) {
    bool toggle = false;
    EXPECT_EQ(KxViewNavigation::NextOrbitCursor(toggle), 157);
    EXPECT_EQ(KxViewNavigation::NextOrbitCursor(toggle), 159);
    EXPECT_EQ(KxViewNavigation::NextOrbitCursor(toggle), 157);
}

// The pan slides eye and target along the view's right (l) and up (m) directions.
TEST(KxViewNavigation, PanSlidesInTheViewPlane) {
    struct Case {
        double azimuth, elevation;
        bool fine;
        POINT point;
        double x, y, z;
    };
    const double s30 = 0.5, c30 = std::sqrt(3.0) / 2.0;
    // From (100, 100): l = (100 - x) * s, m = (y - 100) * s.
    const Case cases[] = {
        {0.0, 0.0, false, {90, 100}, 50.0, 0.0, 0.0},
        {0.0, 0.0, true, {90, 100}, 10.0, 0.0, 0.0},
        {0.0, 0.0, false, {100, 104}, 0.0, 0.0, 20.0},
        {90.0, 0.0, false, {90, 100}, 0.0, 50.0, 0.0},
        {0.0, 30.0, false, {100, 104}, 0.0, s30 * 20.0, c30 * 20.0},
        {90.0, 30.0, true, {98, 104}, -s30 * 4.0, 2.0, c30 * 4.0},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(c.azimuth, c.elevation);
        const KxPoint3D eye = camera.GetEye(), target = camera.GetTarget();
        KxViewNavigation::Pan(camera, POINT{100, 100}, c.point, c.fine);
        ExpectPoint(camera.GetTarget().Minus(target), c.x, c.y, c.z);
        ExpectPoint(camera.GetEye().Minus(eye), c.x, c.y, c.z);
    }
}

TEST(KxViewNavigation, PanVerticalMovesAlongYOnly) {
    KxCamera camera = CameraAt(0.0, 30.0);
    const KxPoint3D target = camera.GetTarget();
    KxViewNavigation::PanVertical(camera, POINT{100, 100}, POINT{130, 110}, false);
    ExpectPoint(camera.GetTarget().Minus(target), 0.0, 0.5 * 10.0 * 5.0, 0.0);
}

TEST(KxViewNavigation, DollyStepsAndCursors) {
    struct Case {
        bool fine;
        POINT point;
        double distance;
        int cursor;
    };
    // From (100, 100) at distance 1000: distance += (y - 100) * (10, or 2 with Shift).
    const Case cases[] = {
        {false, {100, 90}, 900.0, 195},   {true, {100, 90}, 980.0, 195},   {false, {120, 100}, 1000.0, 195},
        {false, {100, 107}, 1070.0, 196}, {true, {100, 107}, 1014.0, 196},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(0.0, 0.0);
        EXPECT_TRUE(KxViewNavigation::Dolly(camera, POINT{100, 100}, c.point, c.fine));
        EXPECT_NEAR(camera.GetDistance(), c.distance, 1e-6);
        EXPECT_EQ(KxViewNavigation::DollyCursor(POINT{100, 100}, c.point), c.cursor);
    }
}

TEST(KxViewNavigation, DollyStepThatWouldReachTheTargetIsDropped) {
    KxCamera camera = CameraAt(0.0, 0.0);
    const KxPoint3D eye = camera.GetEye();
    EXPECT_FALSE(KxViewNavigation::Dolly(camera, POINT{100, 200}, POINT{100, 100}, false));
    EXPECT_NEAR(camera.GetDistance(), 1000.0, 1e-6);
    ExpectPoint(camera.GetEye(), eye.x, eye.y, eye.z);
}

TEST(KxViewNavigation, ZoomLensStepsCursorsAndFloor) {
    struct Case {
        double start;
        bool fine;
        POINT point;
        double zoom;
        int cursor;
    };
    // From (100, 100): zoom += (100 - y) / (10, or 50 with Shift), never below 1.
    const Case cases[] = {
        {1.0, false, {100, 80}, 3.0, 151},  {1.0, true, {100, 80}, 1.4, 151},
        {1.0, false, {100, 100}, 1.0, 151}, {3.0, false, {100, 110}, 2.0, 153},
        {3.0, true, {100, 110}, 2.8, 153},  {1.5, false, {100, 150}, 1.0, 153},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(0.0, 0.0);
        camera.SetZoom(c.start);
        KxViewNavigation::ZoomLens(camera, POINT{100, 100}, c.point, c.fine);
        EXPECT_NEAR(camera.GetZoom(), c.zoom, kTolerance);
        EXPECT_EQ(KxViewNavigation::ZoomCursor(POINT{100, 100}, c.point), c.cursor);
    }
}

TEST(KxViewNavigation, WheelZoomsOrMovesTheEye) {
    struct Case {
        bool control, shift;
        short delta;
        double zoom, distance;
        int cursor;
    };
    // Starting at zoom 2 and distance 1000.
    const Case cases[] = {
        {false, false, 120, 2.0 + 120.0 / 175.0, 1000.0, 151},
        {false, true, 120, 2.0 + 120.0 / 250.0, 1000.0, 151},
        {false, false, -120, 2.0 - 120.0 / 175.0, 1000.0, 153},
        {false, false, -600, 1.0, 1000.0, 153},
        {true, false, 120, 2.0, 880.0, 195},
        {true, true, 120, 2.0, 976.0, 195},
        {true, false, -240, 2.0, 1240.0, 196},
        {true, false, 1200, 2.0, 1000.0, 195},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(0.0, 0.0);
        camera.SetZoom(2.0);
        EXPECT_EQ(KxViewNavigation::Wheel(camera, c.control, c.shift, c.delta), c.cursor);
        EXPECT_NEAR(camera.GetZoom(), c.zoom, kTolerance) << c.delta;
        EXPECT_NEAR(camera.GetDistance(), c.distance, 1e-6) << c.delta;
    }
}

TEST(KxViewNavigation, NormalizedRectOrdersTheCorners) {
    const RECT rect = KxViewNavigation::NormalizedRect(POINT{50, 10}, POINT{20, 40});
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 50);
    EXPECT_EQ(rect.bottom, 40);
}

// A window of width by height pixels through any camera, as the view projects (the vertical field of
// view narrowed by the zoom, the world's z up): the exact window point, y downwards, and the world
// point that shows at a window point at some depth along the view.
struct Lens {
    const KxCamera* camera;
    double width = 400.0;
    double height = 300.0;

    struct Frame {
        KxPoint3D forward, right, up;
        double focal;
    };
    Frame Axes() const {
        const KxPoint3D forward = camera->GetTarget().Minus(camera->GetEye()).Normalized();
        const KxPoint3D right = KxPoint3D(forward.y, -forward.x, 0.0, 0.0).Normalized();
        const KxPoint3D up(right.y * forward.z - right.z * forward.y,
                           right.z * forward.x - right.x * forward.z,
                           right.x * forward.y - right.y * forward.x, 0.0);
        const double focal =
            height / 2.0 / std::tan(camera->GetFieldOfView() * M_PI / 360.0) * camera->GetZoom();
        return {forward, right, up, focal};
    }
    static double Dot(const KxPoint3D& a, const KxPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // x and y of the window point.
    std::pair<double, double> Exact(const KxPoint3D& world) const {
        const Frame f = Axes();
        const KxPoint3D d = world.Minus(camera->GetEye());
        const double depth = Dot(d, f.forward);
        return {width / 2.0 + Dot(d, f.right) / depth * f.focal,
                height / 2.0 - Dot(d, f.up) / depth * f.focal};
    }
    POINT operator()(const KxPoint3D& world) const {
        const auto [x, y] = Exact(world);
        return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    KxPoint3D At(double x, double y, double depth) const {
        const Frame f = Axes();
        const double across = (x - width / 2.0) / f.focal * depth,
                     upwards = (height / 2.0 - y) / f.focal * depth;
        return camera->GetEye()
            .Plus(f.forward.Scaled(depth))
            .Plus(f.right.Scaled(across))
            .Plus(f.up.Scaled(upwards));
    }
};

// What shows behind everything is the room: a ray from an eye inside it ends on the wall, floor or
// ceiling it meets first, however far the floor's plane lies beyond; an eye outside the room finds
// none.
TEST(KxViewNavigation, TheRoomSurfaceIsWhereTheRayLeavesTheRoom) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    const KxPoint3D eye(0.0, 2000.0, 1300.0, 1.0);
    struct Case {
        const char* name;
        KxPoint3D towards;
        std::optional<KxPoint3D> surface;
    };
    const Case cases[] = {
        {"the back wall a little below the eye", KxPoint3D(0.0, 5000.0, 1250.0, 1.0),
         KxPoint3D(0.0, 8000.0, 1200.0, 1.0)},
        {"the floor", KxPoint3D(0.0, 3000.0, 650.0, 1.0), KxPoint3D(0.0, 4000.0, 0.0, 1.0)},
        {"the ceiling", KxPoint3D(0.0, 2100.0, 1400.0, 1.0), KxPoint3D(0.0, 3100.0, 2400.0, 1.0)},
        {"a side wall", KxPoint3D(100.0, 2010.0, 1300.0, 1.0), KxPoint3D(2500.0, 2250.0, 1300.0, 1.0)},
        {"no ray", eye, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<KxPoint3D> surface = KxViewNavigation::RoomSurface(eye, c.towards, corner, opposite);
        ASSERT_EQ(surface.has_value(), c.surface.has_value());
        if (surface) ExpectPoint(*surface, c.surface->x, c.surface->y, c.surface->z);
    }
    EXPECT_FALSE(KxViewNavigation::RoomSurface(KxPoint3D(0.0, -10.0, 1300.0, 1.0),
                                               KxPoint3D(0.0, 100.0, 1300.0, 1.0), corner, opposite))
        << "an eye outside the room";
}

// A pan at the scale of the pressed point keeps that point under the mouse, near or far, from any
// side and at any zoom; with Shift it slides a fifth as far.
TEST(KxViewNavigation, PanAtThePressedPointsScaleKeepsItUnderTheMouse) {
    struct Case {
        double azimuth, elevation, zoom, depth;
        POINT press, point;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0, 1000.0, {200, 150}, {360, 150}},  {0.0, 35.0, 4.0, 300.0, {120, 200}, {280, 90}},
        {60.0, 50.0, 12.0, 150.0, {300, 40}, {140, 260}}, {-120.0, 20.0, 1.0, 6000.0, {10, 10}, {390, 290}},
        {200.0, 80.0, 2.5, 40.0, {200, 150}, {201, 149}},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(c.azimuth, c.elevation);
        camera.SetZoom(c.zoom);
        const Lens lens{&camera};
        const KxPoint3D pressed = lens.At(c.press.x, c.press.y, c.depth);
        const double scale = KxViewNavigation::UnitsPerPixel(camera, pressed, 300);
        // The drag in two steps, each measured from the one before.
        const POINT half{(c.press.x + c.point.x) / 2, (c.press.y + c.point.y) / 2};
        KxViewNavigation::Pan(camera, c.press, half, false, scale);
        KxViewNavigation::Pan(camera, half, c.point, false, scale);
        const auto [x, y] = lens.Exact(pressed);
        EXPECT_NEAR(x, c.point.x, 1e-6) << "depth " << c.depth << " zoom " << c.zoom;
        EXPECT_NEAR(y, c.point.y, 1e-6) << "depth " << c.depth << " zoom " << c.zoom;
        EXPECT_NEAR(camera.GetDistance(), 1000.0, 1e-6);

        KxCamera fine = CameraAt(c.azimuth, c.elevation);
        fine.SetZoom(c.zoom);
        const KxPoint3D target = fine.GetTarget();
        KxViewNavigation::Pan(fine, c.press, c.point, true, scale);
        KxCamera coarse = CameraAt(c.azimuth, c.elevation);
        KxViewNavigation::Pan(coarse, c.press, c.point, false, scale);
        const KxPoint3D fineStep = fine.GetTarget().Minus(target),
                        coarseStep = coarse.GetTarget().Minus(target);
        ExpectPoint(fineStep.Scaled(5.0), coarseStep.x, coarseStep.y, coarseStep.z);
    }
}

// The lens zooms about the pointer: the point under it stays there wherever the pointer is; at the
// window's centre, or when the zoom cannot change, the camera does not move. The eye's step with
// Ctrl still goes straight towards the target.
TEST(KxViewNavigation, WheelZoomsAboutThePointUnderThePointer) {
    struct Case {
        POINT pointer;
        double depth, zoom;
        short delta;
        bool shift;
    };
    const Case cases[] = {
        {{10, 20}, 800.0, 1.0, 120, false},   {{390, 280}, 2500.0, 3.0, 360, false},
        {{300, 60}, 120.0, 6.0, -120, true},  {{50, 250}, 900.0, 2.0, -600, false},
        {{200, 150}, 900.0, 1.0, 240, false}, {{60, 40}, 900.0, 1.0, -120, false},
    };
    for (const Case& c : cases) {
        KxCamera camera = CameraAt(25.0, 40.0);
        camera.SetZoom(c.zoom);
        const Lens lens{&camera};
        const KxPoint3D under = lens.At(c.pointer.x, c.pointer.y, c.depth);
        const KxPoint3D target = camera.GetTarget();
        const double before = camera.GetZoom();
        KxViewNavigation::WheelAt(camera, false, c.shift, c.delta, c.pointer, under, 400, 300);
        KxCamera lensOnly = CameraAt(25.0, 40.0);
        lensOnly.SetZoom(c.zoom);
        KxViewNavigation::Wheel(lensOnly, false, c.shift, c.delta);
        EXPECT_NEAR(camera.GetZoom(), lensOnly.GetZoom(), kTolerance);
        const auto [x, y] = lens.Exact(under);
        EXPECT_NEAR(x, c.pointer.x, 1e-6) << c.pointer.x << "," << c.pointer.y << " delta " << c.delta;
        EXPECT_NEAR(y, c.pointer.y, 1e-6) << c.pointer.x << "," << c.pointer.y << " delta " << c.delta;
        if (camera.GetZoom() == before || (c.pointer.x == 200 && c.pointer.y == 150))
            ExpectPoint(camera.GetTarget(), target.x, target.y, target.z);
    }
    KxCamera camera = CameraAt(25.0, 40.0);
    const KxPoint3D target = camera.GetTarget();
    EXPECT_EQ(KxViewNavigation::WheelAt(camera, true, false, 120, POINT{10, 20}, target, 400, 300), 195);
    EXPECT_NEAR(camera.GetDistance(), 880.0, 1e-6);
    ExpectPoint(camera.GetTarget(), target.x, target.y, target.z);
}

// A band of any shape, over near and far things (its upper corners twice or ten times as far off as
// its lower ones), fills the window after Zoom Region: the box round its corners as they show then
// lies in the window's middle, within the window, its wider side (for the window's shape) from edge
// to edge. The eye stays and the target keeps its distance.
TEST(KxViewNavigation, ZoomToRegionFramesTheBandOverNearAndFarThings) {
    struct Case {
        RECT band;
        double far;
    };
    const Case cases[] = {{{20, 130, 380, 170}, 2.0},
                          {{190, 10, 215, 290}, 10.0},
                          {{0, 0, 400, 300}, 2.0},
                          {{300, 200, 340, 230}, 10.0},
                          {{10, 20, 90, 70}, 2.0}};
    constexpr double kPixel = 0.05;
    for (const Case& c : cases) {
        const RECT& band = c.band;
        SCOPED_TRACE(testing::Message() << "band " << band.left << "," << band.top << " to " << band.right
                                        << "," << band.bottom << ", far " << c.far);
        KxCamera camera = CameraAt(30.0, 45.0);
        camera.SetFieldOfView(45.0);
        const Lens lens{&camera};
        const KxPoint3D eye = camera.GetEye();
        const double near = 1000.0;
        std::vector<KxPoint3D> corners;
        for (const LONG x : {band.left, band.right})
            for (const LONG y : {band.top, band.bottom})
                corners.push_back(lens.At(x, y, y == band.top ? near * c.far : near));
        ASSERT_EQ(KxViewNavigation::ZoomToRegion(camera, band, 400, 300), 1);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const KxPoint3D& corner : corners) {
            const auto [x, y] = lens.Exact(corner);
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_NEAR((left + right) / 2.0, 200.0, kPixel);
        EXPECT_NEAR((top + bottom) / 2.0, 150.0, kPixel);
        EXPECT_GE(left, -kPixel);
        EXPECT_LE(right, 400.0 + kPixel);
        EXPECT_GE(top, -kPixel);
        EXPECT_LE(bottom, 300.0 + kPixel);
        EXPECT_NEAR(std::max((right - left) / 400.0, (bottom - top) / 300.0), 1.0, kPixel / 300.0)
            << "the band spans " << left << ", " << top << " to " << right << ", " << bottom;
        ExpectPoint(camera.GetEye(), eye.x, eye.y, eye.z);
        EXPECT_NEAR(camera.GetDistance(), 1000.0, 1e-6);
    }
}

// Looking nearly straight down, a band drawn low and left, whose turn would swing the view's heading
// round, slides the camera level instead: heading, tilt and the eye's height kept, what showed in the
// band's middle in the window's middle, zoomed by the ratio of the sides. Given nothing under the band,
// it turns as before.
TEST(KxViewNavigation, ZoomToRegionLookingStraightDownKeepsTheHeading) {
    const RECT band{20, 200, 120, 280};
    KxCamera camera = CameraAt(14.0, 88.0);
    camera.SetFieldOfView(45.0);
    const Lens lens{&camera};
    const KxPoint3D under = lens.At(70.0, 240.0, 900.0);
    const KxPoint3D eye = camera.GetEye();
    ASSERT_EQ(KxViewNavigation::ZoomToRegion(camera, band, 400, 300, &under), 1);
    EXPECT_NEAR(camera.GetAzimuth(), 14.0, 1e-6);
    EXPECT_NEAR(camera.GetElevation(), 88.0, 1e-6);
    EXPECT_NEAR(camera.GetEye().z, eye.z, 1e-6);
    const auto [x, y] = lens.Exact(under);
    EXPECT_NEAR(x, 200.0, 1e-6);
    EXPECT_NEAR(y, 150.0, 1e-6);
    EXPECT_NEAR(camera.GetZoom(), 300.0 / 80.0, 1e-9);

    KxCamera turned = CameraAt(14.0, 88.0);
    turned.SetFieldOfView(45.0);
    ASSERT_EQ(KxViewNavigation::ZoomToRegion(turned, band, 400, 300), 1);
    EXPECT_GT(std::fabs(std::remainder(turned.GetAzimuth() - 14.0, 360.0)), 15.0);
}

// A band in the window's middle is zoomed by the ratio of the window's side to the band's, the
// camera not turned.
TEST(KxViewNavigation, ZoomToRegionOfACentredBandZoomsByTheSidesRatio) {
    KxCamera camera = CameraAt(0.0, 0.0);
    const KxPoint3D target = camera.GetTarget();
    ASSERT_EQ(KxViewNavigation::ZoomToRegion(camera, RECT{150, 120, 250, 180}, 400, 300), 1);
    EXPECT_NEAR(camera.GetZoom(), 4.0, 1e-9);
    ExpectPoint(camera.GetTarget(), target.x, target.y, target.z);
}

// A line, and a band of a few pixels either way, is a click's shake: nothing changes. A band as thin
// but longer than the shake one way is a region.
TEST(KxViewNavigation, ZoomToRegionOfALineOrAClicksShakeChangesNothing) {
    const RECT lines[] = {{10, 10, 10, 50},     {10, 10, 50, 10},     {10, 10, 10, 10},
                          {200, 150, 204, 153}, {200, 150, 210, 160}, {200, 150, 202, 160}};
    for (const RECT& region : lines) {
        SCOPED_TRACE(testing::Message() << region.right - region.left << " x " << region.bottom - region.top);
        KxCamera camera = CameraAt(0.0, 0.0);
        EXPECT_EQ(KxViewNavigation::ZoomToRegion(camera, region, 400, 300), 0);
        EXPECT_NEAR(camera.GetZoom(), 1.0, kTolerance);
        ExpectPoint(camera.GetTarget(), 0.0, 5000.0, 500.0);
    }
    KxCamera camera = CameraAt(0.0, 0.0);
    ASSERT_EQ(KxViewNavigation::ZoomToRegion(camera, RECT{194, 148, 206, 152}, 400, 300), 1);
    EXPECT_NEAR(camera.GetZoom(), 400.0 / 12.0, 1e-6);
}

TEST(KxViewNavigation, AutoScrollStepsTowardsTheEdgeTheCursorIsBeyond) {
    struct Case {
        POINT cursor;
        POINT step;
    };
    const RECT client{0, 0, 200, 100};
    const Case cases[] = {
        {{100, 50}, {0, 0}},      {{20, 20}, {0, 0}},   {{179, 79}, {0, 0}},   {{19, 50}, {10, 0}},
        {{180, 50}, {-10, 0}},    {{100, 19}, {0, 10}}, {{100, 80}, {0, -10}}, {{-30, -30}, {10, 10}},
        {{250, 150}, {-10, -10}}, {{5, 95}, {10, -10}},
    };
    for (const Case& c : cases) {
        const POINT step = KxViewNavigation::AutoScrollStep(client, c.cursor);
        EXPECT_EQ(step.x, c.step.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(step.y, c.step.y) << c.cursor.x << "," << c.cursor.y;
    }
}

// Through the lens and from the distance of the bench view as it opens, a step of the scrolling
// slides the camera 50 units across the view, or along the room by the vertical step's share, eye and
// target together; the target stays over the room's floor: steps stop at a wall, and a target already
// beyond one is taken no further out and not pulled back at once.
TEST(KxViewNavigation, ScrollingKeepsTheTargetOverTheRoomsFloor) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    struct Case {
        const char* name;
        double x, y;
        POINT step;
        int repeat;
        double toX, toY;
    };
    // Azimuth 0 looks along +y; elevation 30 takes half the vertical step along the room.
    const Case cases[] = {
        {"left", 0.0, 5000.0, {10, 0}, 1, -50.0, 5000.0},
        {"right", 0.0, 5000.0, {-10, 0}, 1, 50.0, 5000.0},
        {"up", 0.0, 5000.0, {0, 10}, 1, 0.0, 5025.0},
        {"down", 0.0, 5000.0, {0, -10}, 1, 0.0, 4975.0},
        {"left wall", -2480.0, 5000.0, {10, 0}, 3, -2500.0, 5000.0},
        {"right wall", 2480.0, 5000.0, {-10, 0}, 3, 2500.0, 5000.0},
        {"far wall", 0.0, 7990.0, {0, 10}, 5, 0.0, 8000.0},
        {"near wall", 0.0, 10.0, {0, -10}, 5, 0.0, 0.0},
        {"far left corner", -2490.0, 7995.0, {10, 10}, 4, -2500.0, 8000.0},
        {"beyond, outwards", -3000.0, 5000.0, {10, 0}, 2, -3000.0, 5000.0},
        {"beyond, inwards", -3000.0, 5000.0, {-10, 0}, 2, -2900.0, 5000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxCamera camera = OpeningView();
        const KxPoint3D opening = camera.GetTarget();
        camera.Translate(c.x - opening.x, c.y - opening.y, 500.0 - opening.z);
        camera.SetElevation(30.0);
        const KxPoint3D offset = camera.GetEye().Minus(camera.GetTarget());
        for (int i = 0; i < c.repeat; ++i)
            KxViewNavigation::ScrollCamera(camera, c.step, corner, opposite);
        ExpectPoint(camera.GetTarget(), c.toX, c.toY, 500.0);
        const KxPoint3D now = camera.GetEye().Minus(camera.GetTarget());
        ExpectPoint(now, offset.x, offset.y, offset.z);
    }
}

// A step of the scrolling moves the picture by the same share of the view, near or far, at any zoom
// and through any lens, as it does in the bench view as it opens, where it slides the camera 50 units
// across: zoomed in on the bench or close to it, the camera slides that much less.
TEST(KxViewNavigation, ScrollStepsMoveThePictureByTheSameShareAtEveryZoom) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    struct Case {
        const char* name;
        double azimuth, elevation, zoom, distance, fieldOfView;
    };
    const double opening = std::hypot(3000.0, 700.0);
    const Case cases[] = {
        {"as it opens", 0.0, 13.134, 1.0, opening, 45.0},
        {"zoomed in", 0.0, 13.134, 4.0, opening, 45.0},
        {"zoomed far in", 0.0, 13.134, 12.5, opening, 45.0},
        {"close to the bench", 0.0, 13.134, 1.0, 600.0, 45.0},
        {"close and zoomed", 0.0, 45.0, 3.0, 900.0, 45.0},
        {"turned, far and wide", 40.0, 60.0, 1.0, 6000.0, 90.0},
    };
    const POINT steps[] = {{10, 0}, {-10, 0}, {0, 10}, {0, -10}};
    // The window point where the world point the camera looked at shows after one step, as a share
    // of the window's height from its middle.
    const auto shift = [&](KxCamera camera, const POINT& step) {
        const KxPoint3D looked = camera.GetTarget();
        KxViewNavigation::ScrollCamera(camera, step, corner, opposite);
        const Lens lens{&camera};
        const auto [x, y] = lens.Exact(looked);
        return std::pair{(x - lens.width / 2.0) / lens.height, (y - lens.height / 2.0) / lens.height};
    };
    for (const Case& c : cases) {
        KxCamera camera = OpeningView();
        camera.SetAzimuth(c.azimuth);
        camera.SetElevation(c.elevation);
        const KxCamera reference = camera;
        camera.SetFieldOfView(c.fieldOfView);
        camera.SetDistance(c.distance);
        camera.SetZoom(c.zoom);
        for (const POINT& step : steps) {
            SCOPED_TRACE(testing::Message() << c.name << ", step " << step.x << "," << step.y);
            const auto [x, y] = shift(camera, step);
            const auto [referenceX, referenceY] = shift(reference, step);
            // A step along the room changes the depth a little, more so the larger it is.
            EXPECT_NEAR(x, referenceX, 0.01 * std::fabs(referenceX) + 1e-9);
            EXPECT_NEAR(y, referenceY, 0.01 * std::fabs(referenceY) + 1e-9);
            EXPECT_GT(std::hypot(x, y), 1e-4) << "the picture did not move";
        }
    }
    // As the view opens, a step slides the camera 50 units across.
    KxCamera camera = OpeningView();
    KxViewNavigation::ScrollCamera(camera, POINT{10, 0}, corner, opposite);
    ExpectPoint(camera.GetTarget(), -50.0, 5000.0, 600.0);
}

// The view's centre at a height is the point of that level that shows in the middle of the window,
// through a lens looking straight, one turned and zoomed, and one from low down; where the view's
// centre ray does not come down to the level in front of the eye, the target stands for it.
TEST(KxViewNavigation, TheViewCentreShowsInTheMiddleOfTheWindow) {
    KxCamera straight = OpeningView();
    KxCamera turned = OpeningView();
    turned.SetAzimuth(40.0);
    turned.SetElevation(60.0);
    turned.SetZoom(3.0);
    KxCamera low = OpeningView();
    low.SetElevation(5.0);
    for (const KxCamera* camera : {&straight, &turned, &low})
        for (const double height : {0.0, 450.0, 800.0}) {
            SCOPED_TRACE(testing::Message()
                         << "elevation " << camera->GetElevation() << ", height " << height);
            const KxPoint3D centre = KxViewNavigation::ViewCentre(*camera, height);
            EXPECT_NEAR(centre.z, height, 1e-6);
            const Lens lens{camera};
            const auto [x, y] = lens.Exact(centre);
            EXPECT_NEAR(x, lens.width / 2.0, 1e-6);
            EXPECT_NEAR(y, lens.height / 2.0, 1e-6);
        }
    KxCamera up = OpeningView();
    up.SetEyeAndTarget(0.0, 2000.0, 600.0, 0.0, 5000.0, 1300.0);
    KxCamera under = OpeningView();
    under.Translate(0.0, 0.0, -1000.0);
    for (const KxCamera* camera : {&up, &under}) {
        const KxPoint3D target = camera->GetTarget();
        const KxPoint3D centre = KxViewNavigation::ViewCentre(*camera, 800.0);
        ExpectPoint(centre, target.x, target.y, target.z);
    }
}

// A long drag down tilts the camera until just short of the vertical, a long drag up until the eye
// is a little above the level of what it turns about, and no further, whether it turns about its
// target or about a pivot: the room never turns upside down, and the work is never seen from below.
// A camera already beyond a bound (as a stored one may be) is taken no further out, but turns back.
TEST(KxViewNavigation, ATiltStaysAboveTheLevelAndShortOfTheVertical) {
    struct Case {
        const char* name;
        double elevation;
        LONG drag;
        double expected;
    };
    const double steepest = KxViewNavigation::kMaxElevation;
    const double least = KxViewNavigation::kMinElevation;
    const Case cases[] = {
        {"700 pixels down", 13.0, 700, steepest},  {"200 pixels up", 13.0, -200, least},
        {"1000 pixels up", 13.0, -1000, least},    {"within the bounds", 13.0, 100, 33.0},
        {"steeper, further down", 89.5, 50, 89.5}, {"steeper, back up", 89.5, -50, 79.5},
        {"below, further up", -20.0, -50, -20.0},  {"below, back down", -20.0, 50, -10.0},
    };
    for (const bool aboutPivot : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (aboutPivot ? ", about a pivot" : ""));
            KxCamera camera = OpeningView();
            camera.SetElevation(c.elevation);
            const KxPoint3D pivot =
                camera.GetEye().Plus(camera.GetTarget().Minus(camera.GetEye()).Scaled(0.5));
            // Step by step, as the mouse moves report it.
            for (LONG y = 0; y != c.drag; y += c.drag > 0 ? 10 : -10) {
                const POINT press{200, 300 + y}, point{200, 300 + y + (c.drag > 0 ? 10 : -10)};
                if (aboutPivot)
                    KxViewNavigation::Orbit(camera, press, point, false, pivot);
                else
                    KxViewNavigation::Orbit(camera, press, point, false);
            }
            EXPECT_NEAR(camera.GetElevation(), c.expected, 1e-6);
        }
}

// The bench view turns about what shows in its middle, a bench's top or the floor beside it, with
// the eye kept above the benches' tops: a long drag up stops with the eye the least elevation above
// that level, seen from over the pivot, from where it opens or farther, the pivot still in the middle.
TEST(KxViewNavigation, ATurnUpKeepsTheEyeAboveTheLevel) {
    const double level = KxViewNavigation::kWorkingHeight;
    struct Case {
        const char* name;
        double pivotHeight, distance;
    };
    const Case cases[] = {
        {"the top in the middle", level, 1.0},
        {"the floor in the middle", 0.0, 1.0},
        {"the floor, from farther", 0.0, 1.5},
        {"a part above the top", level + 60.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxCamera camera = OpeningView();
        camera.SetDistance(camera.GetDistance() * c.distance);
        const KxPoint3D pivot = KxViewNavigation::ViewCentre(camera, c.pivotHeight);
        for (LONG y = 0; y > -1000; y -= 10)
            KxViewNavigation::Orbit(camera, POINT{200, 300 + y}, POINT{200, 290 + y}, false, pivot, level);
        const KxPoint3D eye = camera.GetEye();
        const double reach = std::hypot(eye.x - pivot.x, eye.y - pivot.y);
        const double above = std::max(level, pivot.z);
        EXPECT_NEAR(std::atan2(eye.z - above, reach) * 180.0 / 3.141592653589793,
                    KxViewNavigation::kMinElevation, 1e-6)
            << "the eye stands " << eye.z - above << " above the level";
        const Lens lens{&camera};
        const auto [x, y] = lens.Exact(pivot);
        EXPECT_NEAR(x, lens.width / 2.0, 1e-6);
        EXPECT_NEAR(y, lens.height / 2.0, 1e-6);
    }
}

// Turned about a pivot on its centre ray, the camera keeps the pivot in the middle of the window and
// its target at the same distance from the eye, for turns across, up, down and both.
TEST(KxViewNavigation, ATurnAboutAPivotKeepsItInTheMiddle) {
    const POINT press{200, 150};
    const POINT points[] = {{260, 150}, {200, 110}, {200, 260}, {120, 120}};
    for (const POINT& point : points) {
        SCOPED_TRACE(testing::Message() << "to " << point.x << "," << point.y);
        KxCamera camera = OpeningView();
        const KxPoint3D pivot = KxViewNavigation::ViewCentre(camera, 800.0);
        const double reach = camera.GetTarget().Minus(camera.GetEye()).Length();
        const double azimuth = camera.GetAzimuth(), elevation = camera.GetElevation();
        KxViewNavigation::Orbit(camera, press, point, false, pivot);
        const Lens lens{&camera};
        const auto [x, y] = lens.Exact(pivot);
        EXPECT_NEAR(x, lens.width / 2.0, 1e-6);
        EXPECT_NEAR(y, lens.height / 2.0, 1e-6);
        EXPECT_NEAR(camera.GetTarget().Minus(camera.GetEye()).Length(), reach, 1e-6);
        EXPECT_NEAR(camera.GetAzimuth(), azimuth + (press.x - point.x) / 5.0, 1e-6);
        EXPECT_NEAR(camera.GetElevation(), elevation + (point.y - press.y) / 5.0, 1e-6);
    }
}

// The bench view turns about the point of a bench's top level in the middle of the view; where that
// point is beyond the room's walls or the view does not look down to that level, about its target.
TEST(KxViewNavigation, TheBenchViewTurnsAboutTheBenchTopInTheMiddle) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    const KxCamera opening = OpeningView();
    const KxPoint3D centre = KxViewNavigation::ViewCentre(opening, 800.0);
    EXPECT_NEAR(centre.z, 800.0, 1e-6);
    const KxPoint3D pivot = KxViewNavigation::OrbitPivot(opening, corner, opposite);
    ExpectPoint(pivot, centre.x, centre.y, centre.z);
    // Nearly level, it meets that level far beyond the far wall.
    KxCamera flat = OpeningView();
    flat.SetEyeAndTarget(0.0, 1000.0, 1300.0, 0.0, 5000.0, 1290.0);
    KxCamera up = OpeningView();
    up.SetElevation(-20.0);
    for (const KxCamera* camera : {&flat, &up}) {
        SCOPED_TRACE(testing::Message() << "elevation " << camera->GetElevation());
        const KxPoint3D target = camera->GetTarget();
        ExpectPoint(KxViewNavigation::OrbitPivot(*camera, corner, opposite), target.x, target.y, target.z);
    }
}

// Where the view's centre at the bench's top lies beyond the bench in x, y or both, by at most the
// tolerance.
bool Beyond(const KxPoint3D& centre, const KxExtent& box, double tolerance) {
    return centre.x < box.low.x - tolerance || centre.x > box.high.x + tolerance ||
           centre.y < box.low.y - tolerance || centre.y > box.high.y + tolerance;
}

// Held at an edge or a corner for as long as it takes, from the middle of the bench's top, at the zoom
// of the bench view as it opens, zoomed in, from farther away and looking turned: along the room the
// scrolling keeps the view's centre over the bench at every step and stops where it meets the bench's
// edge; across the view it keeps the bench's end at or beyond the window's edge it slides towards and
// stops where that end reaches the edge, and a bench that fits the window across does not slide
// across at all (sliding on until the centre met the bench's end left half the window showing floor).
// One step more, bounded by the walls alone, would cross the bound. A room with nothing in it keeps
// the walls as the bound.
TEST(KxViewNavigation, ScrollingKeepsTheViewCentreOverWhatStands) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    const KxExtent bench{KxPoint3D(0.0, 5600.0, 800.0, 1.0), KxPoint3D(880.0, 6380.0, 800.0, 1.0)};
    const KxPoint3D middle(440.0, 5990.0, 800.0, 1.0);
    struct Look {
        const char* name;
        double azimuth, zoom, distance;
        // Whether the bench fits the window across, seen centred.
        bool fits;
    };
    const Look looks[] = {{"as it opens", 0.0, 1.0, 3080.0, true},
                          {"zoomed in", 0.0, 4.0, 3080.0, false},
                          {"far off", 0.0, 1.0, 6000.0, true},
                          {"turned", 35.0, 2.0, 3080.0, true},
                          {"turned and zoomed in", 35.0, 4.0, 3080.0, false}};
    const POINT steps[] = {{10, 0}, {-10, 0}, {0, 10}, {0, -10}, {10, 10}, {-10, -10}};
    constexpr int kEnough = 20000;
    for (const Look& look : looks)
        for (const POINT& step : steps) {
            SCOPED_TRACE(testing::Message() << look.name << ", step " << step.x << "," << step.y);
            KxCamera camera = OpeningView();
            const Lens lens{&camera};
            camera.SetAspect(lens.width / lens.height);
            camera.SetAzimuth(look.azimuth);
            camera.SetDistance(look.distance);
            camera.SetZoom(look.zoom);
            const KxPoint3D centred = KxViewNavigation::ViewCentre(camera, middle.z);
            camera.Translate(middle.x - centred.x, middle.y - centred.y, 0.0);
            // How far the bench's end on the side a step across slides towards lies beyond the
            // window's edge there, in pixels (a step with x > 0 slides towards the left).
            const auto overhang = [&](const KxCamera& seen) {
                const Lens shown{&seen};
                double left = std::numeric_limits<double>::infinity(), right = -left;
                for (const double x : {bench.low.x, bench.high.x})
                    for (const double y : {bench.low.y, bench.high.y}) {
                        const double at = shown.Exact(KxPoint3D(x, y, bench.high.z, 1.0)).first;
                        left = std::min(left, at), right = std::max(right, at);
                    }
                return step.x > 0 ? -left : right - shown.width;
            };
            ASSERT_EQ(overhang(camera) <= 0.0 && overhang(camera) > -lens.width, look.fits);
            const double across = camera.GetTarget().x;
            int taken = 0;
            bool over = true, filled = true;
            while (taken < kEnough &&
                   KxViewNavigation::ScrollCamera(camera, step, corner, opposite, &bench)) {
                ++taken;
                const KxPoint3D centre = KxViewNavigation::ViewCentre(camera, middle.z);
                // In a corner the slide across moves the centre sideways as the end allows, and
                // the slide along the room narrows or widens the bench: only the centre's place
                // along the room is kept then.
                if (step.x == 0 || step.y == 0)
                    over = over && !Beyond(centre, bench, 1e-6);
                else
                    over = over && centre.y >= bench.low.y - 1e-6 && centre.y <= bench.high.y + 1e-6;
                if (step.y == 0 && !look.fits) filled = filled && overhang(camera) >= -1e-6;
            }
            ASSERT_LT(taken, kEnough) << "the scrolling did not stop";
            if (step.y == 0 && look.fits)
                EXPECT_EQ(taken, 0) << "a bench that fits the window slid across";
            else
                EXPECT_GT(taken, 3) << "the scrolling stopped at once";
            EXPECT_TRUE(over) << "the view's centre left the bench";
            EXPECT_TRUE(filled) << "the bench's end came inside the window";
            if (step.x != 0 && look.fits && look.azimuth == 0.0) {
                EXPECT_EQ(camera.GetTarget().x, across) << "a bench that fits the window slid across";
            }
            const KxPoint3D stopped = camera.GetTarget();
            EXPECT_FALSE(KxViewNavigation::ScrollCamera(camera, step, corner, opposite, &bench));
            ExpectPoint(camera.GetTarget(), stopped.x, stopped.y, stopped.z);
            if (step.x != 0 && step.y != 0) continue;
            KxCamera further = camera;
            ASSERT_TRUE(KxViewNavigation::ScrollCamera(further, step, corner, opposite));
            if (step.x == 0) {
                EXPECT_TRUE(Beyond(KxViewNavigation::ViewCentre(further, middle.z), bench, 1.0))
                    << "stopped short of the bench's edge";
            } else if (!look.fits) {
                EXPECT_LT(overhang(further), -1.0) << "stopped short of the bench's end";
            }
        }
    // With nothing standing the target goes on to the wall.
    KxCamera camera = OpeningView();
    while (KxViewNavigation::ScrollCamera(camera, POINT{10, 0}, corner, opposite)) {
    }
    EXPECT_NEAR(camera.GetTarget().x, -2500.0, 1e-6);
}

// Where the view's centre lies beyond what stands on two sides (a user's pan took it there), the
// scrolling takes it back towards it but no further away.
TEST(KxViewNavigation, ScrollingAwayFromWhatStandsTakesTheViewOnlyBackTowardsIt) {
    const KxPoint3D corner(2500.0, 0.0, 2400.0, 1.0), opposite(-2500.0, 8000.0, 0.0, 1.0);
    const KxExtent bench{KxPoint3D(0.0, 5600.0, 800.0, 1.0), KxPoint3D(880.0, 6380.0, 800.0, 1.0)};
    struct Case {
        POINT step;
        bool moves;
    };
    // The bench lies to the right of the centre and nearer: a step right or down takes the camera
    // towards it.
    const Case cases[] = {{{-10, 0}, true}, {{10, 0}, false}, {{0, 10}, false}, {{0, -10}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step.x << "," << c.step.y);
        KxCamera camera = OpeningView();
        camera.SetZoom(4.0);
        const KxPoint3D centre = KxViewNavigation::ViewCentre(camera, 800.0);
        camera.Translate(-2000.0 - centre.x, 7000.0 - centre.y, 0.0);
        const KxPoint3D before = KxViewNavigation::ViewCentre(camera, 800.0);
        EXPECT_EQ(KxViewNavigation::ScrollCamera(camera, c.step, corner, opposite, &bench), c.moves);
        const KxPoint3D after = KxViewNavigation::ViewCentre(camera, 800.0);
        EXPECT_EQ(after.x != before.x || after.y != before.y, c.moves);
        EXPECT_LE(std::hypot(std::max(bench.low.x - after.x, 0.0), std::max(after.y - bench.high.y, 0.0)),
                  std::hypot(bench.low.x - before.x, before.y - bench.high.y) + 1e-9);
    }
}

// Every move goes through Confine: the wheel's eye steps from the bench view as it opens, nearer until
// the eye would pass into the bench it looks at and further until it would leave the room, and a pan
// far to the side. Each stops where the eye keeps its margins: in front of the bench, inside the walls.
// An eye read from a file outside the room is taken no further out, and comes back in.
TEST(KxViewNavigation, EveryCameraMoveKeepsTheEyeInsideTheRoomAndOutOfTheBenches) {
    BoxConfig config;
    config.footprint = RECT{-420, 377, 464, -407};
    config.name = "KxH411";
    TestBox bench = MakeBox(config);
    bench->SetPosition(KxPoint3D(0.0, 4600.0, 0.0, 1.0));
    const KxEyeBounds bounds = KxViewNavigation::EyeBounds(KxPoint3D(2500.0, 0.0, 2400.0, 1.0),
                                                           KxPoint3D(-2500.0, 8000.0, 0.0, 1.0), {bench.proxy});
    ASSERT_EQ(bounds.benches.size(), 1u);
    ExpectPoint(bounds.benches[0].low, -420.0, 4193.0, 0.0);
    ExpectPoint(bounds.benches[0].high, 464.0, 4977.0, 800.0);
    const double margin = KxViewNavigation::kBenchMargin;
    struct Case {
        const char* name;
        std::function<void(KxCamera&)> move;
        int steps;
        std::function<bool(const KxPoint3D&)> holds;
    };
    const Case cases[] = {
        {"nearer", [](KxCamera& c) { KxViewNavigation::Wheel(c, true, false, 120); }, 24,
         [&](const KxPoint3D& eye) { return std::abs(eye.y - (4193.0 - margin)) < 1e-3; }},
        {"further", [](KxCamera& c) { KxViewNavigation::Wheel(c, true, false, -120); }, 80,
         [&](const KxPoint3D& eye) { return std::abs(eye.y - KxViewNavigation::kWallMargin) < 1e-3; }},
        {"panned left", [](KxCamera& c) { KxViewNavigation::Pan(c, POINT{0, 0}, POINT{200, 0}, false); }, 10,
         [&](const KxPoint3D& eye) { return std::abs(eye.x + 2500.0 - KxViewNavigation::kWallMargin) < 1e-3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxCamera camera = OpeningView();
        for (int i = 0; i < c.steps; ++i)
            KxViewNavigation::Confine(camera, bounds, c.move);
        const KxPoint3D eye = camera.GetEye();
        // No further than the rounding of the eye's angles.
        EXPECT_LE(KxViewNavigation::Trespass(eye, bounds), 1e-9);
        EXPECT_TRUE(c.holds(eye)) << "the eye stands at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
        // Held at the bound, the view still looks the way it did.
        const KxPoint3D view = camera.GetTarget().Minus(eye).Normalized();
        EXPECT_NEAR(view.y, 3000.0 / std::hypot(3000.0, 700.0), 1e-9);
    }
    // Outside the room behind its front wall: a step further out is refused, one back in is taken.
    KxCamera outside = OpeningView();
    outside.SetEyeAndTarget(0.0, -500.0, 1300.0, 0.0, 5000.0, 600.0);
    KxViewNavigation::Confine(outside, bounds, [](KxCamera& c) { KxViewNavigation::Wheel(c, true, false, -120); });
    EXPECT_NEAR(outside.GetEye().y, -500.0, 1e-6);
    KxViewNavigation::Confine(outside, bounds, [](KxCamera& c) { KxViewNavigation::Wheel(c, true, false, 120); });
    EXPECT_GT(outside.GetEye().y, -400.0);
}

// Looking nearly straight down with the eye against the ceiling, a pan whose way rises a little as it
// slides far goes on along the ceiling: its level part is made, the eye stays under the ceiling.
TEST(KxViewNavigation, ASlideThatMeetsTheCeilingGoesOnAlongIt) {
    const KxEyeBounds bounds =
        KxViewNavigation::EyeBounds(KxPoint3D(2500.0, 0.0, 2400.0, 1.0), KxPoint3D(-2500.0, 8000.0, 0.0, 1.0), {});
    KxCamera camera;
    camera.SetEyeAndTarget(KxPoint3D(0.0, 5000.0, 2300.0, 1.0), KxPoint3D(0.0, 5087.0, -200.0, 1.0));
    const KxPoint3D eye = camera.GetEye();
    KxViewNavigation::Confine(camera, bounds,
                              [](KxCamera& c) { KxViewNavigation::Pan(c, POINT{0, 0}, POINT{0, 100}, false, 2.0); });
    EXPECT_LE(KxViewNavigation::Trespass(camera.GetEye(), bounds), 1e-9);
    EXPECT_GT(std::hypot(camera.GetEye().x - eye.x, camera.GetEye().y - eye.y), 150.0) << "the level way was not made";
    EXPECT_NEAR(camera.GetEye().z, 2300.0, 1e-6);
}

// A turn about a pivot that would lift the eye through the ceiling is not cut short: the eye comes in
// towards the pivot, the turn reaches the steepest tilt and the pivot stays in the middle of the view.
TEST(KxViewNavigation, ATurnThatWouldLeaveTheRoomBringsTheEyeInInstead) {
    const KxEyeBounds bounds =
        KxViewNavigation::EyeBounds(KxPoint3D(2500.0, 0.0, 2400.0, 1.0), KxPoint3D(-2500.0, 8000.0, 0.0, 1.0), {});
    const KxPoint3D pivot(0.0, 6000.0, 800.0, 1.0);
    KxCamera camera;
    camera.SetEyeAndTarget(KxPoint3D(300.0, 3800.0, 1700.0, 1.0), pivot);
    for (int i = 0; i < 20; ++i)
        KxViewNavigation::Confine(
            camera, bounds,
            [&](KxCamera& c) { KxViewNavigation::Orbit(c, POINT{0, 0}, POINT{0, 60}, false, pivot, 800.0); }, &pivot);
    EXPECT_NEAR(camera.GetElevation(), KxViewNavigation::kMaxElevation, 1e-6);
    EXPECT_LE(KxViewNavigation::Trespass(camera.GetEye(), bounds), 1e-9);
    const KxPoint3D view = camera.GetTarget().Minus(camera.GetEye()).Normalized();
    const KxPoint3D toPivot = pivot.Minus(camera.GetEye()).Normalized();
    EXPECT_NEAR(view.x * toPivot.x + view.y * toPivot.y + view.z * toPivot.z, 1.0, 1e-9);
}

// What the scrolling keeps in view: the footprints of the benches standing, turned as they stand, at
// a bench's height, whatever stands on the floor beside them; without a bench, what stands, the
// position of one without a footprint. The moving one is not counted.
TEST(KxViewNavigation, WhatStandsIsTheBenchesElseAllButTheMovingComponent) {
    BoxConfig config;
    config.footprint = RECT{-420, 377, 464, -407};
    config.name = "KxH411";
    TestBox bench = MakeBox(config);
    bench->SetPosition(KxPoint3D(400.0, 6000.0, 0.0, 1.0));
    bench->SetAngle(90.0);
    TestBox unit = MakeBox();
    unit->SetPosition(KxPoint3D(-750.0, 5900.0, 0.0, 1.0));
    TestBox moving = MakeBox(config);
    moving->SetPosition(KxPoint3D(2000.0, 1000.0, 0.0, 1.0));

    std::optional<KxExtent> stands =
        KxViewNavigation::WhatStands({bench.proxy, unit.proxy, moving.proxy}, moving.proxy);
    ASSERT_TRUE(stands.has_value());
    // The bench turned a quarter: its footprint's y runs along x.
    ExpectPoint(stands->low, 23.0, 5580.0, 800.0);
    ExpectPoint(stands->high, 807.0, 6464.0, 800.0);
    stands = KxViewNavigation::WhatStands({unit.proxy, moving.proxy}, moving.proxy);
    ASSERT_TRUE(stands.has_value());
    ExpectPoint(stands->low, -750.0, 5900.0, 800.0);
    ExpectPoint(stands->high, -750.0, 5900.0, 800.0);
    EXPECT_FALSE(KxViewNavigation::WhatStands({moving.proxy}, moving.proxy).has_value());
    EXPECT_FALSE(KxViewNavigation::WhatStands({}, KxCOMObject()).has_value());
}

// The steps come from the clock: the first one interval after the start, and never more than one an
// interval since, however long a step takes to draw; a step that answers false is the last.
TEST(KxAutoScroll, StepsComeAtMostOneAnIntervalAndEndWhenAStepSaysSo) {
    static int argc = 1;
    static char name[] = "KxAutoScrollTest";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) application = std::make_unique<QCoreApplication>(argc, argv);
    constexpr size_t kSteps = 6;
    constexpr size_t kSlowStep = 1;
    KxAutoScroll scroll;
    QElapsedTimer clock;
    std::vector<qint64> at;
    clock.start();
    scroll.Start([&] {
        at.push_back(clock.elapsed());
        // A draw that takes longer than two intervals.
        if (at.size() == kSlowStep + 1) QThread::msleep(KxAutoScroll::kInterval * 5 / 2);
        return at.size() < kSteps;
    });
    ASSERT_TRUE(scroll.IsActive());
    QDeadlineTimer deadline(20000);
    while (scroll.IsActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(scroll.IsActive()) << "the steps did not end";
    QDeadlineTimer after(3 * KxAutoScroll::kInterval);
    while (!after.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(at.size(), kSteps) << "a step came after the last";
    // The clock reads whole milliseconds.
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i] + 1, static_cast<qint64>(i + 1) * KxAutoScroll::kInterval) << "step " << i;
}

// Close-up views and the dynamic close-up: boxes standing at (1000, 3000) with views the tests give.

class CloseUpViews : public testing::Test {
protected:
    static BoxConfig Config(const char* name, std::map<int, KxCloseParam> views) {
        BoxConfig config;
        config.name = name;
        config.views = std::move(views);
        return config;
    }
    static TestBox Standing(const BoxConfig& config) {
        TestBox made = MakeBox(config);
        made->SetPosition(KxPoint3D(1000.0, 3000.0, 0.0, 1.0));
        return made;
    }
    // The plane cut by the mouse's ray: the test answers the origin moved by 10 along x.
    KxUnprojectToPlane Unproject() {
        return [this](const KxPoint3D& origin, const KxPoint3D& towards) {
            origins.push_back(origin);
            towardsPoints.push_back(towards);
            return origin.Plus(KxPoint3D(10.0, 0.0, 0.0, 0.0));
        };
    }

    std::vector<KxPoint3D> origins;
    std::vector<KxPoint3D> towardsPoints;
};

TEST_F(CloseUpViews, AViewOfTheKindElseTheDefaultWithZoomOne) {
    TestBox box =
        Standing(Config("KxTestBox", {{1, CloseUp(KxPoint3D(0, -1, 0, 0), 100, 800, 1.0, 0, 0)},
                                      {2, CloseUp(KxPoint3D(0, -1, 0, 0), 300, 400, 2.5, 320, 240)}}));
    KxPoint3D eye, target;
    double zoom = 0;
    int width = 0, height = 0;
    KxViewNavigation::GetCloseUpView(box.proxy, 2, eye, target, zoom, width, height);
    ExpectPoint(target, 1000.0, 3000.0, 300.0);
    ExpectPoint(eye, 1000.0, 2600.0, 300.0);
    EXPECT_EQ(zoom, 2.5);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    KxViewNavigation::GetCloseUpView(box.proxy, 3, eye, target, zoom, width, height);
    ExpectPoint(target, 1000.0, 3000.0, 100.0);
    ExpectPoint(eye, 1000.0, 2200.0, 100.0);
    EXPECT_EQ(zoom, 1.0);
}

TEST_F(CloseUpViews, DynamicCloseUpWithoutAHitLooksDownTheRoom) {
    KxPoint3D eye, target;
    ASSERT_TRUE(KxViewNavigation::AimDynamicCloseUp(KxCOMObject(), {}, Unproject(), eye, target));
    ExpectPoint(eye, 0.0, 1000.0, 1300.0);
    ExpectPoint(target, 0.0, 5000.0, 600.0);
    EXPECT_TRUE(origins.empty());
}

TEST_F(CloseUpViews, DynamicCloseUpOverTheWorkBenchLooksDownAtTheMouse) {
    TestBox bench = Standing(Config("KxH411", {{1, CloseUp(KxPoint3D(0, -1, 0, 0), 700, 900, 1.0, 0, 0)}}));
    KxUIntArray path;
    path.push_back(0);
    KxPoint3D eye, target;
    ASSERT_TRUE(KxViewNavigation::AimDynamicCloseUp(bench.proxy, path, Unproject(), eye, target));
    // T = (1000, 3000, 800), E = T + (0, -1, 500); the plane through T faces E.
    ASSERT_EQ(origins.size(), 1u);
    ExpectPoint(origins[0], 1000.0, 3000.0, 800.0);
    ExpectPoint(towardsPoints[0], 1000.0, 2999.0, 1300.0);
    ExpectPoint(target, 1010.0, 3000.0, 800.0);
    ExpectPoint(eye, 1010.0, 2999.0, 1300.0);
}

TEST_F(CloseUpViews, DynamicCloseUpOverAComponentComesCloser) {
    TestBox box = Standing(Config("KxTestBox", {{1, CloseUp(KxPoint3D(0, -1, 0, 0), 100, 1000, 1.0, 0, 0)}}));
    KxUIntArray path;
    path.push_back(0);
    KxPoint3D eye, target;
    ASSERT_TRUE(KxViewNavigation::AimDynamicCloseUp(box.proxy, path, Unproject(), eye, target));
    // E = (1000, 2000, 100) moved 0.65 of the way to T = (1000, 3000, 100).
    ASSERT_EQ(origins.size(), 1u);
    ExpectPoint(origins[0], 1000.0, 2650.0, 100.0);
    ExpectPoint(towardsPoints[0], 1000.0, 3000.0, 100.0);
    ExpectPoint(eye, 1010.0, 2650.0, 100.0);
    ExpectPoint(target, 1010.0, 3000.0, 100.0);
}

TEST_F(CloseUpViews, DynamicCloseUpOverATableAimsAtTheInstrumentUnderTheMouse) {
    TestBox table = Standing(Config("KxTable", {}));
    TestBox meter =
        Standing(Config("KxTestMeter", {{3, CloseUp(KxPoint3D(0, -1, 0, 0), 200, 1000, 1.0, 0, 0)}}));
    table->AddChild(meter.proxy);
    KxPoint3D eye(1, 2, 3, 1), target(4, 5, 6, 1);

    KxUIntArray shortPath;
    shortPath.push_back(0);
    EXPECT_FALSE(KxViewNavigation::AimDynamicCloseUp(table.proxy, shortPath, Unproject(), eye, target));
    KxUIntArray missing;
    missing.assign({0, 5});
    EXPECT_FALSE(KxViewNavigation::AimDynamicCloseUp(table.proxy, missing, Unproject(), eye, target));
    ExpectPoint(eye, 1, 2, 3);
    EXPECT_TRUE(origins.empty());

    KxUIntArray path;
    path.assign({0, 1});
    ASSERT_TRUE(KxViewNavigation::AimDynamicCloseUp(table.proxy, path, Unproject(), eye, target));
    // The meter's front-panel view, its eye moved 0.27 of the way to its target.
    KxPoint3D e, t;
    double zoom = 0;
    int width = 0, height = 0;
    meter.proxy.GetCloseUpViewByKind(kxFrontPanelViewKind, e, t, zoom, width, height);
    const KxPoint3D nearer = e.Plus(t.Minus(e).Scaled(0.27));
    ASSERT_EQ(origins.size(), 1u);
    ExpectPoint(origins[0], nearer.x, nearer.y, nearer.z);
    ExpectPoint(towardsPoints[0], t.x, t.y, t.z);
    ExpectPoint(eye, nearer.x + 10.0, nearer.y, nearer.z);
    ExpectPoint(target, t.x + 10.0, t.y, t.z);
    EXPECT_NEAR(t.Minus(e).Length(), 1000.0, 1e-6);
}

} // namespace
