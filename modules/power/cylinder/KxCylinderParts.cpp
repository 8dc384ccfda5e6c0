/*
 * Describes the cylinders' fixed shapes as constant tables and binds each table to its class by
 * passing it to the base constructor. The classes add no drawing code here, so a shape is changed
 * by editing its rows. The two functions at the end create either body behind the common base
 * type.
 */
#include "KxCylinderParts.h"

#include "framework/graphics/KxCyl.h"

namespace {

using S = KxPrimitiveSpec;
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr S kBodyH447[] = {
    {S::box, 48, {-14.5, -25.25, 0}, {25.5, 50.5, 50.5}, {0, 0, 1}, 0, 0},
    {S::box, 48, {-207, -25.25, 0}, {60, 50.5, 50.5}, {0, 0, 1}, 0, 0},
    {S::cyl, 7, {-207, 0, 25.25}, {44.5, 44.5, 21}, {-1, 0, 0}, 360, KxCyl::noBottomCap},
    {S::cyl, 6, {-14.5, 0, 25.25}, {40.5, 40.5, 132.5}, {-1, 0, 0}, 360, kNoCaps},
};
// Differs from kBodyH447 only in the barrel, 32.5 across instead of 40.5. In both, the barrel runs
// from x = -14.5 over 132.5 to -147, which is where the other head ends (-207 + 60); changing one
// of these numbers alone opens a gap.
constexpr S kBodyH444[] = {
    {S::box, 48, {-14.5, -25.25, 0}, {25.5, 50.5, 50.5}, {0, 0, 1}, 0, 0},
    {S::box, 48, {-207, -25.25, 0}, {60, 50.5, 50.5}, {0, 0, 1}, 0, 0},
    {S::cyl, 7, {-207, 0, 25.25}, {44.5, 44.5, 21}, {-1, 0, 0}, 360, KxCyl::noBottomCap},
    {S::cyl, 6, {-14.5, 0, 25.25}, {32.5, 32.5, 132.5}, {-1, 0, 0}, 360, kNoCaps},
};
// The first cylinder ends at -0.6841 + 35 = 34.3159, where the second starts and covers its
// omitted top cap.
constexpr S kP8493[] = {
    {S::cyl, 4, {0, 0, -0.6841}, {15.5, 15.5, 35}, {0, 0, 1}, 0, KxCyl::noTopCap},
    {S::cyl, 4, {0, 0, 34.3159}, {28.5, 28.5, 14}, {0, 0, 1}, 0, 0},
};
constexpr S kP8486[] = {
    {S::box, 6, {-12.5, 12.38, 8}, {2.5, 75.2, 69}, {0, 0, 1}, 0, 0},
    {S::box, 6, {110, 88.13, 0.01}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {S::box, 6, {-10, 88.13, 0.01}, {120, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 12.38, 8}, {120, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 11.8, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {S::box, 6, {-10, -10, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxCylinderH447::KxCylinderH447(KxGraphicObject* owner, int drawFlags)
    : KxCylinder(owner, drawFlags, kBodyH447) {}

KxCylinderH444::KxCylinderH444(KxGraphicObject* owner, int drawFlags)
    : KxCylinder(owner, drawFlags, kBodyH444) {}

KxP8493::KxP8493(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8493) {}

KxP8486::KxP8486(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8486) {}

// The caller takes ownership of the new body.
KxCylinder* CreateCylinderH447(KxGraphicObject* owner, int drawFlags) {
    return new KxCylinderH447(owner, drawFlags);
}

KxCylinder* CreateCylinderH444(KxGraphicObject* owner, int drawFlags) {
    return new KxCylinderH444(owner, drawFlags);
}
