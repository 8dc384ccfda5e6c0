#include "workbench/views/KxCamera.h"

#include "framework/core/KxException.h"

#include "platform/exceptions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kStoredVersion = 2;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

pf::Object* CreateKxCamera() {
    return new KxCamera;
}

} // namespace

const pf::RuntimeClass KxCamera::classKxCamera{"KxCamera", 1, &CreateKxCamera};

namespace {
const pf::ClassRegistration registration(KxCamera::classKxCamera);
} // namespace

KxCamera::KxCamera() {
    SetEyeAndTarget(0.0, 0.0, 0.0, 0.0, 0.0, -500.0);
}

void KxCamera::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kStoredVersion;
        m_eye.Serialize(archive);
        m_target.Serialize(archive);
        archive << m_zoom << m_far << m_near << m_aspect << m_fieldOfView << m_azimuth << m_elevation
                << m_distance;
        return;
    }
    int32_t version;
    archive >> version;
    if (version != 1 && version != 2) return;
    KxCamera read(*this);
    read.m_eye.Serialize(archive);
    read.m_target.Serialize(archive);
    if (version == 2) archive >> read.m_zoom;
    archive >> read.m_far >> read.m_near >> read.m_aspect >> read.m_fieldOfView >> read.m_azimuth >>
        read.m_elevation >> read.m_distance;
    // A camera that could show nothing is a damaged record: the view divides by its zoom, aspect and
    // depth, and takes the tangent of half its field of view.
    const double values[] = {read.m_eye.x,     read.m_eye.y,    read.m_eye.z,       read.m_target.x,
                             read.m_target.y,  read.m_target.z, read.m_zoom,        read.m_far,
                             read.m_near,      read.m_aspect,   read.m_fieldOfView, read.m_azimuth,
                             read.m_elevation, read.m_distance};
    const bool finite =
        std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    if (!finite || read.m_zoom <= 0.0 || read.m_aspect <= 0.0 || read.m_far <= read.m_near ||
        read.m_fieldOfView <= 0.0 || read.m_fieldOfView >= 180.0)
        throw pf::ArchiveException(pf::ArchiveException::badSchema);
    *this = read;
}

void KxCamera::SetEyeAndTarget(const KxPoint3D& eye, const KxPoint3D& target) {
    m_eye = eye;
    m_target = target;
    UpdateAngles();
}

void KxCamera::SetEyeAndTarget(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                               double targetZ) {
    SetEyeAndTarget(KxPoint3D(eyeX, eyeY, eyeZ, 1.0), KxPoint3D(targetX, targetY, targetZ, 1.0));
}

void KxCamera::Translate(double dx, double dy, double dz) {
    const KxPoint3D offset(dx, dy, dz, 0.0);
    m_eye.Add(offset);
    m_target.Add(offset);
}

void KxCamera::SetAzimuth(double degrees) {
    m_azimuth = degrees;
    UpdateEye();
}

void KxCamera::SetElevation(double degrees) {
    m_elevation = degrees;
    UpdateEye();
}

void KxCamera::SetDistance(double distance) {
    if (!(distance > 0.0)) throw new KxException(KxException::badCameraDistance);
    m_distance = distance;
    UpdateEye();
}

void KxCamera::GetNearFar(double* nearPlane, double* farPlane) const {
    *nearPlane = m_near;
    *farPlane = m_far;
}

void KxCamera::SetNearFar(const double* nearPlane, const double* farPlane) {
    m_near = *nearPlane;
    m_far = *farPlane;
}

void KxCamera::SetZoom(double zoom) {
    m_zoom = zoom < 1.0 ? 1.0 : zoom;
}

void KxCamera::UpdateEye() {
    const double az = Radians(m_azimuth - 90.0);
    const double el = Radians(m_elevation);
    m_eye.x = m_target.x + m_distance * std::cos(el) * std::cos(az);
    m_eye.y = m_target.y + m_distance * std::cos(el) * std::sin(az);
    m_eye.z = m_target.z + m_distance * std::sin(el);
}

void KxCamera::UpdateAngles() {
    const KxPoint3D v = m_eye.Minus(m_target);
    m_distance = v.Length();
    m_elevation = Degrees(std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)));
    m_azimuth = Degrees(std::atan2(v.x, -v.y));
}
