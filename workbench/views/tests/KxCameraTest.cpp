/*
 * Pins down the camera's geometry, the limits of its setters and the exact bytes of its stored
 * record. The geometry tests start from WorkbenchCamera, whose angles and distance can be worked
 * out by hand. The stream tests build records byte by byte with Put and PutPoint, load them
 * through a ScratchFile and compare the result with OddCamera, whose unusual values reveal a field
 * that was lost, swapped or changed. Refused input must leave the camera exactly as it was, which
 * ExpectSameCamera checks without tolerance.
 */
#include "workbench/views/KxCamera.h"

#include "framework/core/KxException.h"
#include "framework/core/KxStoredNumber.h"
#include "platform/exceptions.h"
#include "testsupport/ScratchFile.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// For angles and distances; points get the looser 1e-6 by default, as their coordinates run into
// the thousands and pass through sines and cosines.
constexpr double kTolerance = 1e-9;

// A tolerance of 0.0 demands equal coordinates, which the tests for untouched or reloaded cameras
// use.
void ExpectPoint(const KxPoint3D& actual, double x, double y, double z, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

// The eye that the angles and distance put around the target.
KxPoint3D EyeFromAngles(const KxCamera& camera) {
    // Azimuth 0 lies on the minus y side, hence the 90 degrees taken off. For the workbench camera
    // the level part of the distance is 3000, so the eye's y is 5000 - 3000 = 2000.
    const double az = (camera.GetAzimuth() - 90.0) * M_PI / 180.0;
    const double el = camera.GetElevation() * M_PI / 180.0;
    const double d = camera.GetDistance();
    const KxPoint3D t = camera.GetTarget();
    return {t.x + d * std::cos(el) * std::cos(az), t.y + d * std::cos(el) * std::sin(az),
            t.z + d * std::sin(el), 1};
}

// The eye stands 3000 in front of the target and 700 above it, so the squared distance is 9000000
// + 490000 = 9490000, the distance about 3080.6 and the azimuth 0.
KxCamera WorkbenchCamera() {
    KxCamera camera;
    camera.SetEyeAndTarget(0, 2000, 1300, 0, 5000, 600);
    return camera;
}

// KxException is thrown as a pointer, so the handler must release it with Delete, after reading
// the code. -1 means that nothing was thrown; an exception of another type passes through and
// fails the test.
int32_t ThrownCode(const std::function<void()>& action) {
    try {
        action();
    } catch (KxException* e) {
        const int32_t code = e->GetCode();
        e->Delete();
        return code;
    }
    return -1;
}

TEST(KxCamera, StartsAboveItsTargetLookingDown) {
    const KxCamera camera;
    EXPECT_DOUBLE_EQ(camera.GetFieldOfView(), 90.0);
    EXPECT_DOUBLE_EQ(camera.GetDistance(), 500.0);
    EXPECT_DOUBLE_EQ(camera.GetElevation(), 90.0);
    EXPECT_DOUBLE_EQ(camera.GetZoom(), 1.0);
    double nearPlane = 0, farPlane = 0;
    camera.GetNearFar(&nearPlane, &farPlane);
    EXPECT_DOUBLE_EQ(nearPlane, 1.0);
    EXPECT_DOUBLE_EQ(farPlane, 1000.0);
    // The target lies 500 below the origin; going up 500 at elevation 90 leads back to the origin,
    // so the defaults agree with each other.
    ExpectPoint(camera.GetEye(), 0, 0, 0);
    ExpectPoint(camera.GetTarget(), 0, 0, -500);
}

TEST(KxCamera, EyeAndTargetGiveAnglesAndDistance) {
    const KxCamera camera = WorkbenchCamera();
    EXPECT_NEAR(camera.GetAzimuth(), 0.0, kTolerance);
    EXPECT_NEAR(camera.GetElevation(), std::atan2(700.0, 3000.0) * 180.0 / M_PI, kTolerance);
    // The literal also shows that the unit is degrees: atan2(700, 3000) is about 0.229 in radians.
    EXPECT_NEAR(camera.GetElevation(), 13.134, 1e-3);
    EXPECT_NEAR(camera.GetDistance(), std::sqrt(9490000.0), kTolerance);
    // Rebuilding the eye from angles and distance closes the circle: the three values together
    // describe the same placement as the two points.
    ExpectPoint(EyeFromAngles(camera), 0, 2000, 1300);
}

struct AzimuthCase {
    double eyeX, eyeY; // around a target at the origin, level with it
    double azimuth;
};

void PrintTo(const AzimuthCase& c, std::ostream* out) {
    *out << "eye (" << c.eyeX << ", " << c.eyeY << ")";
}

class KxCameraAzimuth : public testing::TestWithParam<AzimuthCase> {};

TEST_P(KxCameraAzimuth, CountsFromTheMinusYSide) {
    const AzimuthCase c = GetParam();
    KxCamera camera;
    camera.SetEyeAndTarget(c.eyeX, c.eyeY, 0, 0, 0, 0);
    EXPECT_NEAR(camera.GetAzimuth(), c.azimuth, kTolerance);
    EXPECT_NEAR(camera.GetElevation(), 0.0, kTolerance);
}

// The angle grows from minus y towards plus x, so (100, -100) lies halfway at 45. The minus x side
// comes out as -90, not 270.
INSTANTIATE_TEST_SUITE_P(Sides, KxCameraAzimuth,
                         testing::Values(AzimuthCase{0, -100, 0}, AzimuthCase{100, 0, 90},
                                         AzimuthCase{0, 100, 180}, AzimuthCase{-100, 0, -90},
                                         AzimuthCase{100, -100, 45}));

TEST(KxCamera, OrbitKeepsTargetAndDistance) {
    KxCamera camera = WorkbenchCamera();
    const double distance = camera.GetDistance();
    camera.RotateAzimuth(90.0);
    EXPECT_NEAR(camera.GetAzimuth(), 90.0, kTolerance);
    // Azimuth 90 puts the eye on the +x side of the target.
    const double level = distance * std::cos(camera.GetElevation() * M_PI / 180.0);
    // The level part of the distance is 3000, so the eye moves from (0, 2000) to (3000, 5000)
    // while its height stays 1300.
    ExpectPoint(camera.GetEye(), level, 5000, 1300);
    // Takes the elevation from about 13.134 to about -10, which puts the eye some 535 below the
    // target's height of 600.
    camera.RotateElevation(-13.134 - 10.0);
    ExpectPoint(camera.GetTarget(), 0, 5000, 600);
    EXPECT_NEAR(camera.GetEye().Minus(camera.GetTarget()).Length(), distance, 1e-6);
    EXPECT_LT(camera.GetEye().z, 600.0);
    // No setter normalises the angles.
    camera.RotateAzimuth(360.0);
    // 90 + 360 stays 450 instead of wrapping round to 90.
    EXPECT_NEAR(camera.GetAzimuth(), 450.0, kTolerance);
}

TEST(KxCamera, DistanceMovesTheEyeAlongItsLine) {
    KxCamera camera = WorkbenchCamera();
    const KxPoint3D direction = camera.GetEye().Minus(camera.GetTarget()).Normalized();
    // A negative change moves the eye nearer: the distance drops from about 3080.6 to 2080.6, and
    // the eye must still lie on the old line from the target.
    camera.ChangeDistance(-1000.0);
    EXPECT_NEAR(camera.GetDistance(), std::sqrt(9490000.0) - 1000.0, 1e-6);
    const KxPoint3D expected = camera.GetTarget().Plus(direction.Scaled(camera.GetDistance()));
    ExpectPoint(camera.GetEye(), expected.x, expected.y, expected.z);
}

class KxCameraBadDistance : public testing::TestWithParam<double> {};

// The check has to come before the first assignment: both the distance and the eye are compared
// with their values from before the throw.
TEST_P(KxCameraBadDistance, ThrowsCode3AndChangesNothing) {
    KxCamera camera = WorkbenchCamera();
    const KxPoint3D eye = camera.GetEye();
    const double distance = camera.GetDistance();
    EXPECT_EQ(ThrownCode([&] { camera.SetDistance(GetParam()); }), KxException::badCameraDistance);
    EXPECT_DOUBLE_EQ(camera.GetDistance(), distance);
    ExpectPoint(camera.GetEye(), eye.x, eye.y, eye.z, 0.0);
}

// NaN is listed because it fails every ordered comparison: a test for distance <= 0 alone would
// let it through.
INSTANTIATE_TEST_SUITE_P(NotPositive, KxCameraBadDistance,
                         testing::Values(0.0, -1.0, -1e9, std::numeric_limits<double>::quiet_NaN()));

TEST(KxCamera, ChangeDistanceToTheTargetThrowsCode3) {
    KxCamera camera = WorkbenchCamera();
    const double distance = camera.GetDistance();
    // The sum is exactly 0, so a relative step is held to the same rule as SetDistance.
    EXPECT_EQ(ThrownCode([&] { camera.ChangeDistance(-distance); }), KxException::badCameraDistance);
    EXPECT_DOUBLE_EQ(camera.GetDistance(), distance);
}

TEST(KxCamera, TranslatePansWithoutTurning) {
    KxCamera camera = WorkbenchCamera();
    // Eye and target move by the same offset, for example the eye's y from 2000 to 1980 and the
    // target's from 5000 to 4980, so the direction and the distance between them stay.
    camera.Translate(10, -20, 30);
    ExpectPoint(camera.GetEye(), 10, 1980, 1330);
    ExpectPoint(camera.GetTarget(), 10, 4980, 630);
    EXPECT_NEAR(camera.GetAzimuth(), 0.0, kTolerance);
    EXPECT_NEAR(camera.GetDistance(), std::sqrt(9490000.0), kTolerance);
}

// The start is set first; the value then either multiplies it or replaces it, as multiply says.
struct ZoomCase {
    double start;
    bool multiply;
    double value;
    double expected;
};

void PrintTo(const ZoomCase& c, std::ostream* out) {
    *out << c.start << (c.multiply ? " times " : " set to ") << c.value;
}

class KxCameraZoom : public testing::TestWithParam<ZoomCase> {};

TEST_P(KxCameraZoom, NeverDropsBelowOne) {
    const ZoomCase c = GetParam();
    KxCamera camera;
    camera.SetZoom(c.start);
    if (c.multiply)
        camera.MultiplyZoom(c.value);
    else
        camera.SetZoom(c.value);
    EXPECT_DOUBLE_EQ(camera.GetZoom(), c.expected);
}

// 3 times 0.5 is 1.5 and stands, while 3 times 0.2 would be 0.6 and is raised to 1. A start of 1
// cannot shrink at all.
INSTANTIATE_TEST_SUITE_P(Values, KxCameraZoom,
                         testing::Values(ZoomCase{1, false, 0.5, 1}, ZoomCase{1, true, 0.1, 1},
                                         ZoomCase{1, false, 3, 3}, ZoomCase{3, true, 0.5, 1.5},
                                         ZoomCase{3, true, 0.2, 1}));

// A camera whose every field differs from the defaults.
KxCamera OddCamera() {
    KxCamera camera = WorkbenchCamera();
    camera.SetZoom(2.5);
    const double nearPlane = 7, farPlane = 7000;
    camera.SetNearFar(&nearPlane, &farPlane);
    camera.SetAspect(1.75);
    camera.SetFieldOfView(33);
    // The angles and distance set from here on replace those worked out from the workbench points,
    // and the eye follows them. Repeated calls take the same steps, so two results can be compared
    // for exact equality.
    camera.SetAzimuth(12);
    camera.SetElevation(34);
    camera.SetDistance(1234);
    camera.Translate(1, 2, 3);
    return camera;
}

// Compares with no tolerance, since a refused step or a reloaded record must not disturb even the
// last bit.
void ExpectSameCamera(const KxCamera& actual, const KxCamera& expected) {
    const KxPoint3D eye = expected.GetEye(), target = expected.GetTarget();
    ExpectPoint(actual.GetEye(), eye.x, eye.y, eye.z, 0.0);
    ExpectPoint(actual.GetTarget(), target.x, target.y, target.z, 0.0);
    EXPECT_EQ(actual.GetZoom(), expected.GetZoom());
    EXPECT_EQ(actual.GetAspect(), expected.GetAspect());
    EXPECT_EQ(actual.GetFieldOfView(), expected.GetFieldOfView());
    EXPECT_EQ(actual.GetAzimuth(), expected.GetAzimuth());
    EXPECT_EQ(actual.GetElevation(), expected.GetElevation());
    EXPECT_EQ(actual.GetDistance(), expected.GetDistance());
    double n1, f1, n2, f2;
    actual.GetNearFar(&n1, &f1);
    expected.GetNearFar(&n2, &f2);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(f1, f2);
}

// Appends the value's bytes as they lie in memory, so the expected records have the byte order of
// the machine running the test.
void Put(std::vector<uint8_t>& bytes, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

// The type of the argument fixes the width in the record; Put<int32_t> is spelled out where
// exactly four bytes are needed.
template <class T> void Put(std::vector<uint8_t>& bytes, T value) {
    Put(bytes, &value, sizeof value);
}

// A stored point carries its own leading int32 1 and then four doubles, w included: 4 + 32 = 36
// bytes.
void PutPoint(std::vector<uint8_t>& bytes, const KxPoint3D& point) {
    Put<int32_t>(bytes, 1);
    for (double v : {point.x, point.y, point.z, point.w})
        Put(bytes, v);
}

TEST(KxCameraStream, Version2StoresEveryFieldInItsPlace) {
    const KxCamera camera = OddCamera();
    ScratchFile scratch;
    // Serialize works on a camera that may change, as it also loads; the const original stays the
    // reference for the expected bytes.
    KxCamera copy = camera;
    const std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { copy.Serialize(ar); });
    std::vector<uint8_t> expected;
    Put<int32_t>(expected, 2);
    PutPoint(expected, camera.GetEye());
    PutPoint(expected, camera.GetTarget());
    double nearPlane, farPlane;
    camera.GetNearFar(&nearPlane, &farPlane);
    // The far plane comes before the near plane. With the version and two points the record takes
    // 4 + 72 + 64 = 140 bytes.
    for (double v : {camera.GetZoom(), farPlane, nearPlane, camera.GetAspect(), camera.GetFieldOfView(),
                     camera.GetAzimuth(), camera.GetElevation(), camera.GetDistance()})
        Put(expected, v);
    EXPECT_EQ(bytes, expected);

    KxCamera read;
    scratch.Loaded(bytes, [&](pf::Archive& ar) { read.Serialize(ar); });
    ExpectSameCamera(read, camera);
}

TEST(KxCameraStream, Version1KeepsTheZoomAndTakesStoredAnglesAsTheyAre) {
    const KxCamera stored = OddCamera();
    // An eye that disagrees with the stored angles and distance.
    const KxPoint3D eye(9, 9, 9, 1);
    std::vector<uint8_t> bytes;
    Put<int32_t>(bytes, 1);
    PutPoint(bytes, eye);
    PutPoint(bytes, stored.GetTarget());
    double nearPlane, farPlane;
    stored.GetNearFar(&nearPlane, &farPlane);
    // The same order as version 2 but without the zoom, so seven doubles follow the points.
    for (double v : {farPlane, nearPlane, stored.GetAspect(), stored.GetFieldOfView(), stored.GetAzimuth(),
                     stored.GetElevation(), stored.GetDistance()})
        Put(bytes, v);
    // A marker behind the record: it reads back as 4242 only if the camera consumed exactly its
    // own bytes.
    Put<int32_t>(bytes, 4242);

    KxCamera read;
    // Version 1 holds no zoom, so this value must survive the load.
    read.SetZoom(4);
    ScratchFile scratch;
    int32_t after = 0;
    scratch.Loaded(bytes, [&](pf::Archive& ar) {
        read.Serialize(ar);
        ar >> after;
    });
    EXPECT_EQ(read.GetZoom(), 4.0);
    // The eye is taken as stored and not worked out again from the angles, which would put it
    // elsewhere.
    ExpectPoint(read.GetEye(), 9, 9, 9, 0.0);
    EXPECT_EQ(read.GetAzimuth(), stored.GetAzimuth());
    EXPECT_EQ(read.GetElevation(), stored.GetElevation());
    EXPECT_EQ(read.GetDistance(), stored.GetDistance());
    EXPECT_EQ(read.GetFieldOfView(), stored.GetFieldOfView());
    EXPECT_EQ(read.GetAspect(), stored.GetAspect());
    double readNear, readFar;
    read.GetNearFar(&readNear, &readFar);
    EXPECT_EQ(readNear, nearPlane);
    EXPECT_EQ(readFar, farPlane);
    EXPECT_EQ(after, 4242);
}

TEST(KxCameraStream, AnotherVersionReadsNothingMore) {
    std::vector<uint8_t> bytes;
    // For an unknown version only the number itself is consumed, so the next int32 is already the
    // marker.
    Put<int32_t>(bytes, 3);
    Put<int32_t>(bytes, 4242);
    KxCamera read = OddCamera();
    ScratchFile scratch;
    int32_t after = 0;
    scratch.Loaded(bytes, [&](pf::Archive& ar) {
        read.Serialize(ar);
        ar >> after;
    });
    ExpectSameCamera(read, OddCamera());
    EXPECT_EQ(after, 4242);
}

TEST(KxCameraStream, ShortStreamThrowsAndChangesNothing) {
    ScratchFile scratch;
    KxCamera stored = WorkbenchCamera();
    std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { stored.Serialize(ar); });
    // Cuts the last double, the distance, in half. The other fields arrive whole, so reading
    // straight into the camera would leave it half changed; the values must be taken over only
    // once the record is complete.
    bytes.resize(bytes.size() - 4);
    KxCamera read = OddCamera();
    scratch.Loaded(bytes, [&](pf::Archive& ar) { EXPECT_THROW(read.Serialize(ar), pf::ArchiveException); });
    ExpectSameCamera(read, OddCamera());
}

