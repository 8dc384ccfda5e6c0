#include "KxVoltProbeParts.h"

#include <GL/gl.h>

namespace {

constexpr int kBodyColor = 11;
constexpr int kTexture = 0;
constexpr float kTexCoordWidth = 0.1f;
constexpr int kTextureOrientation = 4;

void Place(KxBox& box, double x, double y, double z, double sx, double sy, double sz) {
    box.SetColor(kBodyColor);
    box.SetPositionXYZ(x, y, z);
    box.SetSizeXYZ(sx, sy, sz);
    box.SetDirectionXYZ(0.0, 0.0, 1.0);
    box.SetAngle(0.0);
}

} // namespace

KxP8108::KxP8108(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_face(this, drawFlags), m_block(this, drawFlags) {
    m_drawFlags = drawFlags;
    Place(m_face, 0.0, 0.0, 0.0, 50.0, 15.0, 100.0);
    Place(m_block, 0.0, 15.0, 50.0, 50.0, 50.0, 15.0);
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
