/*
 * Builds the main toolbar from its resource, then turns the mode buttons into an exclusive group
 * and swaps one placeholder for a colour button. The chosen colour makes a round trip through the
 * settings as a palette index: CreateBar reads it, OnColorChosen writes it.
 */
#include "workbench/frames/QuorToolBar.h"

#include "framework/app/KxMenu.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxPaletteColors.h"

#include <QActionGroup>

#include <algorithm>

namespace {

// The buttons of the interaction modes: one of them is pressed at a time.
constexpr UINT kModeButtons[] = {ID_ROTATE,   ID_SELECT,      ID_PAN,  ID_CAMERA,
                                 ID_ZOOM,     ID_ZOOM_REGION, ID_MOVE, ID_HIGHLIGHT_NODES,
                                 ID_SET_COLOR};

} // namespace

QuorToolBar::QuorToolBar(QMainWindow* frame) : KxToolBar(frame, IDR_MAINFRAME, pf::LoadText(IDS_TOOLBAR)) {}

bool QuorToolBar::CreateBar() {
    if (!LoadToolBar()) return false;
    // A QActionGroup is exclusive by default, so checking one mode unchecks the last. The bar is
    // its parent and deletes it.
    auto* modes = new QActionGroup(this);
    for (QAction* button : actions())
        if (std::find(std::begin(kModeButtons), std::end(kModeButtons), KxMenu::GetCommandId(button)) !=
            std::end(kModeButtons)) {
            button->setCheckable(true);
            modes->addAction(button);
        }
    m_colorTool = new KxColorCtrl(ID_COLOR_BUTTON);
    if (!AddControl(m_colorTool, IndexOf(ID_COLOR_BUTTON), ID_COLOR_BUTTON)) {
        delete m_colorTool;
        m_colorTool = nullptr;
        return false;
    }
    // Set before the signal is connected, so that showing the stored colour cannot write it back
    // through OnColorChosen.
    m_colorTool->SetColor(KxPaletteColor(KxReadColorSetting(kColorToolKey)));
    QObject::connect(m_colorTool, &KxColorCtrl::SelectionAccepted, this,
                     [this](COLORREF colour, int) { OnColorChosen(colour); });
    return true;
}

void QuorToolBar::OnColorChosen(COLORREF colour) {
    KxWriteColorSetting(kColorToolKey, KxPaletteIndexOfColor(colour));
}
