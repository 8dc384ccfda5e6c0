// The "Graphic Details" page of the Options sheet: light source, smoothness, walls, floor and 3-D
// refresh rate, fast mouse-controlled actions and hardware acceleration, with three presets. Accepted,
// the values reach the views of the active document at once, the refresh rate the calculator, and
// hardware acceleration the next start.
#pragma once

#include "workbench/tools/KxPreferencesSheet.h"

class QComboBox;

class KxGraphicDetailDlg : public KxPropertyPage {
public:
    // The lists of the page, in the order of their settings.
    enum List { lightSource, smoothness, walls, floorList, refreshRate, listCount };
    enum Preset { presetLow, presetMedium, presetHigh };

    explicit KxGraphicDetailDlg(KxPreferencesSheet& sheet);

    BOOL OnInitDialog() override;
    // The settings of QuorApp into the page.
    void LoadSettings();
    BOOL OnSetActive() override;
    // The page translated and its lists filled again with the page's values selected.
    void FillLists();
    // Light source, smoothness, walls and floor as the preset gives them.
    void ApplyPreset(Preset preset);
    void OnOK() override;

    QComboBox* GetList(List list) const;
    int GetValue(List list) const { return m_values[list]; }

private:
    void ApplyToViews();

    int m_values[listCount] = {1, 1, 2, 2, 1};
    BOOL m_fastMove = FALSE;
    BOOL m_hardware = TRUE;
};
