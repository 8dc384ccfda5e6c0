// The knob sub-part with a one-knob setting dialog, optionally in variable mode.
#pragma once

#include "framework/knob/KxGenericAdjustKnob.h"
#include "framework/knob/KxSingleAdjustKnobDlg.h"

class KxSingleAdjustKnob : public KxGenericAdjustKnob {
public:
    // The dialog is made without a parent window; variableMode not 0 offers the "Variable" box.
    explicit KxSingleAdjustKnob(KxGraphicObject* owner, int variableMode = 0);

    // which 0: the "Variable" box's text; 1: the text shown while the box is clear.
    void SetCaption(int which, const std::string& text) override;

    KxSingleAdjustKnobDlg* GetSingleDialog() const {
        return static_cast<KxSingleAdjustKnobDlg*>(m_dialog.get());
    }
};
