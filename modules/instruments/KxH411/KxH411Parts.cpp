#include "KxH411Parts.h"

#include <GL/gl.h>

namespace {

struct BoxSpec {
    std::array<double, 3> position;
    std::array<double, 3> size;
    std::array<double, 3> direction;
    double angle;
};

constexpr int kLegColor = 6;
constexpr std::array<double, 3> kLegSize{50.0, 50.0, 777.5};
constexpr std::array<double, 3> kUp{0.0, 0.0, 1.0};
constexpr BoxSpec kLegs[KxP8143::legCount] = {
    {{739.0, 546.49, 0.0}, kLegSize, kUp, 0.0},
    {{-19.0, 546.49, 0.0}, kLegSize, kUp, 0.0},
    {{739.0, -19.5, 0.0}, kLegSize, kUp, 0.0},
    {{-19.0, -19.5, 0.0}, kLegSize, kUp, 0.0},
};

constexpr int kSlabColor = 9;
constexpr BoxSpec kSlab{{-10.0, -675.0, 0.0}, {884.0, 784.0, 30.0}, {-1.0, 0.0, 0.0}, 360.0};
// The hole picture lies on the slab's z = 0 face, which the top's turn makes its upper face.
constexpr int kTexture = 0;
constexpr int kTextureOrientation = 2;

void Place(KxBox& box, const BoxSpec& spec) {
    box.SetPositionXYZ(spec.position[0], spec.position[1], spec.position[2]);
    box.SetSizeXYZ(spec.size[0], spec.size[1], spec.size[2]);
    box.SetDirectionXYZ(spec.direction[0], spec.direction[1], spec.direction[2]);
    box.SetAngle(spec.angle);
}

} // namespace

KxP8143::KxP8143(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner) {
    m_drawFlags = drawFlags;
    for (size_t i = 0; i < legCount; ++i) {
        m_legs[i] = std::make_unique<KxBox>(this, drawFlags);
        m_legs[i]->SetColor(kLegColor);
        Place(*m_legs[i], kLegs[i]);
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
    m_slab.SetColor(kSlabColor);
    Place(m_slab, kSlab);
    m_slab.AddTexture(kTexture, static_cast<float>(GL_MODULATE));
    m_slab.SetTextureFace(KxTexturedBox::faceZ0, kTexture);
    m_slab.SetTextureOrientation(kTextureOrientation, kTexture);
    AddTexturedObject(&m_slab);
}

void KxP8150::DrawGeometry(int mode) {
    m_slab.Draw(mode);
}
