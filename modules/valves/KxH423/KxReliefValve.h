// The relief valve's adjusting screw: a click opens its one-knob setting dialog; the valve reads
// the setting 50 + 900 f psi from the knob's fraction f.
#pragma once

#include "framework/valves/KxTableKnob.h"
#include "framework/valves/KxValveKnob.h"

class KxReliefValve : public KxTableKnob<KxValveKnob> {
public:
    // The knob's position when the valve is made: 95 psi.
    static constexpr double initialPercent = 5.0;

    KxReliefValve(KxGraphicObject* owner, int drawFlags);

    // The pressure setting in psi, 50 to 950 over the knob's travel. Any thread.
    double GetSetting() const;
};
