#include "KxCylinderParts.h"

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"

namespace {

using Kind = KxPrimitiveSpec::Kind;
constexpr Kind kBox = KxPrimitiveSpec::box;
constexpr Kind kCyl = KxPrimitiveSpec::cylinder;
constexpr KxPrimitiveSpec::Triple kUp{0.0, 0.0, 1.0};
constexpr KxPrimitiveSpec::Triple kBackwards{-1.0, 0.0, 0.0};
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kBodyH447[] = {
    {kBox, 48, {-14.5, -25.25, 0}, {25.5, 50.5, 50.5}},
    {kBox, 48, {-207, -25.25, 0}, {60, 50.5, 50.5}},
    {kCyl, 7, {-207, 0, 25.25}, {44.5, 44.5, 21}, kBackwards, 360, KxCyl::noBottomCap},
    {kCyl, 6, {-14.5, 0, 25.25}, {40.5, 40.5, 132.5}, kBackwards, 360, kNoCaps},
};
constexpr KxPrimitiveSpec kBodyH444[] = {
    {kBox, 48, {-14.5, -25.25, 0}, {25.5, 50.5, 50.5}},
    {kBox, 48, {-207, -25.25, 0}, {60, 50.5, 50.5}},
    {kCyl, 7, {-207, 0, 25.25}, {44.5, 44.5, 21}, kBackwards, 360, KxCyl::noBottomCap},
    {kCyl, 6, {-14.5, 0, 25.25}, {32.5, 32.5, 132.5}, kBackwards, 360, kNoCaps},
};
constexpr KxPrimitiveSpec kP8493[] = {
    {kCyl, 4, {0, 0, -0.6841}, {15.5, 15.5, 35}, kUp, 0, KxCyl::noTopCap},
    {kCyl, 4, {0, 0, 34.3159}, {28.5, 28.5, 14}},
};
constexpr KxPrimitiveSpec kP8486[] = {
    {kBox, 6, {-12.5, 12.38, 8}, {2.5, 75.2, 69}},
    {kBox, 6, {110, 88.13, 0.01}, {10.2, 2.5, 120}, kBackwards, 343.4},
    {kBox, 6, {-10, 88.13, 0.01}, {120, 21.5, 2.5}},
    {kBox, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}},
    {kBox, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}},
    {kBox, 6, {-10, -10, 0}, {120, 21.8, 2.5}},
};
// clang-format on

std::unique_ptr<KxGraphicObject> MakePrimitive(KxGraphicObject* owner, int drawFlags,
                                               const KxPrimitiveSpec& spec) {
    std::unique_ptr<KxGraphicObject> primitive;
    if (spec.kind == kBox) {
        primitive = std::make_unique<KxBox>(owner, drawFlags);
    } else {
        auto cyl = std::make_unique<KxCyl>(owner, drawFlags);
        cyl->AddFlags(spec.flags);
        primitive = std::move(cyl);
    }
    primitive->SetDrawFlags(drawFlags);
    primitive->SetColor(spec.color);
    primitive->SetPositionXYZ(spec.position[0], spec.position[1], spec.position[2]);
    primitive->SetSizeXYZ(spec.size[0], spec.size[1], spec.size[2]);
    primitive->SetDirectionXYZ(spec.direction[0], spec.direction[1], spec.direction[2]);
    primitive->SetAngle(spec.angle);
    return primitive;
}

} // namespace

KxPrimitiveSet::KxPrimitiveSet(KxGraphicObject* owner, int drawFlags,
                               std::span<const KxPrimitiveSpec> specs) {
    for (const KxPrimitiveSpec& spec : specs)
        m_primitives.push_back(MakePrimitive(owner, drawFlags, spec));
}

void KxPrimitiveSet::Draw(int mode) const {
    for (const auto& primitive : m_primitives)
        primitive->Draw(mode);
}

KxCylinder::KxCylinder(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs)
    : KxGraphicObject(owner), m_parts(this, drawFlags, specs) {
    m_drawFlags = drawFlags;
}

KxCylinderH447::KxCylinderH447(KxGraphicObject* owner, int drawFlags)
    : KxCylinder(owner, drawFlags, kBodyH447) {}

KxCylinderH444::KxCylinderH444(KxGraphicObject* owner, int drawFlags)
    : KxCylinder(owner, drawFlags, kBodyH444) {}

KxP8493::KxP8493(KxGraphicObject* owner, int drawFlags)
    : KxGraphicObject(owner), m_parts(this, drawFlags, kP8493) {
    m_drawFlags = drawFlags;
}

KxP8486::KxP8486(KxGraphicObject* owner, int drawFlags) : KxPlate(owner), m_parts(this, drawFlags, kP8486) {
    m_drawFlags = drawFlags;
}

KxCylinder* CreateCylinderH447(KxGraphicObject* owner, int drawFlags) {
    return new KxCylinderH447(owner, drawFlags);
}

KxCylinder* CreateCylinderH444(KxGraphicObject* owner, int drawFlags) {
    return new KxCylinderH444(owner, drawFlags);
}
