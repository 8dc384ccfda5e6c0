// The setting dialog of a two-setting knob: two rows side by side, each a knob, its edit box and a
// group box captioned with the row's title.
#pragma once

#include "framework/knob/KxGenericAdjustKnobDlg.h"

// The dialog template and its controls by row; the strings of the group boxes' numbers are their
// default captions.
constexpr UINT IDD_KX_DOUBLE_ADJUST_KNOB = 28670;
constexpr int IDC_KX_KNOB_GROUP_0 = 32766;
constexpr int IDC_KX_KNOB_GROUP_1 = 32765;
constexpr int IDC_KX_KNOB_0 = 57340;
constexpr int IDC_KX_KNOB_1 = 57339;
constexpr int IDC_KX_KNOB_EDIT_0 = 57342;
constexpr int IDC_KX_KNOB_EDIT_1 = 57341;

class KxDoubleAdjustKnobDlg : public KxGenericAdjustKnobDlg {
public:
    static constexpr int rowCount = 2;

    explicit KxDoubleAdjustKnobDlg(QWidget* parent = nullptr);

    // Each row's edit box follows its knob.
    void GetKnobState(int& state) override { state = 1; }
    // The framework's texts, then each group box takes its row's caption and each edit box its
    // row's value.
    void TranslateDialog() override;
    // int32 1, then the generic record; after a load every row's text is rewritten. Another version
    // throws the text "Unknown file format!" before anything else is read.
    void SerializePlacement(KxMemoryArchive& archive, bool storing) override;

protected:
    void DoDataExchange() override;
};
