#include "framework/core/KxStoredNumber.h"

#include <cmath>

double KxCheckedRead(double value, double bound) {
    return KxCheckedSetting(value, -bound, bound);
}

const KxPoint3D& KxCheckedRead(const KxPoint3D& point, double bound) {
    for (double value : {point.x, point.y, point.z, point.w})
        KxCheckedRead(value, bound);
    return point;
}

double KxCheckedSetting(double value, double low, double high) {
    // Written so that a NaN, for which every comparison is false, fails too.
    if (!(value >= low && value <= high)) throw "Unknown file format!";
    return value;
}

double KxCheckedStore(double value) {
    if (!std::isfinite(value)) throw KxNotANumber();
    return value;
}

const KxPoint3D& KxCheckedStore(const KxPoint3D& point) {
    for (double value : {point.x, point.y, point.z, point.w})
        KxCheckedStore(value);
    return point;
}
