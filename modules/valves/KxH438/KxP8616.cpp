#include "KxP8616.h"

namespace {

// A foot, a slanted bend, the upright, a second bend and a second foot.
// clang-format off
constexpr KxPrimitiveSpec kP8616Boxes[] = {
    {KxPrimitiveSpec::box, 6, {-10, 88.13, 0.01}, {70, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 85.21, 9.8}, {70, 10.2, 2.5}, {0, 0.95, 0.28}, 360, 0},
    {KxPrimitiveSpec::box, 6, {-10, 12.38, 8}, {70, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 11.8, 0}, {70, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, -10, 0}, {70, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8616::KxP8616(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8616Boxes) {}
