// The pressure switch's double knob: the adjusting head on the switch's side, whose two settings,
// "Actuation P." (row 0, shown as a pressure) and "Differential" (row 1, a percentage), are set in
// its two-knob dialog. The switch reads both as fractions.
#pragma once

#include "framework/graphics/KxPrimitives.h"
#include "framework/knob/KxDoubleAdjustKnob.h"

class KxPressureSwitch2 : public KxDoubleAdjustKnob {
public:
    // The values the actuation row shows at 0 % and 100 %, psi.
    static constexpr double actuationShownMin = 25.0;
    static constexpr double actuationShownMax = 500.73;

    KxPressureSwitch2(KxGraphicObject* owner, int drawFlags);

    // Back to the knob's own upright frame and its primitives' places.
    void BuildGeometry() override { m_primitives.BuildUpright(*this); }
    void DrawGeometry(int mode) override { m_primitives.Draw(mode); }

private:
    KxPrimitives m_primitives;
};
