// Small vector helpers and constants over KxPoint3D, for the sources that need them (KxPoint3D.h
// itself is read nearly everywhere).
#pragma once

#include "framework/core/KxPoint3D.h"

// The origin, and the unit z axis: what is up for equipment and views.
inline const KxPoint3D kOrigin3D(0.0, 0.0, 0.0, 0.0);
inline const KxPoint3D kUp3D(0.0, 0.0, 1.0, 0.0);

// The dot product of the x, y and z parts (w is left out).
inline double KxDot(const KxPoint3D& a, const KxPoint3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The square of the distance between two points (x, y and z).
inline double KxSquaredDistance(const KxPoint3D& a, const KxPoint3D& b) {
    const KxPoint3D d = a.Minus(b);
    return KxDot(d, d);
}
