/*
 * Shapes the load device's parts from fixed dimensions and slides those the rod pushes. The
 * blocks, tie rods and plate hand a table of primitives to KxTablePart, while the coupling and the
 * scale own their solids and draw them themselves. The device passes the rod position to the
 * coupling before drawing, and the coupling shifts its solids by the change since the last value.
 */
#include "KxH486Parts.h"

#include <GL/gl.h>

namespace {

struct CylSpec {
    int color;
    double z;
    double diameter;
    double length;
};

constexpr CylSpec kCollar{4, 32.0, 49.5, 10.0};
constexpr CylSpec kShaft{4, 0.0, 25.5, 32.0};
// 0.1 wider than the collar it sits in, so it shows as a band instead of coinciding with the
// collar's surface.
constexpr CylSpec kDisc{53, 36.5, 49.6, 1.0};

void Build(KxCyl& cyl, const CylSpec& spec) {
    cyl.SetColor(spec.color);
    cyl.SetPositionXYZ(0.0, 0.0, spec.z);
    cyl.SetSizeXYZ(spec.diameter, spec.diameter, spec.length);
    cyl.SetDirectionXYZ(0.0, 0.0, 1.0);
    cyl.SetAngle(0.0);
    cyl.AddFlags(KxCyl::noTopCap);
}

// The scale's slab, and how its picture lies on the slab's z = 0 face: the left part of the picture,
// as wide as the slab is long, turned by orientation 1.
constexpr int kSlabColor = 49;
constexpr float kScaleTexCoordWidth = 0.787401556968689f;
constexpr int kScaleOrientation = 1;

using S = KxPrimitiveSpec;
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr S kBlock[] = {
    {S::box, 48, {-31.75, -38.2, 0}, {63.5, 76.2, 25.4}, {0, 0, 1}, 0, 0},
};

// The length fills the gap between the blocks: the device lays the rods from x = -32 to 109,
// against block faces at -32.01 and 109, so the open ends are covered.
constexpr S kTieRod[] = {
    {S::cyl, 4, {0, 0, 0}, {9.5, 9.5, 141}, {0, 0, 1}, 0, kNoCaps},
};

// Two flat strips at the edges and a middle panel raised to z = 8, from y = 12.38 to 87.58, joined
// by two steep strips.
constexpr S kP8705[] = {
    {S::box, 6, {109.99, 88.15, 0.03}, {120, 10.2, 2.5}, {0, 0.95, 0.28}, 180, 0},
    {S::box, 6, {-10, -10, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {S::box, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 88.13, 0.01}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxP8262::KxP8262(KxGraphicObject* owner, int drawFlags)
    : KxTerminalMec(owner), m_collar(this, drawFlags), m_shaft(this, drawFlags), m_disc(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxP8262::BuildGeometry();
}

// These places belong to rod position 0, the value m_rodPosition starts with and SetValue counts
// its shifts from.
void KxP8262::BuildGeometry() {
    Build(m_collar, kCollar);
    Build(m_shaft, kShaft);
    Build(m_disc, kDisc);
}

void KxP8262::DrawGeometry(int mode) {
    m_collar.Draw(mode);
    m_shaft.Draw(mode);
    m_disc.Draw(mode);
}

KxPoint3D KxP8262::GetLinkPosition() const {
    return GetPosition().Plus(KxPoint3D(0.0, 0.0, linkReach, 0.0));
}

// Built from the terminal's own frame, so the link point stays put while the parts slide.
KxPoint3D KxP8262::GetWorldLinkPosition() const {
    return LocalToWorld(KxPoint3D(0.0, 0.0, linkReach, 1.0));
}

KxPoint3D KxP8262::GetLinkDirection() const {
    return GetDirection().Negated();
}

KxPoint3D KxP8262::GetWorldLinkDirection() const {
    return GetWorldDirection().Negated();
}

double KxP8262::GetValue(int quantity) const {
    return quantity == kxRodPositionValue ? m_rodPosition.load() : KxTerminalMec::GetValue(quantity);
}

// The exchange returns the previous position, so only the difference moves the parts: going from 0
// to 30 takes the collar from z = 32 to 2, and 20 after that brings it back to 12.
void KxP8262::SetValue(int quantity, double value) {
    if (quantity != kxRodPositionValue) {
        KxTerminalMec::SetValue(quantity, value);
        return;
    }
    // The rod pushes the parts against their own axes, into the device.
    const double travel = value - m_rodPosition.exchange(value);
    for (KxCyl* part : {&m_collar, &m_shaft, &m_disc})
        part->SetPosition(part->GetPosition().Minus(part->GetDirection().Scaled(travel)));
}

KxRuler0::KxRuler0(KxGraphicObject* owner, int drawFlags) : KxGraphicObject(owner), m_slab(this, drawFlags) {
    m_drawFlags = drawFlags;
    m_slab.SetColor(kSlabColor);
    // Half the length of 127, which centres the slab on the part's origin.
    m_slab.SetPositionXYZ(-63.5, 0.0, 0.0);
    m_slab.SetSizeXYZ(27.0, 127.0, 1.0);
    m_slab.SetDirectionXYZ(0.0, -0.997564, 0.0697565);
    m_slab.SetAngle(270.0);
    m_slab.AddTexture(kScaleTexture, static_cast<float>(GL_MODULATE));
    m_slab.SetTexCoordWidth(kScaleTexCoordWidth, kScaleTexture);
    m_slab.SetTextureFace(KxTexturedBox::faceZ0, kScaleTexture);
    m_slab.SetTextureOrientation(kScaleOrientation, kScaleTexture);
    AddTexturedObject(&m_slab);
}

void KxRuler0::DrawGeometry(int mode) {
    m_slab.Draw(mode);
}

KxP8255::KxP8255(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}
KxP8712::KxP8712(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}
KxP8276::KxP8276(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kTieRod) {}
KxP8705::KxP8705(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8705) {}
