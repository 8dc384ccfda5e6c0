// The standard toolbar of the main frame (control-bar id 128): the file, edit and mode buttons of
// toolbar resource 128, the nine mode buttons one check group, and the colour tool: a colour button
// in place of button 32895 whose colour the "Set Color" mode of the 3-D views gives the components
// clicked. The colour tool's colour is kept per user as a palette index under
// "Software\Quandrel\Quor\Color Tool".
#pragma once

#include "workbench/frames/KxToolBar.h"

class KxColorCtrl;

class QuorToolBar : public KxToolBar {
public:
    static constexpr char kColorToolKey[] = "Software\\Quandrel\\Quor\\Color Tool";

    explicit QuorToolBar(QMainWindow* frame);

    // Loads the buttons, titles the bar with string 10006 and puts the colour tool in place with the
    // stored colour. False when the resource or its colour placeholder is missing.
    bool CreateBar();
    KxColorCtrl* GetColorTool() const { return m_colorTool; }

private:
    // A colour picked in the colour tool is stored as its palette index.
    void OnColorChosen(COLORREF colour);

    KxColorCtrl* m_colorTool = nullptr;
};
