// The wire's colour dialog. In mode 1 it edits one wire; in any other mode the default colour that
// new wires take from the registry.
#pragma once

#include "framework/app/KxDlg.h"
#include "framework/lines/KxColorCombo.h"

class KxWireMini;

class KxWirePropertiesDlg : public KxDlg {
public:
    // The wire is the one edited in mode 1, and names the colour list in every mode.
    KxWirePropertiesDlg(int colorIndex, int mode, KxWireMini* wire, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Mode 1: the wire takes the colour. Otherwise it becomes the registry default.
    void accept() override;

    KxColorCombo& GetColorList() { return m_colorList; }

protected:
    // "KX_TRANSLATE" sets the title again.
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetTitle();

    KxColorCombo m_colorList;
    // The wire's colour when the dialog opened.
    int m_color;
    int m_mode;
    KxWireMini* m_wire;
};
