// The "General" page of the Options sheet: the language and mains network (one line per mains choice
// of each installed language pack), the default folder, the units, the tooltips and, when both are
// installed, whether the catalogue offers the D723 module rather than the D725.
#pragma once

#include "workbench/tools/KxPreferencesSheet.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class KxLanguageDlg : public KxPropertyPage {
public:
    explicit KxLanguageDlg(KxPreferencesSheet& sheet);

    BOOL OnInitDialog() override;
    // The settings into the controls; the line of the current language and mains selected, else the
    // last line.
    void FillControls();
    BOOL OnSetActive() override;
    // The folder must exist, or be made on the user's word.
    BOOL OnKillActive() override;
    void OnOK() override;
    // The folder chooser; its folder replaces the text.
    void OnBrowse();

    QListWidget* GetList() const;
    QLineEdit* GetFolder() const;

private:
    bool ValidateFolder();
    QRadioButton* Radio(int id) const;
    QCheckBox* Check(int id) const;
};
