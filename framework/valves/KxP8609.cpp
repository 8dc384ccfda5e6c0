#include "framework/valves/KxP8609.h"

namespace {

// A foot, a slanted bend (a box across the width, turned about -x), the upright, a second bend and a
// second foot.
// clang-format off
constexpr KxPrimitiveSpec kP8609Boxes[] = {
    {KxPrimitiveSpec::box, 6, {110, 88.13, 0.00999999999999265}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {KxPrimitiveSpec::box, 6, {-10, 88.13, 0.01}, {120, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, -10, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8609::KxP8609(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8609Boxes) {}
