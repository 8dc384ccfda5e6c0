// The pressure reducing valve's adjusting knob: a click opens its one-knob setting dialog; the valve
// reads the pressure 100 + 1000 f psi it holds at R from the knob's fraction f.
#pragma once

#include "framework/valves/KxTableKnob.h"
#include "framework/valves/KxValveKnob.h"

class KxReducingValve : public KxTableKnob<KxValveKnob> {
public:
    // The knob's position when the valve is made: 150 psi.
    static constexpr double initialPercent = 5.0;

    KxReducingValve(KxGraphicObject* owner, int drawFlags);

    // The pressure setting in psi, 100 to 1100 over the knob's travel; at the stop (a fraction of 0)
    // 100.01. Any thread.
    double GetPressureSetting() const;
};
