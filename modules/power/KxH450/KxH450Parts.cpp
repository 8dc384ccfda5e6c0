/*
 * Describes three fixed parts as constant tables of positioned, sized and oriented boxes and
 * cylinders, which each constructor hands to its table-driven base along with the owner and draw
 * flags.
 */
#include "KxH450Parts.h"

#include "framework/graphics/KxCyl.h"

namespace {

using S = KxPrimitiveSpec;
// Leaves the shaft stub open at both ends; it starts at z -4, half a unit inside the housing,
// whose top is at -77.5 + 74 = -3.5.
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr S kHydraulicMotor[] = {
    {S::box, 51, {-35.5, -35.5, -77.5}, {71, 71, 74}, {0, 0, 1}, 0, 0},
    {S::cyl, 48, {0, 0, -4}, {11, 11, 29}, {0, 0, 1}, 0, kNoCaps},
};

// The foot spans both cheeks exactly: -12.5 + 79 = 66.5, the outer face of the cheek at 64 + 2.5.
constexpr S kP8304[] = {
    {S::box, 7, {64, -10, 0}, {2.5, 71, 67.5}, {0, 0, 1}, 0, 0},
    {S::box, 7, {-12.5, -10, 0}, {2.5, 71, 67.5}, {0, 0, 1}, 0, 0},
    {S::box, 7, {-12.5, -10, 0}, {79, 71, 2.5}, {0, 0, 1}, 0, 0},
};

// Strips meet edge to edge in y, so move neighbours together: the last ends at -9.93 + 21.8 =
// 11.87, where the tilted one starts.
constexpr S kP8633[] = {
    {S::box, 6, {110.01, 88.19, 0.01}, {10.2, 2.5, 120}, {-1, 0, 0}, 343.4, 0},
    {S::box, 6, {-10, 88.19, 0.01}, {120, 21.5, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 12.45, 8}, {120, 75.2, 2.5}, {0, 0, 1}, 0, 0},
    {S::box, 6, {-10, 11.86, 0}, {120, 10.2, 2.5}, {0, -0.95, 0.28}, 0, 0},
    {S::box, 6, {-10, -9.93, 0}, {120, 21.8, 2.5}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxHydraulicMotor::KxHydraulicMotor(KxGraphicObject* owner, int drawFlags)
    : KxTablePart(owner, drawFlags, kHydraulicMotor) {}
KxP8304::KxP8304(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8304) {}
KxP8633::KxP8633(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kP8633) {}
