/*
 * Does vector arithmetic on x, y and z, with w only carried along or set to a constant. Add,
 * operator-= and CrossAssign change the object and keep its w, while the const operations build a
 * new point, so their calls can be chained.
 */
#include "framework/core/KxPoint3D.h"

#include <cmath>

namespace {
constexpr int32_t kStoredVersion = 1;
// Points closer than this in every coordinate count as the same place.
constexpr double kSameTolerance = 0.0005;

pf::Object* CreateKxPoint3D() {
    return new KxPoint3D;
}
} // namespace

const pf::RuntimeClass KxPoint3D::classKxPoint3D{"KxPoint3D", 1, &CreateKxPoint3D};

namespace {
// Initialisation within a file runs from top to bottom, so the class record must stay above this.
const pf::ClassRegistration registration(KxPoint3D::classKxPoint3D);
} // namespace

void KxPoint3D::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kStoredVersion << x << y << z << w;
        return;
    }
    int32_t version;
    KxPoint3D read;
    archive >> version >> read.x >> read.y >> read.z >> read.w;
    *this = read;
}

void KxPoint3D::ToFloat4(float* values) const {
    values[0] = static_cast<float>(x);
    values[1] = static_cast<float>(y);
    values[2] = static_cast<float>(z);
    values[3] = static_cast<float>(w);
}

double KxPoint3D::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

KxPoint3D& KxPoint3D::Add(const KxPoint3D& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
}

KxPoint3D& KxPoint3D::operator-=(const KxPoint3D& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
}

// Closeness does not carry over: x values of 0, 0.0004 and 0.0008 match their neighbours, but the
// first and last differ. A NaN coordinate makes this true even against the point itself.
bool KxPoint3D::operator!=(const KxPoint3D& other) const {
    const auto near = [](double value, double candidate) {
        return value - kSameTolerance < candidate && candidate < value + kSameTolerance;
    };
    return !(near(x, other.x) && near(y, other.y) && near(z, other.z));
}

KxPoint3D operator*(double scalar, const KxPoint3D& point) {
    return point.Scaled(scalar);
}

KxPoint3D& KxPoint3D::CrossAssign(const KxPoint3D& other) {
    // Each product needs the old coordinates, so all are finished before x is overwritten; other
    // may therefore be this same point.
    KxPoint3D product = Cross(other);
    x = product.x;
    y = product.y;
    z = product.z;
    return *this;
}

KxPoint3D KxPoint3D::Cross(const KxPoint3D& other) const {
    return KxPoint3D(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x, 0.0);
}

KxPoint3D KxPoint3D::Plus(const KxPoint3D& other) const {
    return KxPoint3D(x + other.x, y + other.y, z + other.z, 1.0);
}

KxPoint3D KxPoint3D::Minus(const KxPoint3D& other) const {
    return KxPoint3D(x - other.x, y - other.y, z - other.z, 1.0);
}

KxPoint3D KxPoint3D::Multiplied(const KxPoint3D& other) const {
    return KxPoint3D(x * other.x, y * other.y, z * other.z, 1.0);
}

KxPoint3D KxPoint3D::Scaled(double factor) const {
    return KxPoint3D(x * factor, y * factor, z * factor, 1.0);
}

KxPoint3D KxPoint3D::Negated() const {
    return KxPoint3D(-x, -y, -z, 1.0);
}

KxPoint3D KxPoint3D::Normalized() const {
    double length = Length();
    // Avoids dividing by zero; the copy keeps its w, where a normalised vector gets 0. (3, 4, 0)
    // has length 5 and gives (0.6, 0.8, 0).
    if (length == 0.0) return *this;
    return KxPoint3D(x / length, y / length, z / length, 0.0);
}

KxPoint3D KxPoint3D::Rotated(KxPoint3D axis, double angle) const {
    // The rotation matrix below (Rodrigues' formula) holds for a unit axis, so the caller's may
    // have any length. Turning (1, 0, 0) about z by a quarter turn has c 0, s 1 and t 1 and gives
    // (0, 1, 0).
    const KxPoint3D u = axis.Normalized();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    return KxPoint3D((t * u.x * u.x + c) * x + (t * u.x * u.y - s * u.z) * y + (t * u.x * u.z + s * u.y) * z,
                     (t * u.x * u.y + s * u.z) * x + (t * u.y * u.y + c) * y + (t * u.y * u.z - s * u.x) * z,
                     (t * u.x * u.z - s * u.y) * x + (t * u.y * u.z + s * u.x) * y + (t * u.z * u.z + c) * z,
                     0.0);
}
