/*
 * Holds the dimensions of the supply's two fixed parts as constant tables. Both classes only
 * forward their table to the base-class constructor, so a change of shape is a change of numbers
 * here.
 */
#include "KxH459Parts.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kPanelFace{KxPrimitiveSpec::box, 11, {-52, -94, -80}, {135, 164, 81}, {0, 0, 1}, 0, 0};
constexpr KxPrimitiveSpec kPlateBoxes[] = {
    {KxPrimitiveSpec::box, 6, {-10, 12.38, 8}, {120, 175.2, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {110, 188.13, 0.01}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {KxPrimitiveSpec::box, 6, {-10, 188.53, 0.01}, {120, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, 11.86, 0.01}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, 6, {-10, -9.99, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on
constexpr float kPanelTexCoordWidth = 0.8203125f;
constexpr int kPanelOrientation = 4;

} // namespace

KxP8332::KxP8332(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags, KxPanelSpec{{}, kPanelFace, kPanelTexCoordWidth, kPanelOrientation}) {}

// The table has static storage, so it outlives the part whatever the base class keeps of it.
KxP8761::KxP8761(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlateBoxes) {}
