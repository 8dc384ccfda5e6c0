// A point or vector of the workbench: positions, sizes, directions and axes. w is never used in
// arithmetic: 0 from the default constructor, the cross product, the rotation and the normalisation,
// 1 from the other operations that build a new point, and carried by copies.
#pragma once

#include "framework/core/ComRecords.h"
#include "platform/archive.h"

class KxPoint3D : public pf::Object {
public:
    static const pf::RuntimeClass classKxPoint3D;

    KxPoint3D() = default;
    KxPoint3D(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    KxPoint3D(const KxPoint3D&) = default;
    explicit KxPoint3D(const POINT3D& point) : x(point.x), y(point.y), z(point.z), w(point.w) {}
    KxPoint3D& operator=(const KxPoint3D&) = default;

    const pf::RuntimeClass* GetRuntimeClass() const override { return &classKxPoint3D; }
    // int32 1, then x, y, z, w; loading skips the leading number whatever it holds.
    void Serialize(pf::Archive& archive) override;

    KxPoint3D& Assign(const KxPoint3D& other) { return *this = other; }
    void ToComPoint(POINT3D* point) const { *point = POINT3D{x, y, z, w}; }
    void ToFloat4(float* values) const;

    double Length() const;
    KxPoint3D& Add(const KxPoint3D& other);
    KxPoint3D& operator-=(const KxPoint3D& other);
    // True when some coordinate of other lies outside the open interval of 0.0005 around this one's.
    bool operator!=(const KxPoint3D& other) const;
    KxPoint3D& CrossAssign(const KxPoint3D& other);
    KxPoint3D Cross(const KxPoint3D& other) const;
    KxPoint3D Plus(const KxPoint3D& other) const;
    KxPoint3D Minus(const KxPoint3D& other) const;
    KxPoint3D Multiplied(const KxPoint3D& other) const;
    KxPoint3D Scaled(double factor) const;
    KxPoint3D Negated() const;
    // A zero vector comes back as a copy of itself.
    KxPoint3D Normalized() const;
    // Right-handed rotation by angle (radians) about axis; a zero axis scales by cos(angle).
    KxPoint3D Rotated(KxPoint3D axis, double angle) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

// (s x, s y, s z) with w 1.
KxPoint3D operator*(double scalar, const KxPoint3D& point);
