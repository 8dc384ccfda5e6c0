// The properties dialog of a hose: its size and its colour. In mode 1 it edits one hose; in any
// other mode the defaults that new hoses take from the registry.
#pragma once

#include "framework/app/KxDlg.h"
#include "framework/lines/KxColorCombo.h"

class KxH495Hose;
class QComboBox;

class KxH495HoseDlg : public KxDlg {
public:
    // The hose is the one edited in mode 1, and names the colour list in every mode.
    KxH495HoseDlg(int size, int colorIndex, int mode, KxH495Hose* hose, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Mode 1: the hose takes the colour, then the size. Otherwise they become the registry defaults.
    void accept() override;

    QComboBox* GetSizeList() const { return m_sizeList; }
    KxColorCombo& GetColorList() { return m_colorList; }

protected:
    // "KX_TRANSLATE" fills the texts again.
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FillTexts();
    // The size entry to select: the hose's in mode 1, else the registry default (0 when missing).
    int InitialSize() const;
    void WriteDefaults(int color, int size) const;

    // What the hose had when the dialog opened.
    int m_size;
    int m_color;
    int m_mode;
    KxH495Hose* m_hose;
    KxColorCombo m_colorList;
    QComboBox* m_sizeList = nullptr;
};
