/*
 * Lets the user pick the program's language from a combo box filled with the application's list.
 * OnInitDialog adds one row per entry in the same order, so accept can use the row number as an
 * index into that list. The first letter of an entry identifies its language, both for finding the
 * current one and for switching.
 */
#include "KxPrefLanguageDlg.h"

#include "KxStopWatchApp.h"
#include "KxStopWatchIds.h"
#include "platform/text.h"

#include <QComboBox>

namespace {
KxStopWatchApp* App() {
    return dynamic_cast<KxStopWatchApp*>(AfxGetApp());
}

// Answers a zero character when there is no application or no language object.
char CurrentLetter() {
    KxStopWatchApp* app = App();
    return app && app->GetLanguage() ? app->GetLanguage()->GetLanguage() : '\0';
}

// An entry is the language's letter followed by its name; the list shows the name.
QString ShownName(const std::string& entry) {
    std::string shown = entry;
    if (!shown.empty()) shown[0] = ' ';
    // "E English" becomes two blanks and "English", then "English"; an entry of blanks alone ends
    // up empty, as the search finds nothing and the whole text is erased.
    shown.erase(0, shown.find_first_not_of(' '));
    return QString::fromStdString(shown);
}
} // namespace

KxPrefLanguageDlg::KxPrefLanguageDlg(QWidget* parent) : KxDlg(IDD_PREF_LANGUAGE, parent) {}

QComboBox* KxPrefLanguageDlg::List() const {
    return qobject_cast<QComboBox*>(GetDlgItem(IDC_LANGUAGE_LIST));
}

BOOL KxPrefLanguageDlg::OnInitDialog() {
    KxDlg::OnInitDialog();
    setWindowTitle(QString::fromStdString(pf::LoadText(IDS_OPTIONS)));
    QComboBox* list = List();
    const KxStopWatchApp* app = App();
    if (!list || !app) return TRUE;
    const std::vector<std::string>& languages = app->GetLanguages();
    const char current = CurrentLetter();
    // Without a match the last entry is chosen; for an empty list this is -1, which means no
    // selection to the combo box.
    int preselected = static_cast<int>(languages.size()) - 1;
    bool matched = false;
    for (size_t i = 0; i < languages.size(); ++i) {
        // The first entry with the current letter wins, even if a later one repeats it.
        if (!matched && !languages[i].empty() && languages[i][0] == current) {
            preselected = static_cast<int>(i);
            matched = true;
        }
        // Inserted at the end, so the list keeps the registry's order.
        list->insertItem(list->count(), ShownName(languages[i]));
    }
    list->setCurrentIndex(preselected);
    return TRUE;
}

void KxPrefLanguageDlg::accept() {
    QComboBox* list = List();
    m_selection = list ? list->currentIndex() : -1;
    KxStopWatchApp* app = App();
    // The row is checked against the list before it is used as an index, which also rules out -1.
    if (app && app->GetLanguage() && m_selection >= 0 &&
        m_selection < static_cast<int>(app->GetLanguages().size())) {
        const std::string& entry = app->GetLanguages()[static_cast<size_t>(m_selection)];
        if (!entry.empty() && entry[0] != CurrentLetter()) app->GetLanguage()->SetLanguage(entry[0]);
    }
    KxDlg::accept();
}
