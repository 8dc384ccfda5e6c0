/*
 * Lists the equipment types that have properties and opens a type's default-properties dialog when
 * its line is chosen. Each time the page becomes active the list is rebuilt from the catalogue,
 * and m_progIds is filled in step with it, so that one line number indexes both. The component
 * made for a chosen line is a local object of that one call.
 */
#include "workbench/tools/KxPropertyDlg.h"

#include "workbench/QuorIds.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/QuorAppParts.h"

#include <QListWidget>

namespace {

// The reserved argument, and the mode that shows a type's default properties.
constexpr int kReserved = 0;
constexpr int kDefaultPropertiesMode = 0;

} // namespace

KxPropertyDlg::KxPropertyDlg(KxPreferencesSheet& sheet) : KxPropertyPage(IDD_DEFAULT_PROPERTIES, sheet) {}

QListWidget* KxPropertyDlg::GetList() const {
    return qobject_cast<QListWidget*>(GetDlgItem(IDC_EQUIPMENT_LIST));
}

BOOL KxPropertyDlg::OnInitDialog() {
    if (QListWidget* list = GetList())
        connect(list, &QListWidget::currentRowChanged, this, [this](int line) { OnSelectEquipment(line); });
    return TRUE;
}

BOOL KxPropertyDlg::OnSetActive() {
    KxPropertyPage::OnSetActive();
    FillList();
    TranslateDialog();
    return TRUE;
}

void KxPropertyDlg::FillList() {
    QListWidget* list = GetList();
    if (!list) return;
    // Clearing the list can change the current row; with its signals blocked, a rebuild cannot
    // reach OnSelectEquipment.
    const QSignalBlocker quiet(list);
    list->clear();
    m_progIds.clear();
    for (KxGuiComponent* entry : GetSheet().GetSettings().GetCatalogue()) {
        if (!entry->hasProperties) continue;
        list->addItem(QString::fromStdString(entry->displayName));
        m_progIds.push_back(entry->GetProgID());
    }
}

void KxPropertyDlg::OnSelectEquipment(int line) {
    // The row is -1 when no line is current.
    if (line < 0 || static_cast<size_t>(line) >= m_progIds.size()) return;
    const QuorSettingsSeam& settings = GetSheet().GetSettings();
    KxCOMObject component;
    if (!component.Create(m_progIds[static_cast<size_t>(line)].c_str())) return;
    component.SetLanguage(settings.GetLanguageLetter());
    component.SetUnits(settings.GetUnits());
    component.Initialize();
    component.ShowProperties(kReserved, kDefaultPropertiesMode);
}
