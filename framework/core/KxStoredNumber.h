// The numbers a component's record holds. A value that is no number (a NaN, an infinity) or beyond
// all reason for what it holds was not written by a component: the record is refused with the text
// "Unknown file format!", as every record refuses a value out of range, and the document that holds
// it as a damaged file, as a cut one is. A component never writes a value that is no number: its
// save stops instead, saying which component holds it.
#pragma once

#include "framework/core/KxPoint3D.h"
#include "platform/exceptions.h"

namespace kxstored {
// Coordinates, lengths and direction vectors in millimetres: a kilometre, where a laboratory's floor
// is some metres across.
inline constexpr double kPosition = 1.0e6;
// Angles in degrees, which turning by hand adds up without wrapping: a thousand turns either way.
inline constexpr double kAngle = 360.0e3;
} // namespace kxstored

// The value, when it is a number within bound either way; else the read stops with the text above.
double KxCheckedRead(double value, double bound);
// Every coordinate of the point, w included, checked as above.
const KxPoint3D& KxCheckedRead(const KxPoint3D& point, double bound);
// A setting read: the value, when it is a number from low to high (one a rounding error past an end is
// that end); else as above.
double KxCheckedSetting(double value, double low, double high);

// Thrown by KxCheckedStore, and by the archive itself, for a value that is no number; the
// equipment's stream turns it into its refusal to be saved.
using KxNotANumber = pf::NotANumberException;

// The value, when it is a number; else KxNotANumber is thrown and nothing is written.
double KxCheckedStore(double value);
const KxPoint3D& KxCheckedStore(const KxPoint3D& point);
