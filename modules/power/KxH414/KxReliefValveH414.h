// The knob of the power unit's safety relief valve: a click opens the framework's one-knob setting
// dialog and keeps the valve knobs' record; the unit reads the knob's fraction f at every integration and
// sets the relief pressure to 200 + 700 f psi.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/valves/KxValveKnob.h"

class KxReliefValveH414 : public KxValveKnob {
public:
    // The knob's position when the unit is made: 700 psi.
    static constexpr float initialPercent = 71.428574f;

    KxReliefValveH414(KxGraphicObject* owner, int drawFlags);

    void DrawGeometry(int mode) override;
    void BuildGeometry() override;

private:
    KxCyl m_basePlate;
    KxCyl m_body;
    KxCyl m_cap;
};
