/*
 * Gives KxFrontPanel no plain boxes, only the picture box with its bottom face hidden; the bitmap
 * id keeps its default.
 */
#include "framework/electrical/KxP8339.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kFace{KxPrimitiveSpec::box, 11, {-8.5, -6, 0}, {103, 60, 41}, {0, 0, 1}, 0, KxBox::zBottom};
// clang-format on
constexpr float kTexCoordWidth = 0.58203125f;
constexpr int kOrientation = 8;

} // namespace

KxP8339::KxP8339(KxGraphicObject* owner, int drawFlags)
    : KxFrontPanel(owner, drawFlags, KxPanelSpec{{}, kFace, kTexCoordWidth, kOrientation}) {}
