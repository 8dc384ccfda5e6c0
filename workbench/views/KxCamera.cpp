/*
 * Holds an orbit camera in two matching forms, the eye and target points and the azimuth,
 * elevation and distance between them. Setting the points derives the angles through UpdateAngles,
 * and setting an angle or the distance derives the eye through UpdateEye. These changes go through
 * Take, which edits a copy and adopts it only if IsHeld accepts the whole, while zoom and aspect
 * are clamped in place. Loading follows the same pattern but throws on a refused copy.
 */
#include "workbench/views/KxCamera.h"

#include "framework/core/KxException.h"
#include "framework/core/KxStoredNumber.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kStoredVersion = 2;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

pf::Object* CreateKxCamera() {
    return new KxCamera;
}

} // namespace

const pf::RuntimeClass KxCamera::classKxCamera{"KxCamera", 1, &CreateKxCamera};

namespace {
// Must stay below classKxCamera: objects of one source file are initialised in the order of their
// definitions, and this one uses it.
const pf::ClassRegistration registration(KxCamera::classKxCamera);
} // namespace

KxCamera::KxCamera() {
    // Looks straight down from the origin, which gives distance 500 and elevation 90. The call
    // passes through Take, so the default zoom, planes, aspect and field of view must themselves
    // satisfy IsHeld, or the points would be refused.
    SetEyeAndTarget(0.0, 0.0, 0.0, 0.0, 0.0, -500.0);
}

void KxCamera::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kStoredVersion;
        m_eye.Serialize(archive);
        m_target.Serialize(archive);
        // Far goes before near here, and the reading below relies on the same order.
        archive << m_zoom << m_far << m_near << m_aspect << m_fieldOfView << m_azimuth << m_elevation
                << m_distance;
        return;
    }
    int32_t version;
    archive >> version;
    if (version != 1 && version != 2) return;
    // Starting from a copy supplies the zoom that version 1 lacks, and an exception halfway
    // through the stream leaves this camera untouched.
    KxCamera read(*this);
    read.m_eye.Serialize(archive);
    read.m_target.Serialize(archive);
    if (version == 2) archive >> read.m_zoom;
    archive >> read.m_far >> read.m_near >> read.m_aspect >> read.m_fieldOfView >> read.m_azimuth >>
        read.m_elevation >> read.m_distance;
    // A camera no setter could have made is a damaged record: the view divides by its zoom, aspect and
    // depth, takes the tangent of half its field of view, and would show nothing or all white.
    if (!read.IsHeld()) throw pf::ArchiveException(pf::ArchiveException::generic);
    *this = read;
}

bool KxCamera::IsHeld() const {
    // Written so that a NaN, for which every comparison is false, fails too.
    const auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    const auto placed = [&](const KxPoint3D& point) {
        for (double v : {point.x, point.y, point.z, point.w})
            if (!within(v, -kxstored::kPosition, kxstored::kPosition)) return false;
        return true;
    };
    // Near must be strictly less than far, so equal planes of 5 and 5 fail although each is in
    // range.
    return placed(m_eye) && placed(m_target) && within(m_zoom, 1.0, kMaxZoom) &&
           within(m_near, kMinNear, kMaxFar) && within(m_far, kMinNear, kMaxFar) && m_near < m_far &&
           within(m_aspect, kMinAspect, kMaxAspect) && within(m_fieldOfView, kMinFieldOfView, kMaxFieldOfView) &&
           within(m_azimuth, -kxstored::kAngle, kxstored::kAngle) &&
           within(m_elevation, -kxstored::kAngle, kxstored::kAngle) && m_distance > 0.0 &&
           m_distance <= kMaxDistance;
}

// A refused change is silent, so a caller learns of it only by reading the value back. Derived
// values are checked along with the one that was set, so a valid angle is still refused if it puts
// the eye out of bounds.
template <class Change> void KxCamera::Take(Change&& change) {
    KxCamera next(*this);
    change(next);
    if (next.IsHeld()) *this = next;
}

