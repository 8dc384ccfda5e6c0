/*
 * Builds the bench's frame and top from constant primitive specs and draws them. Each constructor
 * stores the draw flags, hands them to its primitives and sets these up with KxPut, so that
 * DrawGeometry only has to pass the mode on. The frame owns its legs through pointers, while the
 * slab is a plain member of the top.
 */
#include "KxH411Parts.h"
#include "framework/graphics/KxPrimitiveKinds.h"
#include "framework/graphics/KxPrimitives.h"

#include <GL/gl.h>

namespace {

constexpr int kLegColor = 6;
// clang-format off
constexpr KxPrimitiveSpec kLegs[KxP8143::legCount] = {
    {kBox, kLegColor, {739.0, 546.49, 0.0}, {50.0, 50.0, 777.5}, {0.0, 0.0, 1.0}, 0.0, 0},
    {kBox, kLegColor, {-19.0, 546.49, 0.0}, {50.0, 50.0, 777.5}, {0.0, 0.0, 1.0}, 0.0, 0},
    {kBox, kLegColor, {739.0, -19.5, 0.0}, {50.0, 50.0, 777.5}, {0.0, 0.0, 1.0}, 0.0, 0},
    {kBox, kLegColor, {-19.0, -19.5, 0.0}, {50.0, 50.0, 777.5}, {0.0, 0.0, 1.0}, 0.0, 0},
};
// clang-format on

constexpr int kSlabColor = 9;
constexpr KxPrimitiveSpec kSlab{
    kBox, kSlabColor, {-10.0, -675.0, 0.0}, {884.0, 784.0, 30.0}, {-1.0, 0.0, 0.0}, 360.0, 0};
// The hole picture lies on the slab's z = 0 face, which the top's turn makes its upper face.
constexpr int kTexture = 0;
constexpr int kTextureOrientation = 2;

} // namespace

KxP8143::KxP8143(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner) {
    m_drawFlags = drawFlags;
    // legCount sizes both m_legs and kLegs, so the index fits both. Raised without a new row in
    // kLegs, it would give the added leg a spec of zeros.
    for (size_t i = 0; i < legCount; ++i) {
        m_legs[i] = std::make_unique<KxBox>(this, drawFlags);
        KxPut(*m_legs[i], kLegs[i]);
        // The upper end stands inside the table top.
        m_legs[i]->HideFaces(KxBox::zTop);
    }
}

void KxP8143::DrawGeometry(int mode) {
    for (const auto& leg : m_legs)
        leg->Draw(mode);
}

KxP8150::KxP8150(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner), m_slab(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxPut(m_slab, kSlab);
    // Added first, because the face and orientation calls below refer to the texture by its id.
    m_slab.AddTexture(kTexture, static_cast<float>(GL_MODULATE));
    m_slab.SetTextureFace(KxTexturedBox::faceZ0, kTexture);
    m_slab.SetTextureOrientation(kTextureOrientation, kTexture);
    AddTexturedObject(&m_slab);
}

void KxP8150::DrawGeometry(int mode) {
    m_slab.Draw(mode);
}
