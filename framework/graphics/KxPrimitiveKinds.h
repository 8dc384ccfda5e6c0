// Short names of the two kinds of primitive, for the parts' tables of pieces.
#pragma once

#include "framework/graphics/KxPrimitives.h"

inline constexpr auto kBox = KxPrimitiveSpec::box;
inline constexpr auto kCyl = KxPrimitiveSpec::cyl;
