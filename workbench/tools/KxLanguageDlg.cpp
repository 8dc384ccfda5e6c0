/*
 * Shows the general settings in the controls and reads them back when the page is accepted. Unlike
 * a page with its own copy of the values, it keeps pending changes in the controls themselves
 * until OnOK. Leaving the page goes through ValidateFolder, which can hold the sheet on it. OnOK
 * applies language, mains, folder, units and tooltips in turn, refreshes the frame where needed
 * and has the settings written last.
 */
#include "workbench/tools/KxLanguageDlg.h"

#include "framework/app/KxFileDialog.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMessageBox.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxFileUtils.h"
#include "workbench/app/QuorAppParts.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/QuorView.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kSiUnits = 0;
constexpr int kImperialUnits = 2;
// A units setting of 3 counts as Imperial too.
constexpr int kImperialVariant = 3;

} // namespace

KxLanguageDlg::KxLanguageDlg(KxPreferencesSheet& sheet) : KxPropertyPage(IDD_GENERAL_OPTIONS, sheet) {}

QListWidget* KxLanguageDlg::GetList() const {
    return qobject_cast<QListWidget*>(GetDlgItem(IDC_LANGUAGE_LIST));
}

QLineEdit* KxLanguageDlg::GetFolder() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(IDC_FILES_PATH));
}

QRadioButton* KxLanguageDlg::Radio(int id) const {
    return qobject_cast<QRadioButton*>(GetDlgItem(id));
}

QCheckBox* KxLanguageDlg::Check(int id) const {
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}

BOOL KxLanguageDlg::OnInitDialog() {
    // Hiding the box keeps its checked state, so OnOK still reads back the choice that
    // FillControls loaded.
    if (QCheckBox* d723 = Check(IDC_USE_D723))
        d723->setVisible(GetSheet().GetSettings().GetD723Pair() != FALSE);
    FillControls();
    // The D723 choice needs a restart and is not applied: it does not enable Apply.
    if (QListWidget* list = GetList())
        connect(list, &QListWidget::currentRowChanged, this, [this] { SetModified(); });
    for (int id : {IDC_UNITS_SI, IDC_UNITS_IMPERIAL, IDC_TOOLTIPS})
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
            connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
    // textEdited reports typing only, so a folder put in by setText does not come through here.
    if (QLineEdit* folder = GetFolder())
        connect(folder, &QLineEdit::textEdited, this, [this] { SetModified(); });
    if (auto* browse = qobject_cast<QPushButton*>(GetDlgItem(IDC_BROWSE)))
        connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    return TRUE;
}

void KxLanguageDlg::FillControls() {
    QuorSettingsSeam& settings = GetSheet().GetSettings();
    if (QListWidget* list = GetList()) {
        // currentRowChanged also fires for changes made by code; without the blocker, refilling
        // the list after the connections are made would mark the page modified.
        const QSignalBlocker quiet(list);
        list->clear();
        int selected = -1;
        const std::vector<VoltageFrequencyBlock>& choices = settings.GetMainsList();
        // One row is added for each choice, in order, because OnOK uses the row number as an index
        // into the same list.
        for (size_t i = 0; i < choices.size(); ++i) {
            const VoltageFrequencyBlock& choice = choices[i];
            list->addItem(QString::fromStdString(choice.GetDisplayText()));
            // Letter, volts and hertz must all agree, and the first match wins. Volts are compared
            // through their network index, since the settings hold the network and not the
            // voltage.
            if (selected < 0 && choice.letter == settings.GetLanguageLetter() &&
                MainsIndexOfVolts(choice.volts) == settings.GetACNetwork() &&
                choice.hertz == settings.GetFrequency())
                selected = static_cast<int>(i);
        }
        // With four lines and no match, row 3 is selected. An empty list gives -1, which selects
        // nothing.
        list->setCurrentRow(selected >= 0 ? selected : list->count() - 1);
    }
    if (QLineEdit* folder = GetFolder()) folder->setText(QString::fromStdString(settings.GetFilesPath()));
    if (QCheckBox* tips = Check(IDC_TOOLTIPS)) tips->setChecked(settings.GetToolTips() != FALSE);
    if (QCheckBox* d723 = Check(IDC_USE_D723)) d723->setChecked(settings.GetUseD723() != FALSE);
    // Values 2 and 3 select Imperial, and any other value selects SI. OnOK writes only 0 or 2, so
    // a stored 3 becomes 2 if the page is accepted with Imperial still selected.
    const bool imperial = settings.GetUnits() == kImperialUnits || settings.GetUnits() == kImperialVariant;
    if (QRadioButton* units = Radio(imperial ? IDC_UNITS_IMPERIAL : IDC_UNITS_SI)) units->setChecked(true);
}

