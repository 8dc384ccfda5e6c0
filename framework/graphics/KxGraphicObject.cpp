/*
 * Keeps where an object sits in its owner's frame and turns that into OpenGL calls for drawing or
 * a rotation matrix for world queries. Both routes combine the same two rotations, the turn by the
 * angle and the tilt of the z axis, so a change to one route or its order must be made in the
 * other too. World queries recurse through the owners. Drawing does not: it applies only the
 * object's own transform and relies on the owner's already being on the matrix stack.
 */
#include "framework/graphics/KxGraphicObject.h"

#include "framework/core/KxStoredNumber.h"
#include "platform/exceptions.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kStreamVersion = 2;

using Mat3 = std::array<std::array<double, 3>, 3>;

constexpr Mat3 kIdentity{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

// A rotation by an angle in degrees about a unit axis; none when the axis is zero.
struct AxisRotation {
    double degrees = 0.0;
    KxPoint3D axis;
    bool IsNone() const { return axis.x == 0.0 && axis.y == 0.0 && axis.z == 0.0; }
};

// Turning by the angle about the direction.
AxisRotation TurnAbout(const KxPoint3D& direction, double degrees) {
    const double length = direction.Length();
    if (length == 0.0) return {};
    return {degrees, KxPoint3D(direction.x / length, direction.y / length, direction.z / length, 0.0)};
}

// Tilting the local z axis onto the direction, about (0, 0, 1) x direction. Straight down the
// negative z axis that cross product vanishes and any axis in the xy plane serves: the x axis is
// taken, so the object is turned half a turn about it instead of staying upright.
AxisRotation TiltOnto(const KxPoint3D& direction) {
    const double length = direction.Length();
    if (length == 0.0) return {};
    const double dx = direction.x / length;
    const double dy = direction.y / length;
    const double dz = direction.z / length;
    const double across = std::hypot(dx, dy);
    if (across == 0.0) return dz < 0.0 ? AxisRotation{180.0, KxPoint3D(1.0, 0.0, 0.0, 0.0)} : AxisRotation{};
    const double elevation = std::atan2(dz, across);
    // The tilt is the angle left between the direction and the z axis, from 0 to 180 degrees. For
    // direction (1, 0, 0) the elevation is 0, which gives 90 degrees about (0, 1, 0) and carries z
    // onto x.
    return {90.0 - elevation * 180.0 / std::numbers::pi, KxPoint3D(-dy / across, dx / across, 0.0, 0.0)};
}

// Builds the axis-angle matrix. The axis must already have length 1, because nothing here
// normalizes it and another length would scale the result.
Mat3 ToMatrix(const AxisRotation& rotation) {
    if (rotation.IsNone()) return kIdentity;
    const double angle = rotation.degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double x = rotation.axis.x;
    const double y = rotation.axis.y;
    const double z = rotation.axis.z;
    return Mat3{{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                 {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                 {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

// Applied to a point, the product performs b first and then a.
Mat3 Multiply(const Mat3& a, const Mat3& b) {
    Mat3 product{};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            for (size_t k = 0; k < 3; ++k)
                product[r][c] += a[r][k] * b[k][c];
    return product;
}

// Takes only the 3 x 3 rotation out of the column-ordered array: row 0, column 2 comes from index
// 8.
Mat3 FromGL(const KxGraphicObject::Matrix& m) {
    Mat3 rotation{};
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            rotation[r][c] = m[4 * c + r];
    return rotation;
}

void ToGL(const Mat3& rotation, KxGraphicObject::Matrix& m) {
    for (size_t i = 0; i < 16; ++i)
        m[i] = 0.0f;
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            m[4 * c + r] = static_cast<float>(rotation[r][c]);
    m[15] = 1.0f;
}

// Only x, y and z take part; the result's w is 0 whatever p holds.
KxPoint3D Rotate(const KxGraphicObject::Matrix& m, const KxPoint3D& p) {
    const Mat3 r = FromGL(m);
    return KxPoint3D(r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z,
                     r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z,
                     r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z, 0.0);
}

// Multiplies by the transpose, which undoes Rotate only because the matrix is a pure rotation.
// With a scale in it this would no longer be the inverse.
KxPoint3D RotateBack(const KxGraphicObject::Matrix& m, const KxPoint3D& p) {
    const Mat3 r = FromGL(m);
    return KxPoint3D(r[0][0] * p.x + r[1][0] * p.y + r[2][0] * p.z,
                     r[0][1] * p.x + r[1][1] * p.y + r[2][1] * p.z,
                     r[0][2] * p.x + r[1][2] * p.y + r[2][2] * p.z, 0.0);
}

void GLRotate(const AxisRotation& rotation) {
    if (rotation.IsNone()) return;
    glRotated(rotation.degrees, rotation.axis.x, rotation.axis.y, rotation.axis.z);
}

} // namespace

// The owner is a plain pointer that is not deleted here. World queries follow it, so it has to
// outlive them.
KxGraphicObject::KxGraphicObject(KxGraphicObject* owner) : m_owner(owner) {}

void KxGraphicObject::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        // All three checks run before the first write, so a refused placement leaves no partial
        // record in the archive.
        KxCheckedStore(m_direction);
        KxCheckedStore(m_position);
        KxCheckedStore(m_angle);
        archive << kStreamVersion;
        m_direction.Serialize(archive);
        m_position.Serialize(archive);
        archive << m_angle << static_cast<int32_t>(m_color.GetIndex());
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != 1 && version != kStreamVersion)
        throw pf::ArchiveException(pf::ArchiveException::badSchema);
    // Everything is read into locals and checked before a member changes, so an exception on the
    // way leaves the placement untouched.
    KxPoint3D direction;
    KxPoint3D position;
    double angle = 0.0;
    int32_t colorIndex = 0;
    direction.Serialize(archive);
    position.Serialize(archive);
    archive >> angle;
    if (version == kStreamVersion) archive >> colorIndex;
    KxCheckedRead(direction, kxstored::kPosition);
    KxCheckedRead(position, kxstored::kPosition);
    KxCheckedRead(angle, kxstored::kAngle);
    m_direction = direction;
    m_position = position;
    m_angle = angle;
    // A version 1 record carries no colour, so the object keeps the one it has.
    if (version == kStreamVersion) m_color.SetIndex(colorIndex);
}

void KxGraphicObject::SetSize(const KxPoint3D& size) {
    m_size = size;
}

void KxGraphicObject::SetSizeXYZ(double x, double y, double z) {
    m_size = KxPoint3D(x, y, z, m_size.w);
}

int KxGraphicObject::SetColor(int index) {
    return m_color.SetIndex(index);
}

void KxGraphicObject::BlendColor(const float& t, const KxColor& from, const KxColor& to) {
    m_color.Blend(t, from, to);
}

void KxGraphicObject::SetPosition(const KxPoint3D& position) {
    m_position = position;
}

void KxGraphicObject::SetPositionXYZ(double x, double y, double z) {
    m_position = KxPoint3D(x, y, z, m_position.w);
}

// The position is turned by the owner's orientation and then added to the owner's world position.
// With an owner at (10, 0, 0) turned 90 degrees about z, a local (1, 0, 0) ends up at (10, 1, 0).
KxPoint3D KxGraphicObject::GetWorldPosition() const {
    if (!m_owner) return m_position;
    Matrix rotation;
    m_owner->GetOrientation(rotation);
    return m_owner->GetWorldPosition().Plus(Rotate(rotation, m_position));
}

KxPoint3D KxGraphicObject::LocalToWorld(const KxPoint3D& local) const {
    if (!m_owner) return m_position.Plus(local);
    Matrix rotation;
    GetOrientation(rotation);
    return GetWorldPosition().Plus(Rotate(rotation, local));
}

// Inverts GetWorldPosition, so the steps run in the opposite order: the owner's position is
// subtracted first, and the difference is then turned back into the owner's frame.
void KxGraphicObject::SetWorldPosition(const KxPoint3D& world) {
    if (!m_owner) {
        m_position = world;
        return;
    }
    Matrix rotation;
    m_owner->GetOrientation(rotation);
    m_position = RotateBack(rotation, world.Minus(m_owner->GetWorldPosition()));
}

void KxGraphicObject::SetDirection(const KxPoint3D& direction) {
    m_direction = direction;
}

void KxGraphicObject::SetDirectionXYZ(double x, double y, double z) {
    m_direction = KxPoint3D(x, y, z, m_direction.w);
}

KxPoint3D KxGraphicObject::GetDirection() const {
    return m_direction;
}

void KxGraphicObject::GetDirectionXYZ(double& x, double& y, double& z) const {
    x = m_direction.x;
    y = m_direction.y;
    z = m_direction.z;
}

KxPoint3D KxGraphicObject::GetWorldDirection() const {
    if (!m_owner) return m_direction;
    Matrix rotation;
    m_owner->GetOrientation(rotation);
    // A direction is only turned; adding the owner's position would bend it.
    return Rotate(rotation, m_direction);
}

void KxGraphicObject::SetDrawFlags(int flags) {
    m_drawFlags = flags;
}

// The push and pop confine the transform to this object, so parts drawn afterwards start from the
// owner's frame again.
void KxGraphicObject::Draw(int mode) {
    glPushMatrix();
    ApplyTransform();
    DrawGeometry(mode);
    glPopMatrix();
}

// OpenGL ignores the name stack outside selection mode, so this also serves for normal drawing.
void KxGraphicObject::DrawNamed(unsigned name, int mode) {
    glPushName(name);
    Draw(mode);
    glPopName();
}

// OpenGL applies the last call to the vertices first: geometry is tilted, then turned about the
// direction, then moved. The size is not applied here.
void KxGraphicObject::ApplyTransform() const {
    glTranslated(m_position.x, m_position.y, m_position.z);
    GLRotate(TurnAbout(m_direction, m_angle));
    GLRotate(TiltOnto(m_direction));
}

void KxGraphicObject::GetOrientation(Matrix& matrix) const {
    // Same order as ApplyTransform: the tilt stands on the right and so acts first. The owner's
    // rotation is later multiplied on the left, to act last.
    Mat3 rotation = Multiply(ToMatrix(TurnAbout(m_direction, m_angle)), ToMatrix(TiltOnto(m_direction)));
    if (m_owner) {
        Matrix owner;
        m_owner->GetOrientation(owner);
        rotation = Multiply(FromGL(owner), rotation);
    }
    ToGL(rotation, matrix);
}
