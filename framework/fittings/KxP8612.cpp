/*
 * Describes a plate as a constant table of box primitives and hands it to the KxTablePart base, so
 * a change of shape is a change of table rows, not of code.
 */
#include "framework/fittings/KxP8612.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kP8612Boxes[] = {
    {KxPrimitiveSpec::box, 6, {110, 88.13, 0.01}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {KxPrimitiveSpec::box, 6, {-10, 88.13, 0.01}, {120, 21.5, 2.5}, {0, 1, 0}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 1, 0}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, -9.99, 0}, {120, 21.8, 2.5}, {0, 1, 0}, 0, 0},
};
// clang-format on

} // namespace

KxP8612::KxP8612(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8612Boxes) {}
