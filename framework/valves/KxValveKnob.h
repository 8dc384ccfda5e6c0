// The adjusting screw of the single-setting valves (relief, flow control, reducing): a one-knob
// setting dialog and the record these knobs share in the equipment stream. Each valve's knob draws
// itself and turns the fraction into its own setting.
#pragma once

#include "framework/knob/KxSingleAdjustKnob.h"

class KxValveKnob : public KxSingleAdjustKnob {
public:
    // The dialog's row 0 is a plain percent row.
    explicit KxValveKnob(KxGraphicObject* owner);

    // Storing: int32 2, then the framework knob's record. Loading takes version 2 and the older
    // version 1 (a percent, a shown flag and, when shown, the dialog's window placement); another
    // version throws the text "Unknown file format!".
    void Serialize(pf::Archive& archive) override;

private:
    void LoadOlderRecord(pf::Archive& archive);
};
