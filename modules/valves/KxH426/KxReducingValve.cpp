/*
 * Builds the knob from a table of one box and two cylinders, and turns its position into the
 * pressure the valve holds at R.
 */
#include "KxReducingValve.h"

#include "framework/graphics/KxCyl.h"

namespace {

constexpr double kLowestSetting = 100.0;
constexpr double kSettingRange = 1000.0;
constexpr double kSettingAtTheStop = 100.01;
constexpr int kNoCaps = KxCyl::noTopCap | KxCyl::noBottomCap;

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {KxPrimitiveSpec::box, 11, {-6.25, -53.5, 0}, {63.5, 66.5, 32}, {0, 0, 1}, 0, 0},
    {KxPrimitiveSpec::cyl, 11, {25.5, -53.5, 16}, {25, 25, 39}, {0, -1, 0}, 0, kNoCaps},
    {KxPrimitiveSpec::cyl, 10, {25.5, -92.5, 16}, {38, 38, 23}, {0, -1, 0}, 0, 0},
};
// clang-format on

} // namespace

KxReducingValve::KxReducingValve(KxGraphicObject* owner, int drawFlags)
    : KxTableKnob(owner, drawFlags, kPieces, false, initialPercent) {}

double KxReducingValve::GetPressureSetting() const {
    const double f = GetValue(0);
    // A fraction of 0.05 gives 100 + 1000 * 0.05 = 150 psi; zero or below bypasses the formula, so
    // the stop reads just above 100.
    return f <= 0.0 ? kSettingAtTheStop : kLowestSetting + kSettingRange * f;
}