// An eye equal to the target gives distance 0, which IsHeld refuses, so the camera keeps its old
// points.
void KxCamera::SetEyeAndTarget(const KxPoint3D& eye, const KxPoint3D& target) {
    Take([&](KxCamera& next) {
        next.m_eye = eye;
        next.m_target = target;
        next.UpdateAngles();
    });
}

void KxCamera::SetEyeAndTarget(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                               double targetZ) {
    SetEyeAndTarget(KxPoint3D(eyeX, eyeY, eyeZ, 1.0), KxPoint3D(targetX, targetY, targetZ, 1.0));
}

void KxCamera::Translate(double dx, double dy, double dz) {
    const KxPoint3D offset(dx, dy, dz, 0.0);
    // Eye minus target stays the same, so the angles and distance need no update.
    Take([&](KxCamera& next) {
        next.m_eye.Add(offset);
        next.m_target.Add(offset);
    });
}

// The angle is not wrapped to one turn: turning from 350 by 20 asks for 370, not 10.
void KxCamera::SetAzimuth(double degrees) {
    Take([&](KxCamera& next) {
        next.m_azimuth = degrees;
        next.UpdateEye();
    });
}

void KxCamera::SetElevation(double degrees) {
    Take([&](KxCamera& next) {
        next.m_elevation = degrees;
        next.UpdateEye();
    });
}

void KxCamera::SetDistance(double distance) {
    // The negated test catches NaN as well. ChangeDistance ends here too: a distance of 10 changed
    // by -10 throws. The exception is thrown as a pointer, so a handler must catch KxException*.
    if (!(distance > 0.0)) throw new KxException(KxException::badCameraDistance);
    Take([&](KxCamera& next) {
        next.m_distance = distance;
        next.UpdateEye();
    });
}

void KxCamera::SetFieldOfView(double degrees) {
    Take([&](KxCamera& next) { next.m_fieldOfView = degrees; });
}

void KxCamera::SetAspect(const double& aspect) {
    // std::clamp would pass a NaN through, since its comparisons are all false.
    if (std::isnan(aspect)) return;
    m_aspect = std::clamp(aspect, kMinAspect, kMaxAspect);
}

void KxCamera::GetNearFar(double* nearPlane, double* farPlane) const {
    *nearPlane = m_near;
    *farPlane = m_far;
}

void KxCamera::SetNearFar(const double* nearPlane, const double* farPlane) {
    // Both planes change before the check. Going from 1 and 1000 to 2000 and 5000 works, whereas
    // setting near alone first would break near < far and be refused.
    Take([&](KxCamera& next) {
        next.m_near = *nearPlane;
        next.m_far = *farPlane;
    });
}

void KxCamera::SetZoom(double zoom) {
    if (std::isnan(zoom)) return;
    m_zoom = std::clamp(zoom, 1.0, kMaxZoom);
}

void KxCamera::UpdateEye() {
    // The shift by 90 degrees puts azimuth 0 on the -y side: with elevation 0 and distance 10,
    // cos(-90°) is 0 and sin(-90°) is -1, so the eye lies at the target's y - 10.
    const double az = Radians(m_azimuth - 90.0);
    const double el = Radians(m_elevation);
    m_eye.x = m_target.x + m_distance * std::cos(el) * std::cos(az);
    m_eye.y = m_target.y + m_distance * std::cos(el) * std::sin(az);
    m_eye.z = m_target.z + m_distance * std::sin(el);
}

// The inverse of UpdateEye, with results in the ranges of atan2: azimuth within ±180 and elevation
// within ±90. An azimuth set as 270 therefore reads -90 once the same points are set again.
void KxCamera::UpdateAngles() {
    const KxPoint3D v = m_eye.Minus(m_target);
    m_distance = v.Length();
    m_elevation = Degrees(std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)));
    m_azimuth = Degrees(std::atan2(v.x, -v.y));
}
