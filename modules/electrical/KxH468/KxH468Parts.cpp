/*
 * Describes the relay's fixed parts as constant tables of boxes, which the constructors hand to
 * their base classes. Coordinates are each part's own; KxH468::LayOut then places the part in the
 * relay, so a height here adds to the placement's.
 */
#include "KxH468Parts.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kCoverBoxes[] = {
    {kBox, 11, {-5, -12, 0}, {12, 72, 1.5}, {0, 0, 1}, 0, KxBox::zBottom},
    {kBox, 11, {106, -12, 0}, {12, 72, 1.5}, {0, 0, 1}, 0, KxBox::zBottom},
    {kBox, 11, {7, -12, 0}, {1.5, 72, 73.5}, {0, 0, 1}, 0, 0},
    {kBox, 11, {104.5, -12, 0}, {1.5, 72, 73.5}, {0, 0, 1}, 0, 0},
};
// Rests on the walls, which end at 73.5, and spans 7 to 106, their outer faces. Its upper side is
// at 75, which the cover's placement at 10.49 lifts to 85.49, just under the jacks at 85.5.
constexpr KxPrimitiveSpec kCoverTop{kBox, 11, {7, -12, 73.5}, {99, 72, 1.5}, {0, 0, 1}, 0, 0};
constexpr KxPrimitiveSpec kBaseBlock[] = {
    {kBox, 6, {-39.75, -38, 0}, {37, 76, 13.5}, {0, 0, 1}, 0, KxBox::zBottom},
};
constexpr KxPrimitiveSpec kPlateBoxes[] = {
    {kBox, 6, {120, 90.49, 0.71}, {130, 2.5, 10.2}, {0, -0.28, 0.95}, 180, 0},
    {kBox, 6, {-9.99, 9.5, 0.7}, {130, 2.5, 10.2}, {0, 0.28, 0.95}, 360, 0},
    {kBox, 6, {-10, 88.13, 0}, {130, 21.9, 2.5}, {0, 0, 1}, 0, 0},
    {kBox, 6, {-10, -10, 0}, {130, 21.9, 2.5}, {0, 0, 1}, 0, 0},
    {kBox, 6, {-10, 12.38, 8}, {130, 75.2, 2.5}, {0, 0, 1}, 0, 0},
};
// Placed at 28.49, the body ends at 28.49 + 7.5 + 47.4 = 83.39, below the underside of the cover's
// top at 83.99.
constexpr KxPrimitiveSpec kBody[] = {
    {kBox, 66, {-4.24, -7.5, 7.5}, {38, 35, 47.4}, {0, 0, 1}, 0, KxBox::zTop},
};
// clang-format on
constexpr float kCoverTexCoordWidth = 0.7265625f;
constexpr int kCoverOrientation = 2;

} // namespace

KxP8353::KxP8353(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags,
                   KxPanelSpec{kCoverBoxes, kCoverTop, kCoverTexCoordWidth, kCoverOrientation}) {}

KxP8479::KxP8479(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBaseBlock) {}

KxP8740::KxP8740(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlateBoxes) {}

KxP8360::KxP8360(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBody) {}
