/*
 * Shows and changes a colour setting for each component type listed. CreateBar has to succeed
 * before types are added, because AddComponentType uses both controls unchecked. List rows and
 * m_progIds run in parallel: the selected row picks the ProgID that completes the settings key.
 * Selecting a row reads that key to recolour the button, and picking a colour writes it back as a
 * palette index.
 */
#include "workbench/frames/QuorColorToolBar.h"

#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxComboBoxForToolBar.h"
#include "workbench/frames/KxPaletteColors.h"

namespace {

constexpr int kListWidth = 160;
constexpr int kListDropHeight = 200;
// The colour the button shows before a type is selected.
constexpr COLORREF kInitialColor = RGB(204, 0, 0);

} // namespace

QuorColorToolBar::QuorColorToolBar(QMainWindow* frame)
    : KxToolBar(frame, IDR_COLOR_BAR, pf::LoadText(IDS_COLOR_BAR_TITLE)) {}

bool QuorColorToolBar::CreateBar() {
    if (!LoadToolBar()) return false;
    m_list = new KxComboBoxForToolBar;
    if (!AddComboBox(m_list, IndexOf(ID_COLOR_TYPE_LIST), ID_COLOR_TYPE_LIST, kListWidth, kListDropHeight)) {
        delete m_list;
        m_list = nullptr;
        return false;
    }
    m_colorButton = new KxColorCtrl(ID_DEFAULT_COLOR_BUTTON);
    if (!AddControl(m_colorButton, IndexOf(ID_DEFAULT_COLOR_BUTTON), ID_DEFAULT_COLOR_BUTTON)) {
        delete m_colorButton;
        m_colorButton = nullptr;
        return false;
    }
    m_colorButton->SetColor(kInitialColor);
    // Button 32899 only pictures what the bar is for: it runs no command, so it takes no clicks, and
    // shows its picture as it is.
    if (QAction* picture = FindButton(ID_COLOR_BAR_PICTURE)) {
        picture->setIcon(KxButtonIcon(picture->icon().pixmap(iconSize()).toImage(), QImage(),
                                      picture->icon().pixmap(iconSize()).toImage()));
        picture->setEnabled(false);
    }
    // Connected once both controls exist, because ShowSelectedColor uses m_colorButton without a
    // null check.
    QObject::connect(m_list, &QComboBox::currentIndexChanged, this, [this] { ShowSelectedColor(); });
    QObject::connect(m_colorButton, &KxColorCtrl::SelectionAccepted, this,
                     [this](COLORREF colour, int) { OnColorChosen(colour); });
    return true;
}

void QuorColorToolBar::AddComponentType(KxGuiComponent& entry) {
    bool has = false;
    entry.component.HasDefaultProperties(has);
    if (has) {
        entry.component.EditDefaultProperties();
        // The ProgID goes in before its row: adding to an empty combo box selects row 0 and
        // signals at once, and SelectedKey then needs m_progIds[0].
        m_progIds.push_back(entry.GetProgID());
        m_list->addItem(QString::fromStdString(entry.displayName));
    }
    m_list->setCurrentIndex(m_list->count() > 0 ? 0 : -1);
    ShowSelectedColor();
}

void QuorColorToolBar::ClearComponentTypes() {
    // Emptied first, so that a selection signal sent while the list clears finds no key and leaves
    // the button alone.
    m_progIds.clear();
    m_list->clear();
}

std::string QuorColorToolBar::SelectedKey() const {
    const int selected = m_list ? m_list->currentIndex() : -1;
    // With two ProgIDs, rows 0 and 1 give a key, while -1 and 2 give the empty string that callers
    // take as no selection.
    if (selected < 0 || static_cast<size_t>(selected) >= m_progIds.size()) return std::string();
    return kComponentsKey + m_progIds[static_cast<size_t>(selected)];
}

void QuorColorToolBar::ShowSelectedColor() {
    const std::string key = SelectedKey();
    if (key.empty()) return;
    m_colorButton->SetColor(KxPaletteColor(KxReadColorSetting(key.c_str())));
}

void QuorColorToolBar::OnColorChosen(COLORREF colour) {
    const std::string key = SelectedKey();
    if (!key.empty()) KxWriteColorSetting(key.c_str(), KxPaletteIndexOfColor(colour));
}
