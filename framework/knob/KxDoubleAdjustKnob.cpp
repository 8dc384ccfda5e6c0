/*
 * Installs the dialog that the inherited calls reach through m_dialog.
 */
#include "framework/knob/KxDoubleAdjustKnob.h"

KxDoubleAdjustKnob::KxDoubleAdjustKnob(KxGraphicObject* owner) : KxGenericAdjustKnob(owner) {
    m_dialog = std::make_unique<KxDoubleAdjustKnobDlg>();
}
