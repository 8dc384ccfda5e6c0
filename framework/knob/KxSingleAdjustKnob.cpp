/*
 * Gives the generic knob part a one-knob dialog and hands caption changes on to that dialog.
 */
#include "framework/knob/KxSingleAdjustKnob.h"

KxSingleAdjustKnob::KxSingleAdjustKnob(KxGraphicObject* owner, int variableMode)
    : KxGenericAdjustKnob(owner) {
    m_dialog = std::make_unique<KxSingleAdjustKnobDlg>(variableMode);
}

void KxSingleAdjustKnob::SetCaption(int which, const std::string& text) {
    GetSingleDialog()->SetCaption(which, text);
}
