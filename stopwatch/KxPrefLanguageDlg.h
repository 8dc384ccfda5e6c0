// The Options dialog of the stopwatch: the installed languages, the current one chosen.
#pragma once

#include "framework/app/KxDlg.h"

class QComboBox;

class KxPrefLanguageDlg : public KxDlg {
public:
    explicit KxPrefLanguageDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    // Switches to the chosen language when it is not the current one, then ends the dialog.
    void accept() override;

    // The index of the chosen entry of the application's language list; -1 for none.
    int GetSelection() const { return m_selection; }

private:
    QComboBox* List() const;

    int m_selection = 0;
};