BOOL KxLanguageDlg::OnSetActive() {
    KxPropertyPage::OnSetActive();
    TranslateDialog();
    return TRUE;
}

void KxLanguageDlg::OnBrowse() {
    QLineEdit* folder = GetFolder();
    KxFileDialog dialog(this, QString::fromStdString(KxLoadText(IDS_SELECT_FOLDER)));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (folder) dialog.setDirectory(folder->text());
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (folder && chosen) folder->setText(dialog.selectedFiles().front());
    // Called by hand because setText does not emit textEdited.
    SetModified();
}

// Shared by OnKillActive and OnOK. The path is put in quotes between the two halves of the
// question, and on failure the focus goes to the folder field so that the user can correct it.
bool KxLanguageDlg::ValidateFolder() {
    QLineEdit* folder = GetFolder();
    const std::string path = folder ? folder->text().toStdString() : std::string();
    const std::string question =
        KxLoadText(IDS_DIRECTORY) + " \"" + path + "\" " + KxLoadText(IDS_CREATE_DIRECTORY);
    if (EnsureFolderExists(path, question, KxLoadText(IDS_INVALID_PATH))) return true;
    if (folder) folder->setFocus();
    return false;
}

BOOL KxLanguageDlg::OnKillActive() {
    return ValidateFolder() ? TRUE : FALSE;
}

void KxLanguageDlg::OnOK() {
    QuorSettingsSeam& settings = GetSheet().GetSettings();
    KxMainFrame& frame = GetSheet().GetFrame();
    QCheckBox* d723 = Check(IDC_USE_D723);
    const BOOL useD723 = d723 && d723->isChecked() ? TRUE : FALSE;
    // Compared with the stored choice before SetUseD723 replaces it at the end; later the
    // difference would be gone.
    if (useD723 != settings.GetUseD723())
        KxMessageBox(this, QString::fromStdString(KxLoadText(IDS_APP_NAME)),
                     QString::fromStdString(KxLoadText(IDS_RESTART_NEEDED)), QMessageBox::Warning);
    // The active document's selection is replaced by a default-constructed object before any
    // language, mains or unit setting changes.
    if (auto* view = dynamic_cast<QuorView*>(frame.GetActiveView()))
        if (QuorDoc* document = view->GetWorkbenchDoc()) document->SetSelectedComponent(KxCOMObject());
    const QListWidget* list = GetList();
    const int row = list ? list->currentRow() : -1;
    const std::vector<VoltageFrequencyBlock>& choices = settings.GetMainsList();
    if (row >= 0 && static_cast<size_t>(row) < choices.size()) {
        // A copy, not a reference: volts and hertz are still needed after ChangeLanguage, and this
        // way they do not depend on the settings' list staying as it was.
        const VoltageFrequencyBlock choice = choices[static_cast<size_t>(row)];
        if (choice.letter != settings.GetLanguageLetter()) {
            settings.ChangeLanguage(choice.letter);
            // The sheet's captions and this page are reloaded at once, as both are already on
            // screen or built; the graphics page translates itself when it is next activated.
            GetSheet().TranslateTexts();
            TranslateDialog();
        }
        // Other volts name no mains network: the network stays as it is.
        if (const int network = MainsIndexOfVolts(choice.volts); network >= 0) settings.SetACNetwork(network);
        settings.SetFrequency(choice.hertz);
    }
    // Checked again because the sheet asks only the page in view whether it may be left, and this
    // page may be accepted from another tab. If the check fails, the default folder stays as it is
    // while the remaining settings are still stored.
    if (ValidateFolder()) settings.SetDefaultFolder(GetFolder()->text().toStdString());
    const QRadioButton* si = Radio(IDC_UNITS_SI);
    settings.SetUnits(si && si->isChecked() ? kSiUnits : kImperialUnits);
    // Comes after SetUnits, so the new unit setting is already in place when the active document
    // is updated.
    frame.ApplyUnitsToActiveDoc();
    const QCheckBox* tips = Check(IDC_TOOLTIPS);
    settings.SetToolTips(tips && tips->isChecked() ? TRUE : FALSE);
    frame.EnableAllToolTips(settings.GetToolTips());
    // The catalogue reads the D723 choice when it is built, at the next start.
    settings.SetUseD723(useD723);
    settings.WriteGeneralSettings();
}
