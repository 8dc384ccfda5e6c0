// The terminals and parts of the equipment that tests of every folder wire up and pick, by the
// numbers the hoses, wires and the 3-D view know them by: the terminals from 1, then the sub-parts.
// Settings a test chooses stay with its own tests.
#pragma once

#include "platform/types.h"

namespace hydraulic {

// The power unit: return and pressure ports, its attachment, power switch and relief knob.
constexpr int kUnitReturnPort = 1;
constexpr int kUnitPressurePort = 2;
constexpr int kUnitAttachment = 3;
constexpr int kUnitSwitch = 4;
constexpr int kUnitKnob = 5;

// The cylinders: rod end and cap end ports, the rod; the stroke of both, mm.
constexpr int kRodEndPort = 1;
constexpr int kCapEndPort = 2;
constexpr int kRod = 3;
constexpr double kStroke = 101.6;

// The lever-operated directional valve: ports and lever.
constexpr int kLeverP = 1;
constexpr int kLeverT = 2;
constexpr int kLeverB = 3;
constexpr int kLeverA = 4;
constexpr UINT kLever = 5;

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
// The relief valve: pressure and tank ports, screw.
constexpr int kReliefP = 2;
constexpr int kReliefT = 3;
constexpr UINT kReliefScrew = 4;
// The sequence valve: sequence, drain and inlet ports, knob.
constexpr int kSequenceS = 1;
constexpr int kSequenceD = 2;
constexpr int kSequenceP = 3;
constexpr UINT kSequenceKnob = 4;
// The 4-port manifold's three side ports.
constexpr int kManifoldPort1 = 1;
constexpr int kManifoldPort2 = 2;
constexpr int kManifoldPort3 = 3;
// The pressure gauge's ports; the first two are the in-line ones.
constexpr int kGaugePort1 = 1;
constexpr int kGaugePort2 = 2;
constexpr int kGaugePort3 = 3;

// The hydraulic motor: ports, flywheel.
constexpr int kMotorA = 1;
constexpr int kMotorB = 2;
constexpr int kFlywheel = 4;

} // namespace hydraulic

namespace electrical {

// The DC power supply's jacks and switch.
constexpr int kPlus = 1;
constexpr int kMinus = 2;
constexpr UINT kPowerSwitch = 3;
// The pushbutton station's NO and NC contacts and their buttons.
constexpr int kNoA = 2;
constexpr int kNoB = 4;
constexpr UINT kNoButton = 5;
constexpr int kNcA = 1;
constexpr int kNcB = 3;
constexpr UINT kNcButton = 6;
// The relay's coil and contacts.
constexpr int kCoilPlus = 3;
constexpr int kCoilMinus = 6;
constexpr int kCommon1 = 1;
constexpr int kNc1 = 5;
constexpr int kNo1 = 7;
constexpr int kNo2 = 8;
constexpr int kCommon2 = 2;
constexpr int kNc2 = 4;
constexpr int kCommon3 = 9;
constexpr int kNo3 = 11;
// The pilot-lamp station's lamps in its state record, and the jacks that feed them.
constexpr int kLowerLamp = 0;
constexpr int kUpperLamp = 1;
constexpr int kUpperA = 1;
constexpr int kUpperB = 2;
constexpr int kLowerA = 3;
constexpr int kLowerB = 4;

// The time-delay relay/counter's supply, inputs, first contact set and display.
constexpr int kTimerMinus = 1;
constexpr int kTimerPlus = 2;
constexpr int kTimerReset = 3;
constexpr int kTimerCommon = 4;
constexpr int kTimerNc = 5;
constexpr int kTimerNo = 7;
constexpr int kTimerControl = 9;
constexpr UINT kTimerDisplay = 11;

// The limit switch assembly: contact B (right) NC and Common, contact A (left) Common and NO.
constexpr int kSwitchBNc = 1;
constexpr int kSwitchBCommon = 2;
constexpr int kSwitchACommon = 4;
constexpr int kSwitchANo = 5;

} // namespace electrical
