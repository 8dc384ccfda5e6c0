/*
 * Hands a fixed table of a box and two cylinders to the table-driven base class, so the shape is
 * changed in kPieces alone.
 */
#include "framework/valves/KxP8444.h"

#include "framework/graphics/KxCyl.h"

namespace {

// Leaves both ends open; the first cylinder uses it, the second keeps its caps.
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 2, {-8.75, -8.75, -11.5}, {17.5, 17.5, 11.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 2, {0, -8.75, -11.25}, {12, 12, 11}, {0, -1, 0}, 0, kNoCaps},
    {KxPrimitiveSpec::cyl, 2, {0, 8.75, -11.5}, {14.5, 14.5, 17.5}, {0, -1, 0}, 0, 0},
};
// clang-format on

} // namespace

KxP8444::KxP8444(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPieces) {}
