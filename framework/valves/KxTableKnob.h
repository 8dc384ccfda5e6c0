// The adjusting knob of a single-setting valve, drawn from a table of primitives, on a knob base
// Base: KxValveKnob (the record most valve knobs share) or the framework's KxSingleAdjustKnob. Row 0
// turns over the valves' knob travel; inverted, its setting is 100 % less the knob control's
// position. The module's subclass turns the fraction into its own setting.
#pragma once

#include "framework/graphics/KxPrimitives.h"
#include "framework/knob/KxGenericAdjustKnobDlg.h"

#include <span>

// The knob control's travel of every valve knob, in degrees: 4.83 turns.
inline constexpr int kValveKnobMinAngle = 30;
inline constexpr int kValveKnobMaxAngle = 1770;

template <class Base> class KxTableKnob : public Base {
public:
    KxTableKnob(KxGraphicObject* owner, int drawFlags, std::span<const KxPrimitiveSpec> specs, bool inverted,
                double initialPercent)
        : Base(owner), m_primitives(this, drawFlags, specs) {
        this->m_drawFlags = drawFlags;
        KxKnobRow& row = *this->m_dialog->GetRow(0);
        row.m_minAngle = kValveKnobMinAngle;
        row.m_maxAngle = kValveKnobMaxAngle;
        row.m_inverted = inverted ? 1 : 0;
        this->m_dialog->SetValue(initialPercent, 0);
        KxTableKnob::BuildGeometry();
    }

    // Back to the knob's own upright frame and its primitives' places.
    void BuildGeometry() override { m_primitives.BuildUpright(*this); }
    void DrawGeometry(int mode) override { m_primitives.Draw(mode); }

    const KxPrimitives& GetPrimitives() const { return m_primitives; }

private:
    KxPrimitives m_primitives;
};
