// The sequence valve's adjusting knob: a click opens its one-knob setting dialog; the valve opens P
// to S above the setting 900 - 770 f psi the knob's fraction f gives. The row is inverted and a new
// knob stands at a fraction of 0, 900 psi. The knob keeps the framework knob's record.
#pragma once

#include "framework/knob/KxSingleAdjustKnob.h"
#include "framework/valves/KxTableKnob.h"

class KxSequenceValve : public KxTableKnob<KxSingleAdjustKnob> {
public:
    static constexpr double initialPercent = 0.0;

    KxSequenceValve(KxGraphicObject* owner, int drawFlags);

    // The pressure setting in psi, 900 at a fraction of 0 down to 130 at 1. Any thread.
    double GetSetting() const;
};
