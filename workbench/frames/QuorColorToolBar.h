// The "Default Colors" toolbar of the main frame (control-bar id 255): a list of the equipment types
// that keep a default colour (hoses, wires) and a colour button that shows and sets the default
// colour of the type selected. Each type's colour is kept per user as a palette index under
// "Software\Quandrel\Pexal\Components\" followed by its ProgID, where new components of the type
// read it.
#pragma once

#include "workbench/frames/KxToolBar.h"

#include <string>
#include <vector>

class KxColorCtrl;
class KxComboBoxForToolBar;
struct KxGuiComponent;

class QuorColorToolBar : public KxToolBar {
public:
    static constexpr char kComponentsKey[] = "Software\\Quandrel\\Pexal\\Components\\";

    explicit QuorColorToolBar(QMainWindow* frame);

    // Loads toolbar resource 255, titles the bar with string 42004 and puts the list and the colour
    // button in place of their buttons. False when the resource or a placeholder is missing.
    bool CreateBar();

    // A catalogue entry whose component has default properties joins the list (its component is let
    // edit them first); then the first type is selected and its colour shown.
    void AddComponentType(KxGuiComponent& entry);
    void ClearComponentTypes();
    bool HasComponentTypes() const { return !m_progIds.empty(); }
    // The colour button shows the stored colour of the type selected.
    void ShowSelectedColor();

    KxComboBoxForToolBar* GetTypeList() const { return m_list; }
    KxColorCtrl* GetColorButton() const { return m_colorButton; }
    const std::vector<std::string>& GetProgIds() const { return m_progIds; }

private:
    // The colour picked becomes the selected type's default; with no type selected nothing is stored.
    void OnColorChosen(COLORREF colour);
    std::string SelectedKey() const;

    KxComboBoxForToolBar* m_list = nullptr;
    KxColorCtrl* m_colorButton = nullptr;
    std::vector<std::string> m_progIds;
};
