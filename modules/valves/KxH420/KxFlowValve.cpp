/*
 * Gives the needle knob its two 3-D pieces, a box and a cylinder without a top cap, and its
 * initial opening.
 */
#include "KxFlowValve.h"

#include "framework/graphics/KxCyl.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 4, {-10.25, -9, 0}, {20.5, 19.5, 66.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 10, {0, 39, 24}, {20.5, 20.5, 28.5}, {0, -1, 0}, 0, KxCyl::noTopCap},
};
// clang-format on

} // namespace

KxFlowValve::KxFlowValve(KxGraphicObject* owner, int drawFlags)
    : KxTableKnob(owner, drawFlags, kPieces, true, initialPercent) {}
