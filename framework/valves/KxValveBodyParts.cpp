/*
 * Holds the shapes of the valve pieces as constant tables and binds each table to its class. A row
 * gives the primitive's kind, a number, its position, its size, the direction its third size runs
 * in, an angle and cap flags. The constructors at the end do nothing but pass a table to the base
 * class, which does the building and drawing. A change of shape is therefore a change of table,
 * where neighbouring rows must be kept meeting.
 */
#include "framework/valves/KxValveBodyParts.h"

#include "framework/graphics/KxCyl.h"

namespace {

using S = KxPrimitiveSpec;
constexpr int kNoTop = KxCyl::noTopCap;
constexpr int kNoBottom = KxCyl::noBottomCap;
// The cap flags are bits, so leaving out both ends is the OR of the two.
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr S kP8185[] = {
    {S::box, 11, {-6, -57, 0}, {86.5, 63, 37.5}, {0, 0, 1}, 0, 0},
};

// The cylinder starts at the box's face x = 10.75 and runs 35.5 towards negative x, ending at
// -24.75, which is 14 past the opposite face.
constexpr S kP8220[] = {
    {S::box, 2, {-10.75, -10.75, -10.25}, {21.5, 21.5, 13.25}, {0, 0, 1}, 0, 0},
    {S::cyl, 2, {10.75, 0, -10.25}, {18, 18, 35.5}, {-1, 0, 0}, 360, kNoTop},
};

// Differs from kP8220 in the box height alone: the top lies at z = 0.25 instead of 3.
constexpr S kP8602[] = {
    {S::box, 2, {-10.75, -10.75, -10.25}, {21.5, 21.5, 10.5}, {0, 0, 1}, 0, 0},
    {S::cyl, 2, {10.75, 0, -10.25}, {18, 18, 35.5}, {-1, 0, 0}, 360, kNoTop},
};

// The second cylinder stands on the first at z = 19 and ends at 30. The first keeps its top cap,
// which closes the step from 14.5 to 13.
constexpr S kP8290[] = {
    {S::cyl, 2, {0, 0, 0}, {14.5, 14.5, 19}, {0, 0, 1}, 0, kNoBottom},
    {S::cyl, 2, {0, 0, 19}, {13, 13, 11}, {0, 0, 1}, 0, kNoCaps},
};

// Two low strips, y -10 to 11.8 and 88.13 to 109.63, flank a middle strip raised to z = 8; the two
// tilted boxes bridge the steps. All five span x from -10 to 120.
constexpr S kPlate0[] = {
    {S::box, 6, {120, 88.13, 0.01}, {10.2, 2.5, 130}, {-1, 0, 0}, 343.4, 0},
    {S::box, 6, {-10, 88.13, 0.01}, {130, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 12.38, 8}, {130, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 11.8, 0}, {130, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {S::box, 6, {-10, -10, 0}, {130, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};

// The cylinders continue the lower block on both sides: on the right from 26.25 to 81.25 and on to
// 108.75, on the left from -50.74 to -105.74 and on to -133.24. Moving one row opens a gap at the
// next.
constexpr S kDirectionalValve4[] = {
    {S::box, 11, {-69.24, 0.75, 50}, {19, 29.5, 29.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {25.75, 0.75, 50}, {19, 29.5, 29.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-50.24, -7, 50}, {76, 45, 37}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-50.74, -7.5, 0}, {77, 46, 50}, {0, 0, 1}, 0, 0},
    {S::cyl, 11, {-105.74, 15.5, 24}, {29, 29, 27.5}, {-1, 0, 0}, 270, 0},
    {S::cyl, 11, {108.75, 15.5, 24}, {29, 29, 27.5}, {-1, 0, 0}, 270, 0},
    {S::cyl, 6, {-50.74, 15.5, 24}, {45, 45, 55}, {-1, 0, 0}, 270, 0},
    {S::cyl, 6, {81.25, 15.5, 24}, {45, 45, 55}, {-1, 0, 0}, 270, 0},
};

// The four body boxes repeat those of kDirectionalValve4, so change them in both. The drive is on
// the right side alone: a box from x = 26.25 to 84.75, then a cylinder to 112.25.
constexpr S kDirectionalValve5[] = {
    {S::box, 6, {26.25, -6.75, 1}, {58.5, 44.5, 44.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-69.24, 0.75, 50}, {19, 29.5, 29.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {25.75, 0.75, 50}, {19, 29.5, 29.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-50.24, -7, 50}, {76, 45, 37}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-50.74, -7.5, 0}, {77, 46, 50}, {0, 0, 1}, 0, 0},
    {S::cyl, 11, {112.25, 15.5, 23.25}, {29, 29, 27.5}, {-1, 0, 0}, 270, 0},
};

// The sides end at z = 0, where the top begins, and their outer faces at x = -12.5 and 141.5 are
// flush with its 154 width.
constexpr S kLabelSides[] = {
    {S::box, 11, {140, -17.5, -44.5}, {1.5, 48, 44.5}, {0, 0, 1}, 0, 0},
    {S::box, 11, {-12.5, -17.5, -44.5}, {1.5, 48, 44.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

// The label fills the left 177 columns of its picture, shown the way up it is read from the front.
constexpr KxPanelSpec kLabel{
    kLabelSides, {S::box, 11, {-12.5, -17.5, 0}, {154, 48, 1.5}, {0, 0, 1}, 0, 0}, 0.69140625F, 4};

} // namespace

// The tables have static storage, so they outlive every part built from them.
KxP8185::KxP8185(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8185) {}
KxP8220::KxP8220(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8220) {}
KxP8602::KxP8602(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8602) {}
KxP8290::KxP8290(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8290) {}
KxPlate0::KxPlate0(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kPlate0) {}
KxDirectionalValve4::KxDirectionalValve4(KxGraphicObject* owner, int drawFlags)
    : KxTablePart(owner, drawFlags, kDirectionalValve4) {}
KxDirectionalValve5::KxDirectionalValve5(KxGraphicObject* owner, int drawFlags)
    : KxTablePart(owner, drawFlags, kDirectionalValve5) {}
KxP8318::KxP8318(KxGraphicObject* owner, int drawFlags) : KxFrontPanel(owner, drawFlags, kLabel) {}
