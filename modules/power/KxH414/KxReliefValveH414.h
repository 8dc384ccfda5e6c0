// The knob of the power unit's safety relief valve: a click opens the framework's one-knob setting
// dialog; the unit reads the knob's fraction f at every integration and sets the relief pressure to
// 200 + 700 f psi.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/knob/KxSingleAdjustKnob.h"

class KxReliefValveH414 : public KxSingleAdjustKnob {
public:
    // The knob's position when the unit is made: 700 psi.
    static constexpr float initialPercent = 71.428574f;

    KxReliefValveH414(KxGraphicObject* owner, int drawFlags);

    // Version 2: the framework knob's record. Version 1, an older form, is read too: the setting in
    // percent, then whether the dialog was open and, if it was, its window placement.
    void Serialize(pf::Archive& archive) override;
    void DrawGeometry(int mode) override;
    void BuildGeometry() override;

private:
    void LoadOlderRecord(pf::Archive& archive);

    KxCyl m_basePlate;
    KxCyl m_body;
    KxCyl m_cap;
};