// A record that would leave the view dividing by zero or drawing nothing is refused and leaves the
// camera as it was.
TEST(KxCameraStream, AValueThatCouldShowNothingIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double eyeX, zoom, farPlane, nearPlane, aspect, fieldOfView;
    };
    // Each row spoils the lens or the eye in one respect and keeps the rest usable, so a refusal
    // points at that respect. The zoom of 0 is refused here, although SetZoom would raise it to 1.
    const Case cases[] = {
        {"an eye not a number", nan, 1, 1000, 1, 1.5, 45},
        {"an infinite eye", inf, 1, 1000, 1, 1.5, 45},
        {"no zoom", 0, 0, 1000, 1, 1.5, 45},
        {"a zoom not a number", 0, nan, 1000, 1, 1.5, 45},
        {"no depth", 0, 1, 5, 5, 1.5, 45},
        {"an infinite far plane", 0, 1, inf, 1, 1.5, 45},
        {"no aspect", 0, 1, 1000, 1, 0, 45},
        {"no field of view", 0, 1, 1000, 1, 1.5, 0},
        {"a field of view all round", 0, 1, 1000, 1, 1.5, 180},
        // Finite, but past anything the program sets: the view would show all white.
        {"an eye past the stored positions", 1e308, 1, 1000, 1, 1.5, 45},
        {"an eye just past the bound", kxstored::kPosition * 1.01, 1, 1000, 1, 1.5, 45},
        {"a zoom past any lens", 0, 1e308, 1000, 1, 1.5, 45},
        {"a far plane past any room", 0, 1, 1e308, 1, 1.5, 45},
        {"a near plane behind the eye", 0, 1, 1000, -1, 1.5, 45},
        {"an aspect past any window", 0, 1, 1000, 1, 1e308, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        Put<int32_t>(bytes, 2);
        PutPoint(bytes, KxPoint3D(c.eyeX, 2000, 1300, 1));
        PutPoint(bytes, KxPoint3D(0, 5000, 600, 1));
        // The azimuth, elevation and distance are ordinary values in these records, so they give
        // no reason for the refusal.
        for (double v : {c.zoom, c.farPlane, c.nearPlane, c.aspect, c.fieldOfView, 0.0, 13.0, 3000.0})
            Put(bytes, v);
        KxCamera read = OddCamera();
        ScratchFile scratch;
        scratch.Loaded(bytes,
                       [&](pf::Archive& ar) { EXPECT_THROW(read.Serialize(ar), pf::ArchiveException); });
        ExpectSameCamera(read, OddCamera());
    }
}

