#include "framework/electrical/KxFrontPanel.h"

#include <GL/gl.h>

namespace {

constexpr int kPictureTexture = 0;
// Loads every image afresh rather than sharing another texture's.
constexpr int kReload = 1;

} // namespace

KxFrontPanel::KxFrontPanel(KxGraphicObject* owner, int drawFlags, const KxPanelSpec& spec)
    : KxGraphicObject(owner), m_boxes(this, drawFlags, spec.boxes), m_face(this, drawFlags) {
    m_drawFlags = drawFlags;
    const KxPrimitiveSpec& face = spec.face;
    m_face.SetColor(face.color);
    m_face.SetPositionXYZ(face.position[0], face.position[1], face.position[2]);
    m_face.SetSizeXYZ(face.size[0], face.size[1], face.size[2]);
    m_face.SetDirectionXYZ(face.direction[0], face.direction[1], face.direction[2]);
    m_face.SetAngle(face.angle);
    m_face.HideFaces(face.capFlags);
    m_face.AddTexture(kPictureTexture, static_cast<float>(GL_BLEND));
    m_face.SetTexCoordWidth(spec.texCoordWidth, kPictureTexture);
    m_face.SetTextureFace(KxTexturedBox::faceZs, kPictureTexture);
    m_face.SetTextureOrientation(spec.orientation, kPictureTexture);
    AddTexturedObject(&m_face);
    // The component's name is not known yet: no panel file beside the module is looked for by it.
    SetTextureName("");
    SetTextureVariant(0);
    SetTextureResource(spec.bitmap, kPictureTexture);
}

void KxFrontPanel::DrawGeometry(int mode) {
    m_boxes.Draw(mode);
    m_face.Draw(mode);
}

void KxFrontPanel::Prepare() {
    PrepareTextures(kReload);
    m_prepared = true;
}
