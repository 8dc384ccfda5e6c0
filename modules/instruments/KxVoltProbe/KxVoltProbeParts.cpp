/*
 * Builds the probe's body from a textured slab and a plain block, both in one colour and drawn
 * together, and hands the slab to the textured base as its only textured object. The LED part just
 * wraps its lamp and passes the draw flags on.
 */
#include "KxVoltProbeParts.h"

#include "framework/graphics/KxPlace.h"

#include <GL/gl.h>

namespace {

constexpr int kBodyColor = 11;
constexpr int kTexture = 0;
constexpr float kTexCoordWidth = 0.1f;
constexpr int kTextureOrientation = 4;

} // namespace

KxP8108::KxP8108(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_face(this, drawFlags), m_block(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_face.SetColor(kBodyColor);
    m_block.SetColor(kBodyColor);
    KxPut(m_face, {0.0, 0.0, 0.0, 0.0}, 50.0, 15.0, 100.0);
    // Starts at y 15, where the slab's depth of 15 from y 0 ends, so the two meet without
    // overlapping.
    KxPut(m_block, {0.0, 15.0, 50.0, 0.0}, 50.0, 50.0, 15.0);
    m_face.AddTexture(kTexture, static_cast<float>(GL_BLEND));
    m_face.SetTexCoordWidth(kTexCoordWidth, kTexture);
    m_face.SetTextureFace(KxTexturedBox::faceY0, kTexture);
    m_face.SetTextureOrientation(kTextureOrientation, kTexture);
    AddTexturedObject(&m_face);
}

void KxP8108::DrawGeometry(int mode) {
    m_face.Draw(mode);
    m_block.Draw(mode);
}

KxProbeLed::KxProbeLed(KxGraphicObject* owner, int drawFlags) : KxSubPart(owner), m_led(this, drawFlags) {
    m_drawFlags = drawFlags;
}