// The target, the angles and the distance are bounded as the eye and the lens are: a record past them
// is refused whole, one at the very ends reads back as stored.
TEST(KxCameraStream, APlacementPastItsBoundIsRefusedAndOneAtItsEndsReadsBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double targetY, azimuth, elevation, distance;
        // Whether the record must load; false means it must throw and leave the camera alone.
        bool held;
    };
    const Case cases[] = {
        {"a target past the stored positions", -1e308, 0, 13, 3000, false},
        {"a target not a number", nan, 0, 13, 3000, false},
        {"an azimuth past a thousand turns", 5000, 1e12, 13, 3000, false},
        {"an elevation past a thousand turns", 5000, 0, -1e12, 3000, false},
        {"no distance", 5000, 0, 13, 0, false},
        {"a distance past any room", 5000, 0, 13, 1e308, false},
        {"everything at its end", -kxstored::kPosition, -kxstored::kAngle, kxstored::kAngle,
         KxCamera::kMaxDistance, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        Put<int32_t>(bytes, 2);
        PutPoint(bytes, KxPoint3D(kxstored::kPosition, 2000, 1300, 1));
        PutPoint(bytes, KxPoint3D(0, c.targetY, 600, 1));
        // The eye's x and the lens sit at their bounds in all the rows. The last row loads with
        // them, so the bounds themselves belong to the range and the other rows fail only for
        // their own placement.
        for (double v : {KxCamera::kMaxZoom, KxCamera::kMaxFar, KxCamera::kMinNear, KxCamera::kMinAspect,
                         KxCamera::kMaxFieldOfView, c.azimuth, c.elevation, c.distance})
            Put(bytes, v);
        KxCamera read = OddCamera();
        ScratchFile scratch;
        if (!c.held) {
            scratch.Loaded(bytes,
                           [&](pf::Archive& ar) { EXPECT_THROW(read.Serialize(ar), pf::ArchiveException); });
            ExpectSameCamera(read, OddCamera());
            continue;
        }
        scratch.Loaded(bytes, [&](pf::Archive& ar) { read.Serialize(ar); });
        EXPECT_EQ(read.GetTarget().y, c.targetY);
        EXPECT_EQ(read.GetZoom(), KxCamera::kMaxZoom);
        EXPECT_EQ(read.GetDistance(), c.distance);
        KxCamera stored = read;
        // Storing the loaded camera again must give the same bytes, which also covers the fields
        // not compared one by one above.
        EXPECT_EQ(scratch.Stored([&](pf::Archive& ar) { stored.Serialize(ar); }), bytes);
    }
}

