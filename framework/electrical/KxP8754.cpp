/*
 * Hands the base class a constant table of five boxes: a raised middle one at z = 7.99, two end
 * ones at about z = 0, and two tilted opposite ways along y between them.
 */
#include "framework/electrical/KxP8754.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kP8754Boxes[] = {
    {KxPrimitiveSpec::box, 6, {-10, 12.38, 7.99}, {70, 125.23, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 138.13, 0.01}, {70, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 135.21, 9.8}, {70, 10.2, 2.5}, {0, 0.95, 0.28}, 360, 0},
    {KxPrimitiveSpec::box, 6, {-10, 11.8, 0}, {70, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, -10, 0}, {70, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8754::KxP8754(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8754Boxes) {}
