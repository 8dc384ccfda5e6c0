/*
 * Lets the user choose a hose's size and colour, either for one existing hose or as stored
 * defaults. The mode given at construction decides where the size shown comes from and where the
 * choice goes on accept: the hose in mode 1, the registry otherwise. The controls are bound when
 * the dialog initialises, and only then can the texts be filled. A language message fills them
 * again, which also sets the size back to its initial entry.
 */
#include "KxH495HoseDlg.h"

#include "KxH495Hose.h"
#include "KxH495HoseIds.h"
#include "framework/app/KxRegKey.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <QComboBox>

#include <cstdlib>
#include <string>

namespace {

constexpr int kEditMode = 1;

} // namespace

KxH495HoseDlg::KxH495HoseDlg(int size, int colorIndex, int mode, KxH495Hose* hose, QWidget* parent)
    : KxDlg(IDD_HOSE_PROPERTIES, parent), m_size(size), m_color(colorIndex), m_mode(mode), m_hose(hose) {
    // The colour list gets its key name, colour and mode here, before OnInitDialog binds it to a
    // combo box.
    m_colorList.SetKeyName(hose->GetTypeName());
    m_colorList.SetColorText(std::to_string(colorIndex));
    m_colorList.SetMode(mode);
}

BOOL KxH495HoseDlg::OnInitDialog() {
    KxDlg::OnInitDialog();
    m_sizeList = qobject_cast<QComboBox*>(GetDlgItem(IDC_HOSE_SIZE));
    m_colorList.SubclassControl(qobject_cast<QComboBox*>(GetDlgItem(IDC_HOSE_COLOR)));
    if (m_mode == kEditMode) {
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Beside the work, as every small window opens: at a fixed place it came over the piece
        // standing there.
        move(KxSmallWindowPlace(*this));
    }
    FillTexts();
    return TRUE;
}

void KxH495HoseDlg::FillTexts() {
    setWindowTitle(
        QString::fromStdString(pf::LoadText(IDS_PROPERTIES) + " - " + pf::LoadText(IDS_HOSE_NAME)));
    if (!m_sizeList) return;
    m_sizeList->clear();
    // The position of an entry is the stored size, 0 for reduced and 1 for actual, so the order
    // must stay.
    m_sizeList->addItem(QString::fromStdString(pf::LoadText(IDS_SIZE_REDUCED)));
    m_sizeList->addItem(QString::fromStdString(pf::LoadText(IDS_SIZE_ACTUAL)));
    m_sizeList->setCurrentIndex(InitialSize());
}

int KxH495HoseDlg::InitialSize() const {
    if (m_mode == kEditMode) return m_size;
    KxRegKey key;
    std::string value;
    if (!key.Open(HKEY_CURRENT_USER, KxH495Hose::kDefaultsKey, KEY_READ) ||
        !key.QueryStringValue(value, KxH495Hose::kSizeValue))
        return 0;
    // Text that does not start with a number counts as 0, the reduced size.
    return std::atoi(value.c_str());
}

void KxH495HoseDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    KxDlg::OnMessage(message, wParam, lParam);
    if (message == RegisterWindowMessageA("KX_TRANSLATE")) FillTexts();
}

void KxH495HoseDlg::accept() {
    const int size = m_sizeList ? m_sizeList->currentIndex() : -1;
    const int entry = m_colorList.GetSelectedIndex();
    // List positions become palette indices by an offset: entry 3 is stored as 33. No selection,
    // or one past the list, gives 0.
    const bool known = entry >= 0 && entry < KxColorCombo::kEntryCount;
    const int color = known ? KxColorCombo::kFirstPaletteIndex + entry : 0;
    if (m_mode == kEditMode) {
        m_hose->SetProperty(kxColorProperty, color);
        m_hose->SetProperty(KxH495Hose::kSizeProperty, size);
        m_hose->SetGraphicModified();
        m_hose->SetStateChanged();
        // The bench counts as changed only when a value differs from the one the dialog opened
        // with, although the hose is set and redrawn in any case.
        if (color != m_color || size != m_size) KxBenchChanged();
    } else {
        WriteDefaults(color, size);
    }
    KxDlg::accept();
}

void KxH495HoseDlg::WriteDefaults(int color, int size) const {
    KxRegKey key;
    // The key is created when it cannot be opened. If that fails too, the defaults stay as they
    // were and the dialog still closes.
    if (!key.Open(HKEY_CURRENT_USER, KxH495Hose::kDefaultsKey, KEY_WRITE) &&
        !key.Create(HKEY_CURRENT_USER, KxH495Hose::kDefaultsKey))
        return;
    key.SetStringValue(std::to_string(color).c_str(), KxH495Hose::kColorValue);
    key.SetStringValue(std::to_string(size).c_str(), KxH495Hose::kSizeValue);
}
