/*
 * Shapes the meter's own parts: bracket and plate come whole from tables of boxes, while the
 * display is assembled from two cylinders. Drawing the display never loads its picture; that is a
 * separate call made after the bitmap id is set.
 */
#include "KxH456Parts.h"

#include "framework/graphics/KxBitmap.h"

namespace {

constexpr int kPlateColor = 6;

// clang-format off
constexpr KxPrimitiveSpec kBracket[] = {
    {KxPrimitiveSpec::box, kPlateColor, {-5, -3.25, 0}, {25.5, 6.5, 40}, {0, 0, 1}, 0, 0},
};

// Neighbouring boxes share edges: the last ends at y = -10 + 21.8 = 11.8, where the tilted one
// before it starts, so move both together.
constexpr KxPrimitiveSpec kPlate[] = {
    {KxPrimitiveSpec::box, kPlateColor, {120, 88.13, 0.01}, {10.2, 2.5, 140}, {-1, 0, 0}, 343.26, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-20, 88.13, 0.01}, {140, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-20, 12.38, 8}, {140, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-20, 11.8, 0}, {140, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {KxPrimitiveSpec::box, kPlateColor, {-20, -10, 0}, {140, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

constexpr int kTubeColor = 49;
constexpr int kCapColor = 48;

} // namespace

KxP8248::KxP8248(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBracket) {}

KxP8747::KxP8747(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlate) {}

// The cap starts where the tube ends, at z = 105, and reaches 105 + 17 = 122; both follow
// tubeLength.
KxFlowMeter0::KxFlowMeter0(KxGraphicObject* owner, int drawFlags)
    : KxFlowMeter(owner), m_tube(std::make_unique<KxTexturedCyl>(this, drawFlags)),
      m_cap(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    m_tube->SetColor(kTubeColor);
    m_tube->SetPositionXYZ(0.0, 0.0, 0.0);
    m_tube->SetSizeXYZ(30.0, 30.0, tubeLength);
    m_tube->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_tube->AddFlags(KxCyl::noBottomCap);
    m_cap->SetColor(kCapColor);
    m_cap->SetPositionXYZ(0.0, 0.0, tubeLength);
    m_cap->SetSizeXYZ(19.0, 19.0, 17.0);
    m_cap->SetDirectionXYZ(0.0, 0.0, 1.0);
    m_cap->AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
}

void KxFlowMeter0::DrawGeometry(int mode) {
    m_tube->Draw(mode);
    m_cap->Draw(mode);
}

// With id 0 or a picture that fails to load, the tube keeps the texture it had.
void KxFlowMeter0::LoadScaleTexture() {
    KxBitmap bitmap;
    if (m_bitmapId == 0 || !bitmap.LoadBitmap(m_bitmapId)) return;
    m_tube->SetTextureBitmap(bitmap);
}
