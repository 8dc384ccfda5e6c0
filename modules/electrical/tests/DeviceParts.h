// The parts of the electrical devices that the circuits of the tests use, by the numbers the wires
// and the views know them by: the terminals from 1, then the sub-parts.
#pragma once

#include "platform/types.h"

namespace electrical {

// The DC power supply's jacks and switch.
constexpr int kPlus = 1;
constexpr int kMinus = 2;
constexpr UINT kPowerSwitch = 3;
// The pushbutton station's NO contact and its button, its NC contact and its button.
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

} // namespace electrical
