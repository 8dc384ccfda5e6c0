/*
 * Holds the box tables for the switch's fixed parts and hands each to its base class, which does
 * the rest. The block and plate each pass one table, while the housing passes its walls and its
 * top separately because the top carries the picture.
 */
#include "KxH477Parts.h"
#include "KxH477Ids.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kBlock[] = {
    {kBox, 6, {-6.37, -12.75, 0}, {31.8, 25.5, 40}, {0, 0, 1}, 0, 0},
};
// The deck's top lies at 8 + 2.5 = 10.5, and LayOut stands the block and the housing at 10.49, so
// they sink in slightly and leave no gap.
constexpr KxPrimitiveSpec kPlateBoxes[] = {
    {kBox, 6, {9.5, 110, 0.71}, {130, 2.5, 10.2}, {0.28, 0, 0.95}, 270, 0},
    {kBox, 6, {90.49, -20, 0.7}, {130, 2.5, 10.2}, {-0.28, 0, 0.95}, 90, 0},
    {kBox, 6, {11.86, -20, 0}, {130, 21.9, 2.5}, {0, 0, 1}, 90, 0},
    {kBox, 6, {110, -20, 0}, {130, 21.9, 2.5}, {0, 0, 1}, 90, 0},
    {kBox, 6, {87.61, -20, 8}, {130, 75.2, 2.5}, {0, 0, 1}, 90, 0},
};
constexpr KxPrimitiveSpec kHousingWalls[] = {
    {kBox, 11, {18, -10, 1.5}, {1.5, 60, 60}, {0, 0, 1}, 0, 0},
    {kBox, 11, {-18, -10, 0}, {37.5, 60, 1.5}, {0, 0, 1}, 0, 0},
};
// Its height follows from the walls: the upright one starts at 1.5 and is 60 high, which gives
// 61.5. Change them together.
constexpr KxPrimitiveSpec kHousingTop{kBox, 11, {-18, -10, 61.5}, {37.5, 60, 1.5}, {0, 0, 1}, 0, 0};
// clang-format on
constexpr float kWholePicture = 1.0f;
constexpr int kUpright = 0;

} // namespace

KxP8381::KxP8381(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}

KxP8623::KxP8623(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlateBoxes) {}

KxP8374::KxP8374(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags,
                   KxPanelSpec{kHousingWalls, kHousingTop, kWholePicture, kUpright, IDB_HOUSING}) {}
