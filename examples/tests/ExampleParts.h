// The equipment's terminals and parts for the example benches (the tests' shared numbers), and the
// settings the benches ship with.
#pragma once

#include "testsupport/EquipmentParts.h"

namespace examples {

using namespace hydraulic;
using namespace electrical;

// The lever valve's positions: towards the P port's side (P to A), centred, towards the T port's side.
constexpr double kLeverPA = 0.0;
constexpr double kLeverCentre = 1.0;
constexpr double kLeverPB = 2.0;

// The settings the benches ship with, percent: the flow control valves' needles, and the power unit's
// relief knob where a needle meters, turned down to its lowest 200 psi: at the unit's full 700 psi
// the smallest opening the needle's dialog takes would pass all the pump gives.
constexpr int kMotorNeedle = 1;
constexpr int kMeterOutNeedle = 1;
constexpr int kMeteringUnitKnob = 0;
// The sequence valve's knob: 515 psi, below the unit's 700.
constexpr int kSequenceSetting = 50;

} // namespace examples
