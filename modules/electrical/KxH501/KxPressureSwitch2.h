// The pressure switch's double knob: the adjusting head on the switch's side, whose two settings,
// "Actuation P." (row 0, shown as a pressure) and "Differential" (row 1, a percentage), are set in
// its two-knob dialog. The switch reads both as fractions.
#pragma once

#include "framework/graphics/KxPrimitives.h"
#include "framework/knob/KxDoubleAdjustKnob.h"

class KxPressureSwitch2 : public KxDoubleAdjustKnob {
public:
    KxPressureSwitch2(KxGraphicObject* owner, int drawFlags);

    // Back to the knob's own upright frame and its primitives' places.
    void BuildGeometry() override { m_primitives.BuildUpright(*this); }
    void DrawGeometry(int mode) override { m_primitives.Draw(mode); }

private:
    KxPrimitives m_primitives;
};
