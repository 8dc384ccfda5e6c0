/*
 * Builds the knob's shape from a constant table of one box and two cylinders, which the
 * constructor hands to the table-driven base with the starting percentage.
 */
#include "KxFlowValveHyd2.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 11, {10.5, -16, -16}, {81, 32, 32}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {10.5, 0, 0}, {28.5, 28.5, 10.5}, {-1, 0, 0}, 270, 0},
    {KxPrimitiveSpec::cyl, 4, {74.5, 0, 16}, {20.5, 20.5, 30.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxFlowValveHyd2::KxFlowValveHyd2(KxGraphicObject* owner, int drawFlags)
    : KxTableKnob(owner, drawFlags, kPieces, true, initialPercent) {}
