// The setting dialog of a one-knob equipment: the knob, its edit box and, in variable mode, the
// "Variable" box that lets the user type a value instead of keeping the calibrated one.
#pragma once

#include "framework/knob/KxGenericAdjustKnobDlg.h"

#include <string>

class QCheckBox;

// The dialog template and its controls; the strings of the same numbers are their default texts.
constexpr UINT IDD_KX_SINGLE_ADJUST_KNOB = 28671;
constexpr int IDC_KX_KNOB_GROUP = 32767;
constexpr int IDC_KX_KNOB = 57343;
constexpr int IDC_KX_KNOB_EDIT = 57342;
constexpr int IDC_KX_KNOB_VARIABLE = 57340;

class KxSingleAdjustKnobDlg : public KxGenericAdjustKnobDlg {
public:
    // variableMode not 0: the dialog offers the "Variable" box.
    explicit KxSingleAdjustKnobDlg(int variableMode, QWidget* parent = nullptr);

    // which 0: the check box text; 1: the text the edit box shows while the box is clear.
    virtual void SetCaption(int which, const std::string& text);

    void TranslateDialog() override;
    BOOL OnInitDialog() override;
    // The generic record, then the check state (int) and 1.0 when the window exists (else 0.0).
    void SerializePlacement(KxMemoryArchive& archive, bool storing) override;
    // 1 when the variable mode is off, else the check state.
    void GetKnobState(int& state) override;

    void OnVariableClicked();
    // In variable mode: a ticked box enables the edit box and shows the setting, a clear one disables
    // it and shows the fixed text.
    void UpdateVariableState();
    void SetVariableCheck(int value);
    int GetVariableCheck() const { return m_checkState; }
    // The text shortened with "..." to fit the group box.
    std::string FitText(const std::string& text) const;

protected:
    void DoDataExchange() override;

private:
    QCheckBox* CheckBox() const;
    void LayOutOnce();

    int m_variableMode;
    int m_variableLayoutDone = 0;
    int m_fixedLayoutDone = 0;
    int m_checkState = 0;
    std::string m_checkText;
    std::string m_checkDefault;
    std::string m_fixedText;
    std::string m_fixedDefault;
    std::string m_groupTitle;
};