// No setter takes the camera past what it may hold, so a camera never stores a record it could not
// read back: a step past the bounds changes nothing, the zoom and a window's aspect stop at their ends.
TEST(KxCamera, NoSetterTakesItPastWhatItMayHold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e308;
    struct Case {
        const char* what;
        std::function<void(KxCamera&)> step;
    };
    // These steps must return quietly, as an exception would fail the test. A distance that is too
    // large is therefore ignored, while one that is not positive throws.
    const Case unchanged[] = {
        {"an eye not a number", [&](KxCamera& c) { c.SetEyeAndTarget(nan, 0, 0, 0, 5000, 600); }},
        {"a target far away", [&](KxCamera& c) { c.SetEyeAndTarget(0, 2000, 1300, huge, 5000, 600); }},
        {"the eye on the target", [](KxCamera& c) { c.SetEyeAndTarget(1, 2, 3, 1, 2, 3); }},
        {"a pan far away", [&](KxCamera& c) { c.Translate(0, -2 * kxstored::kPosition, 0); }},
        {"a pan by no number", [&](KxCamera& c) { c.Translate(nan, 0, 0); }},
        {"a turn past a thousand", [](KxCamera& c) { c.SetAzimuth(2 * kxstored::kAngle); }},
        {"a tilt by no number", [&](KxCamera& c) { c.RotateElevation(nan); }},
        {"a dolly out of the world", [](KxCamera& c) { c.SetDistance(KxCamera::kMaxDistance * 2); }},
        {"depth past any room", [&](KxCamera& c) {
             // The near plane alone would be acceptable, but the pair is refused as a whole: near
             // must stay 7, not become 1.
             const double nearPlane = 1, farPlane = huge;
             c.SetNearFar(&nearPlane, &farPlane);
         }},
        {"a near plane behind the eye", [](KxCamera& c) {
             // The other way round: the far plane of 1000 is acceptable and must still not replace
             // 7000.
             const double nearPlane = -1, farPlane = 1000;
             c.SetNearFar(&nearPlane, &farPlane);
         }},
        {"no opening", [](KxCamera& c) { c.SetFieldOfView(0); }},
        {"an opening not a number", [&](KxCamera& c) { c.SetFieldOfView(nan); }},
        {"a zoom not a number", [&](KxCamera& c) { c.SetZoom(nan); }},
        {"an aspect not a number", [&](KxCamera& c) { c.SetAspect(nan); }},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.what);
        KxCamera camera = OddCamera();
        c.step(camera);
        ExpectSameCamera(camera, OddCamera());
    }
    KxCamera camera = OddCamera();
    camera.SetZoom(huge);
    EXPECT_EQ(camera.GetZoom(), KxCamera::kMaxZoom);
    // The zoom can hold at least 3, so its largest value times 1e308 overflows to infinity. The
    // product must still stop at the largest zoom, unlike NaN, which changes nothing.
    camera.MultiplyZoom(huge);
    EXPECT_EQ(camera.GetZoom(), KxCamera::kMaxZoom);
    camera.SetAspect(huge);
    EXPECT_EQ(camera.GetAspect(), KxCamera::kMaxAspect);
    // About 1e-308 is positive but tiny, so it is raised to the smallest aspect instead of being
    // refused.
    camera.SetAspect(1.0 / huge);
    EXPECT_EQ(camera.GetAspect(), KxCamera::kMinAspect);
    // What it holds at the ends is stored and read back whole.
    ScratchFile scratch;
    const std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { camera.Serialize(ar); });
    KxCamera read;
    scratch.Loaded(bytes, [&](pf::Archive& ar) { read.Serialize(ar); });
    ExpectSameCamera(read, camera);
}

TEST(KxCameraStream, TravelsAsAnObject) {
    ScratchFile scratch;
    const KxCamera camera = OddCamera();
    const std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { ar.WriteObject(&camera); });
    scratch.Loaded(bytes, [&](pf::Archive& ar) {
        // The unique_ptr owns the object that was read; the cast pointer below only borrows it and
        // is valid within this lambda.
        std::unique_ptr<pf::Object> object = ar.ReadObject(&KxCamera::classKxCamera);
        auto* read = dynamic_cast<KxCamera*>(object.get());
        // Stops before a null pointer is used if another class came back; it leaves only the
        // lambda, not the whole test.
        ASSERT_NE(read, nullptr);
        ExpectSameCamera(*read, camera);
    });
}

} // namespace
