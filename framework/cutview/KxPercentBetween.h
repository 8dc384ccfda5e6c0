// Where a moving part of a cut-away view stands at a percentage of its travel.
#pragma once

#include "contracts/KxRecords.h"

// The coordinate or point <percent> per cent of the way from where the part stands at 0 to where it
// stands at 100, in whole pixels.
constexpr int KxPercentBetween(int at0, int at100, int percent) {
    return at0 + (at100 - at0) * percent / 100;
}

constexpr POINT KxPercentBetween(const POINT& at0, const POINT& at100, int percent) {
    return POINT{KxPercentBetween(at0.x, at100.x, percent), KxPercentBetween(at0.y, at100.y, percent)};
}
