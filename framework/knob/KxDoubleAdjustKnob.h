// The knob sub-part with a two-setting dialog (KxDoubleAdjustKnobDlg); the module's subclass draws
// it and sets its rows up.
#pragma once

#include "framework/knob/KxDoubleAdjustKnobDlg.h"
#include "framework/knob/KxGenericAdjustKnob.h"

class KxDoubleAdjustKnob : public KxGenericAdjustKnob {
public:
    // The dialog is made without a parent window.
    explicit KxDoubleAdjustKnob(KxGraphicObject* owner);
};
