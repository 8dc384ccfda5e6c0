// The flow control valve's needle knob: a click opens its one-knob setting dialog; the valve reads
// the needle's opening as the knob's fraction. The row is inverted: the opening is 100 % less the
// knob control's position, so turning the knob up closes the needle.
#pragma once

#include "framework/valves/KxTableKnob.h"
#include "framework/valves/KxValveKnob.h"

class KxFlowValve : public KxTableKnob<KxValveKnob> {
public:
    // The opening when the valve is made.
    static constexpr double initialPercent = 20.0;

    KxFlowValve(KxGraphicObject* owner, int drawFlags);
};
