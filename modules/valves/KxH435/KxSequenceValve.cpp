/*
 * Hands its base class five solids, a box and four cylinders, as the knob's shape, and turns the
 * knob's fraction into the valve's opening pressure.
 */
#include "KxSequenceValve.h"

namespace {

constexpr double kHighestSetting = 900.0;
constexpr double kSettingRange = 770.0;

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 11, {-6.25, -53.5, 0}, {63.5, 66.5, 32}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {25.5, -99, 16}, {38, 38, 16.5}, {0, -1, 0}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {25.5, -92, 16}, {22, 22, 7}, {0, -1, 0}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {25.5, -63, 16}, {25, 25, 29}, {0, -1, 0}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {25.5, -53.5, 16}, {29.5, 29.5, 9.5}, {0, -1, 0}, 0, 0},
};
// clang-format on

} // namespace

KxSequenceValve::KxSequenceValve(KxGraphicObject* owner, int drawFlags)
    : KxTableKnob(owner, drawFlags, kPieces, true, initialPercent) {}

double KxSequenceValve::GetSetting() const {
    // The setting falls as the fraction rises: 0.5 gives 900 - 385 = 515.
    return kHighestSetting - kSettingRange * GetValue(0);
}
