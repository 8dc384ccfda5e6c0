// The pressure-compensated flow control valve's adjusting knob: a click opens its one-knob setting
// dialog; the valve reads the throttle's opening as the knob's fraction. The row is inverted (the
// opening is 100 % less the knob control's position) and a new valve stands closed. The knob keeps
// the framework knob's record.
#pragma once

#include "framework/knob/KxSingleAdjustKnob.h"
#include "framework/valves/KxTableKnob.h"

class KxFlowValveHyd2 : public KxTableKnob<KxSingleAdjustKnob> {
public:
    static constexpr double initialPercent = 0.0;

    KxFlowValveHyd2(KxGraphicObject* owner, int drawFlags);
};
