/*
 * Holds the manifold's block and mounting plate as tables of boxes, which the two constructors
 * hand to the shared table part; a change of shape is a change of table rows only.
 */
#include "KxH489Parts.h"

namespace {

constexpr int kBlockColor = 4;
constexpr int kPlateColor = 6;

// clang-format off
constexpr KxPrimitiveSpec kBlock[] = {
    {KxPrimitiveSpec::box, kBlockColor, {-48.75, -4.5, 0}, {187.5, 32, 32}, {0, 0, 1}, 0, 0},
};

// The boxes join edge to edge across y: the second starts at -10 and is 21.8 wide, so the third,
// tilted one starts at 11.8. The fourth lies raised at z 8.
constexpr KxPrimitiveSpec kPlate[] = {
    {KxPrimitiveSpec::box, kPlateColor, {109.99, 88.15, 0.03}, {120, 10.2, 2.5}, {0, 0.95, 0.28}, 180, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-10, -10, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-10, 88.13, 0.01}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8654::KxP8654(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}

KxP8626::KxP8626(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlate) {}
