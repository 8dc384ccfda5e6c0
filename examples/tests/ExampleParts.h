// The terminals and parts of the equipment the example benches use, by the numbers the hoses, wires
// and the 3-D view know them by: the terminals from 1, then the sub-parts.
#pragma once

#include "modules/electrical/tests/DeviceParts.h"
#include "platform/types.h"

namespace examples {

// The power unit: return and pressure ports, power switch.
constexpr int kUnitR = 1;
constexpr int kUnitP = 2;
constexpr UINT kUnitSwitch = 4;
constexpr UINT kUnitKnob = 5;

// The cylinders: rod end and cap end ports, the rod; the stroke of both, mm.
constexpr int kRodEnd = 1;
constexpr int kCapEnd = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;

// The lever-operated directional valve: ports and lever.
constexpr int kLeverP = 1;
constexpr int kLeverT = 2;
constexpr int kLeverB = 3;
constexpr int kLeverA = 4;
constexpr UINT kLever = 5;
// Its lever positions: towards the P port's side (P to A), centred, towards the T port's side.
constexpr double kLeverPA = 0.0;
constexpr double kLeverCentre = 1.0;
constexpr double kLeverPB = 2.0;

// The 4-way 3-position solenoid valve: each solenoid's + and - jack, then the ports.
constexpr int kSolenoid1Plus = 1;
constexpr int kSolenoid1Minus = 2;
constexpr int kSolenoid2Plus = 3;
constexpr int kSolenoid2Minus = 4;
constexpr int kThreePosT = 5;
constexpr int kThreePosP = 6;
constexpr int kThreePosA = 7;
constexpr int kThreePosB = 8;
// The 4-way 2-position solenoid valve.
constexpr int kSolenoidPlus = 1;
constexpr int kSolenoidMinus = 2;
constexpr int kTwoPosT = 3;
constexpr int kTwoPosP = 4;
constexpr int kTwoPosA = 5;
constexpr int kTwoPosB = 6;

// The flow control valve: outlet, inlet, knob.
constexpr int kFlowOutlet = 1;
constexpr int kFlowInlet = 2;
constexpr UINT kFlowKnob = 3;
// The check valve.
constexpr int kCheckOutlet = 1;
constexpr int kCheckInlet = 2;
// The sequence valve: sequence, drain and inlet ports, knob.
constexpr int kSequenceS = 1;
constexpr int kSequenceD = 2;
constexpr int kSequenceP = 3;
constexpr UINT kSequenceKnob = 4;
// The 4-port manifold's three side ports.
constexpr int kManifoldPort1 = 1;
constexpr int kManifoldPort2 = 2;
constexpr int kManifoldPort3 = 3;
// The pressure gauge's ports.
constexpr int kGaugePort1 = 1;
constexpr int kGaugePort2 = 2;
constexpr int kGaugePort3 = 3;

// The hydraulic motor: ports, flywheel.
constexpr int kMotorA = 1;
constexpr int kMotorB = 2;
constexpr int kFlywheel = 4;

// The electrical devices' jacks and parts are the electrical tests' own (DeviceParts.h).
using namespace electrical;
// The limit switch assembly: contact B (right) NC and Common, contact A (left) Common and NO.
constexpr int kSwitchBNc = 1;
constexpr int kSwitchBCommon = 2;
constexpr int kSwitchACommon = 4;
constexpr int kSwitchANo = 5;

// The settings the benches ship with, percent: the flow control valves' needles, and the power unit's
// relief knob where a needle meters, turned down to its lowest 200 psi: at the unit's full 700 psi
// the smallest opening the needle's dialog takes would pass all the pump gives.
constexpr int kMotorNeedle = 1;
constexpr int kMeterOutNeedle = 1;
constexpr int kMeteringUnitKnob = 0;
// The sequence valve's knob: 515 psi, below the unit's 700.
constexpr int kSequenceSetting = 50;

} // namespace examples
