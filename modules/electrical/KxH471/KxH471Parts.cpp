/*
 * Describes the shapes of three fixed parts as constant tables of boxes, which the constructors
 * only hand to their base classes; KxH471::LayOut places the finished parts afterwards.
 */
#include "KxH471Parts.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kSideBlocks[] = {
    {kBox, 11, {101, -10, 0}, {11.5, 64, 69.5}, {0, 0, 1}, 0, KxBox::zBottom},
    {kBox, 11, {-6.49, -10, 0}, {11.5, 64, 69.5}, {0, 0, 1}, 0, KxBox::zBottom},
};
// Must keep fitting the side blocks: they are 69.5 high from 0, where this box starts, and its
// right edge, -6.5 + 119 = 112.5, meets theirs, 101 + 11.5.
constexpr KxPrimitiveSpec kFrontBox{kBox, 11, {-6.5, -37.5, 69.5}, {119, 119, 26.5}, {0, 0, 1}, 0, 0};
// Four boxes run from x -10 over 120 to x 110, where the first one stands, so a new width must
// move that one too.
constexpr KxPrimitiveSpec kPlateBoxes[] = {
    {kBox, 6, {110, 88.13, 0.01}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {kBox, 6, {-10, 88.13, 0.01}, {120, 21.5, 2.5}, {0, 1, 0}, 0, 0},
    {kBox, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 1, 0}, 0, 0},
    {kBox, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {kBox, 6, {-10, -9.99, 0}, {120, 21.8, 2.5}, {0, 1, 0}, 0, 0},
};
constexpr KxPrimitiveSpec kBlock[] = {
    {kBox, 0, {-35, -11.75, 0}, {70, 58.5, 19.5}, {0, 0, 1}, 0, 0},
};
// clang-format on
constexpr float kFrontTexCoordWidth = 1.0f;
constexpr int kFrontOrientation = 8;

} // namespace

KxP8367::KxP8367(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags,
                   KxPanelSpec{kSideBlocks, kFrontBox, kFrontTexCoordWidth, kFrontOrientation}) {}

KxP8647::KxP8647(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlateBoxes) {}

KxP8472::KxP8472(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}
