/*
 * Holds the shapes of the switch's three fixed parts as constant tables of boxes and cylinders.
 * Each constructor only passes its table to the base class, which the panel also gives its face's
 * texture width and orientation.
 */
#include "KxH480Parts.h"
#include "framework/graphics/KxPrimitiveKinds.h"

#include "framework/graphics/KxCyl.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kBlock[] = {
    {kBox, 48, {0, 2.95, -4.75}, {34, 11.5, 9.5}, {0, 0, 1}, 0, KxBox::zTop},
};
constexpr KxPrimitiveSpec kPanelBack[] = {
    {kBox, 7, {-17, -30.72, -13}, {34, 53.75, 6.5}, {0, 0, 1}, 0, KxBox::zTop | KxBox::yNear},
};
// The face begins at z -6.5, exactly where the back ends (-13 + 6.5), so moving one means moving
// the other.
constexpr KxPrimitiveSpec kPanelFace{kBox, 7, {-17, -65.97, -6.5}, {34, 89, 12.5}, {0, 0, 1}, 0, 0};
// The pieces stack along z: the shank ends at 0 where the collar starts, and the head starts at
// 4.94, just inside the collar's end at 5, which hides the missing cap.
constexpr KxPrimitiveSpec kScrew[] = {
    {kCyl, 48, {0, 0, 4.94}, {10.5, 10.5, 4}, {0, 0, 1}, 0, 0},
    {kCyl, 48, {0, 0, 0}, {9.5, 9.5, 5}, {0, 0, 1}, 0, KxCyl::noTopCap},
    {kCyl, 48, {0, 0, -12.75}, {4.5, 4.5, 12.75}, {0, 0, 1}, 0, KxCyl::noTopCap | KxCyl::noBottomCap},
};
// clang-format on
constexpr float kFaceTexCoordWidth = 0.3984375f;
constexpr int kFaceOrientation = 4;

} // namespace

KxP8395::KxP8395(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}

KxP8388::KxP8388(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags,
                   KxPanelSpec{kPanelBack, kPanelFace, kFaceTexCoordWidth, kFaceOrientation}) {}

KxP8122::KxP8122(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kScrew) {}
