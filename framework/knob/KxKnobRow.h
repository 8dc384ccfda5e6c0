// One row of a setting dialog: a knob, its edit box and how the row shows its setting. The owning
// equipment or module fills the range, kind, angles, value and string ids after construction.
#pragma once

#include "framework/core/KxCriticalVariable.h"
#include "framework/knob/KxBtn.h"

#include <QLineEdit>
#include <QPointer>

// What a row's edit box shows.
enum KxKnobRowKind : int {
    kKnobPercentRow = 0,  // a percentage of the range, "45%"
    kKnobPressureRow = 1, // a pressure in psi or kPa, as the dialog's units say
};

struct KxKnobRow {
    // Set while the dialog itself moves this row's knob: the edit box's handler does nothing then.
    BYTE m_busy = 0;
    // The setting in percent. The knob's value is copied here on every change, so the calculator's
    // threads read the setting here and never touch the widget.
    KxCriticalVariable<double> m_value{10.0};
    int m_minAngle = 30;
    int m_maxAngle = 330;
    // Display values at 0 % and 100 %.
    double m_min = 0.0;
    double m_max = 100.0;
    // 1: the setting is 100 − the knob's position.
    int m_inverted = 0;
    // KxKnobRowKind; other values show no text.
    int m_kind = kKnobPercentRow;
    // Multiplies the knob's fine step.
    short m_fineStepFactor = 1;
    // The knob control's own Invert property.
    int m_invertProperty = 0;
    int m_tickDegrees = 30;
    // The string that is the knob's tooltip and the default group title.
    int m_titleId = 0;
    // When not 0, the string shown as the group title instead.
    int m_groupTitleId = 0;
    KxBtn m_knob;
    QPointer<QLineEdit> m_edit;
};
