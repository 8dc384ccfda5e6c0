#include "framework/core/KxStoredNumber.h"

#include <algorithm>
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
    // A knob turned to its end by steps can stop a rounding error past it (-1.2e-15 %, say), and
    // writes that: such a hair past the range is the range's end, not damage.
    const double hair = (high - low) * 1e-9;
    // Written so that a NaN, for which every comparison is false, fails too.
    if (!(value >= low - hair && value <= high + hair)) throw "Unknown file format!";
    return std::clamp(value, low, high);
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
