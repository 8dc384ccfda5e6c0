/*
 * Lets the user pick a palette colour and, on OK, puts it on a wire or keeps it as the registry
 * default. The constructor prepares the colour list before a combo box exists; OnInitDialog then
 * subclasses the template's combo box with it and connects the buttons. accept reads the selection
 * back, and m_mode decides where the colour goes.
 */
#include "KxWirePropertiesDlg.h"

#include "KxWire.h"
#include "KxWireMini.h"
#include "KxWireMiniIds.h"
#include "framework/app/KxRegKey.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "platform/resources.h"
#include "platform/text.h"

#include <QComboBox>
#include <QPushButton>

#include <string>

namespace {

constexpr int kEditMode = 1;

} // namespace

// The wire must not be null in either mode, since its type name keys the colour list. In mode 1 it
// must also outlive the dialog, which keeps a plain pointer.
KxWirePropertiesDlg::KxWirePropertiesDlg(int colorIndex, int mode, KxWireMini* wire, QWidget* parent)
    : KxDlg(IDD_WIRE_PROPERTIES, parent), m_color(colorIndex), m_mode(mode), m_wire(wire) {
    m_colorList.SetKeyName(wire->GetTypeName());
    m_colorList.SetColorText(std::to_string(colorIndex));
    m_colorList.SetMode(mode);
}

BOOL KxWirePropertiesDlg::OnInitDialog() {
    KxDlg::OnInitDialog();
    m_colorList.SubclassControl(qobject_cast<QComboBox*>(GetDlgItem(IDC_WIRE_COLOR)));
    // The template numbers its buttons itself rather than with the standard OK and Cancel ids.
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDC_WIRE_OK)))
        connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDC_WIRE_CANCEL)))
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    if (m_mode == kEditMode) {
        setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Beside the work, as every small window opens: at a fixed place it came over the piece
        // standing there.
        move(KxSmallWindowPlace(*this));
    }
    SetTitle();
    return TRUE;
}

void KxWirePropertiesDlg::SetTitle() {
    setWindowTitle(
        QString::fromStdString(pf::LoadText(IDS_PROPERTIES) + " - " + pf::LoadText(IDS_WIRE_TITLE)));
}

void KxWirePropertiesDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    KxDlg::OnMessage(message, wParam, lParam);
    if (message == RegisterWindowMessageA("KX_TRANSLATE")) SetTitle();
}

void KxWirePropertiesDlg::accept() {
    const int entry = m_colorList.GetSelectedIndex();
    const bool known = entry >= 0 && entry < KxColorCombo::kEntryCount;
    // With nothing selected, or an entry outside the palette, the colour falls back to 0; entry 2
    // gives kFirstPaletteIndex + 2.
    const int color = known ? KxColorCombo::kFirstPaletteIndex + entry : 0;
    if (m_mode == kEditMode) {
        m_wire->SetProperty(kxColorProperty, color);
        m_wire->SetGraphicModified();
        m_wire->SetStateChanged();
        if (color != m_color) KxBenchChanged();
    } else {
        KxRegKey key;
        // The key is created only if it cannot be opened; if both fail, nothing is stored and the
        // dialog still closes.
        if (key.Open(HKEY_CURRENT_USER, kDefaultsKey, KEY_READ | KEY_WRITE) ||
            key.Create(HKEY_CURRENT_USER, kDefaultsKey))
            key.SetStringValue(std::to_string(color).c_str(), kColorValue);
    }
    KxDlg::accept();
}
