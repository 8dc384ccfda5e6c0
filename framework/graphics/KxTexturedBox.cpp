/*
 * Draws the box in two passes over one face table. Textures go first, each on the face whose code
 * it carries; the visible faces that no texture claimed then follow in plain material. With
 * textures disabled, or in modes 1 and 4, the first pass is skipped and the visible faces are all
 * plain.
 */
#include "framework/graphics/KxTexturedBox.h"

#include "platform/exceptions.h"

#include <GL/gl.h>

#include <iterator>

namespace {

// Ties a texture's face code to the box's face bit, which selects visibility and normal. The
// corners are the a, b, c, d of the textured quad, so reordering a row can turn the image or
// reverse the winding that culling relies on.
struct TexturedFace {
    int code;
    KxBox::Face face;
    std::array<KxBox::Corner, 4> corners;
};

// In the order plain faces are drawn. Texture codes 1 and 2 are the z = 0 and z = size faces, the
// other way round from the box's own face bits.
constexpr TexturedFace kTexturedFaces[] = {
    {KxTexturedBox::faceZ0, KxBox::zBottom, {KxBox::H, KxBox::G, KxBox::C, KxBox::D}},
    {KxTexturedBox::faceZs, KxBox::zTop, {KxBox::A, KxBox::E, KxBox::F, KxBox::B}},
    {KxTexturedBox::faceXs, KxBox::xFar, {KxBox::F, KxBox::H, KxBox::D, KxBox::B}},
    {KxTexturedBox::faceYs, KxBox::yFar, {KxBox::B, KxBox::D, KxBox::C, KxBox::A}},
    {KxTexturedBox::faceX0, KxBox::xNear, {KxBox::A, KxBox::C, KxBox::G, KxBox::E}},
    {KxTexturedBox::faceY0, KxBox::yNear, {KxBox::E, KxBox::G, KxBox::H, KxBox::F}},
};

bool DrawsTextures(int mode) {
    return mode != 1 && mode != 4;
}

} // namespace

KxTexturedBox::KxTexturedBox(KxGraphicObject* owner, int drawFlags) : KxBox(owner, drawFlags) {
    m_enabled = true;
}

void KxTexturedBox::DrawGeometry(int mode) {
    m_color.Apply();
    constexpr size_t kFaceCount = std::size(kTexturedFaces);
    std::array<bool, kFaceCount> handled{};
    if (m_enabled && DrawsTextures(mode)) {
        for (int index = 0; index < GetTextureCount(); ++index) {
            const int code = m_textures[static_cast<size_t>(index)].GetFace();
            for (size_t f = 0; f < kFaceCount; ++f) {
                const TexturedFace& face = kTexturedFaces[f];
                // Codes match whole, not as bit masks: 4 picks xFar, while 12 or a texture's
                // default 0 matches no row and claims no face.
                if (face.code != code) continue;
                handled[f] = true;
                if (m_visibleFaces & face.face)
                    DrawTexturedFace(index, GetFaceNormal(face.face), face.corners);
            }
        }
    }
    for (size_t f = 0; f < kFaceCount; ++f)
        if ((m_visibleFaces & kTexturedFaces[f].face) && !handled[f])
            DrawFace(GetFaceNormal(kTexturedFaces[f].face), kTexturedFaces[f].corners);
}

void KxTexturedBox::DrawFace(const Triple& normal, const FaceCorners& corners) const {
    if (!m_cullFaces) glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    EmitFace(normal, corners);
    glEnd();
    if (!m_cullFaces) glEnable(GL_CULL_FACE);
}

void KxTexturedBox::DrawTexturedFace(int index, const Triple& normal, const FaceCorners& corners) {
    const KxTexture& texture = GetTexture(index);
    texture.DrawQuad(normal.data(), m_corners[corners[0]].data(), m_corners[corners[1]].data(),
                     m_corners[corners[2]].data(), m_corners[corners[3]].data());
    if (m_cullFaces) return;
    // The back of a textured face of a two-sided box shows the plain material.
    GLint cullFaceMode = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode);
    // Keeps DrawFace from switching culling off, which would draw the plain front as well. The
    // flag was false to get past the early return, so false is what is put back.
    m_cullFaces = true;
    glCullFace(GL_FRONT);
    DrawFace(normal, corners);
    glCullFace(static_cast<GLenum>(cullFaceMode));
    m_cullFaces = false;
}
