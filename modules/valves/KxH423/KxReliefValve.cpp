/*
 * Draws the adjusting screw as a box and two cylinders and turns the knob's fraction into the
 * pressure setting.
 */
#include "KxReliefValve.h"

#include "framework/graphics/KxCyl.h"

namespace {

constexpr double kLowestSetting = 50.0;
constexpr double kSettingRange = 900.0;
// The middle cylinder's ends are covered: it runs from the box's top at 28.5 to the wider cylinder
// at 84.5.
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 11, {-38.5, -5.5, 0}, {44.5, 76.5, 28.5}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 4, {-16.25, 47, 28.5}, {25, 25, 56}, {0, 0, 1}, 0, kNoCaps},
    {KxPrimitiveSpec::cyl, 10, {-16.25, 47, 84.5}, {37, 37, 11}, {0, 0, 1}, 0, 0},
};
// clang-format on

} // namespace

KxReliefValve::KxReliefValve(KxGraphicObject* owner, int drawFlags)
    : KxTableKnob(owner, drawFlags, kPieces, false, initialPercent) {}

// Linear in the fraction: 5 % gives 50 + 900 * 0.05 = 95 psi.
double KxReliefValve::GetSetting() const {
    return kLowestSetting + kSettingRange * GetValue(0);
}
