/*
 * Hosts three pages in a tab widget and coordinates when they are shown, left and accepted.
 * DoModal loads the texts and activates the recorded page before the dialog runs. A tab change
 * first asks the page in view through OnKillActive, then calls OnSetActive on the new one, which
 * records itself as current and as shown. Apply and OK share one path: the page in view must agree
 * to be left, then the pages shown so far store their values. m_changingTab marks tab changes made
 * by the code, so that OnTabChanged ignores them.
 */
#include "workbench/tools/KxPreferencesSheet.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxFrameworkResources.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/tools/KxGraphicDetailDlg.h"
#include "workbench/tools/KxLanguageDlg.h"
#include "workbench/tools/KxPropertyDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The tab captions, in page order.
constexpr UINT kTabTexts[] = {IDS_GENERAL_TAB, IDS_GRAPHIC_DETAILS_TAB, IDS_DEFAULT_PROPERTIES_TAB};

} // namespace

KxPropertyPage::KxPropertyPage(UINT templateId, KxPreferencesSheet& sheet)
    : KxDlg(templateId), m_sheet(sheet) {}

BOOL KxPropertyPage::OnSetActive() {
    // The flag is not cleared again, so once shown, a page takes part in every later Apply of this
    // sheet. An override that skips this base call would be left out of it.
    m_shown = true;
    m_sheet.SetCurrentPage(this);
    return TRUE;
}

void KxPropertyPage::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // An ignored key event passes on to the parent widgets and so reaches the sheet, whose default
    // button is OK.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return event->ignore();
    KxDlg::keyPressEvent(event);
}

void KxPropertyPage::SetModified(bool modified) {
    m_modified = modified;
    m_sheet.OnPageModified();
}

KxPreferencesSheet::KxPreferencesSheet(QuorSettingsSeam& settings, KxMainFrame& frame)
    : QDialog(&frame), m_settings(settings), m_frame(frame), m_tabs(new QTabWidget), m_ok(new QPushButton),
      m_cancel(new QPushButton), m_apply(new QPushButton), m_help(new QPushButton) {
    // All the pages exist before the first Create below, because a SetModified from one page makes
    // OnPageModified look at all of them.
    m_pages[general] = std::make_unique<KxLanguageDlg>(*this);
    m_pages[graphicDetails] = std::make_unique<KxGraphicDetailDlg>(*this);
    m_pages[defaultProperties] = std::make_unique<KxPropertyDlg>(*this);
    m_current = m_pages[general].get();
    for (const auto& page : m_pages) {
        auto* tab = new QWidget;
        m_tabs->addTab(tab, QString());
        page->Create(tab);
        // Read after Create, so that the tab is made large enough for the page as built.
        tab->setMinimumSize(page->size());
        // Placed on purpose: a dialog shown at no place of its own would centre itself on its owner.
        page->move(0, 0);
        page->show();
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_ok, m_cancel, m_apply, m_help})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // Keeps the sheet at the size its layout asks for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setDefault(true);
    m_apply->setEnabled(false);
    KxSetDlgCtrlID(m_ok, IDOK);
    KxSetDlgCtrlID(m_cancel, IDCANCEL);
    KxSetDlgCtrlID(m_apply, ID_APPLY_NOW);
    KxSetDlgCtrlID(m_help, static_cast<int>(ID_HELP));
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_help, &QPushButton::clicked, this, [] {
        if (KxApp* program = AfxGetApp()) program->WinHelp(0, HELP_FINDER);
    });
    // Connected last: adding the first tab already emits currentChanged, which would otherwise
    // activate a page during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

KxPreferencesSheet::~KxPreferencesSheet() = default;

void KxPreferencesSheet::TranslateTexts() {
    setWindowTitle(QString::fromStdString(KxLoadText(IDS_OPTIONS)));
    m_ok->setText(QString::fromStdString(KxLoadText(IDS_OK)));
    m_cancel->setText(QString::fromStdString(KxLoadText(IDS_CANCEL)));
    m_apply->setText(QString::fromStdString(KxLoadText(ID_APPLY_NOW)));
    m_help->setText(QString::fromStdString(KxLoadText(ID_HELP)));
    for (int tab = 0; tab < pageCount; ++tab)
        m_tabs->setTabText(tab, QString::fromStdString(KxLoadText(kTabTexts[tab])));
}

int KxPreferencesSheet::IndexOf(const KxPropertyPage* page) const {
    for (int index = 0; index < pageCount; ++index)
        if (m_pages[static_cast<size_t>(index)].get() == page) return index;
    // A null or unknown pointer falls back to the first page, so callers can use the result as an
    // index unchecked.
    return general;
}

void KxPreferencesSheet::ActivateCurrentPage() {
    const int index = IndexOf(m_current);
    // If the tab is already the current one, setCurrentIndex emits nothing; if it is not, the
    // guard silences the signal. Either way the page is activated exactly once, by ShowPage below.
    m_changingTab = true;
    m_tabs->setCurrentIndex(index);
    m_changingTab = false;
    ShowPage(index);
}

void KxPreferencesSheet::ShowPage(int index) {
    m_shownTab = index;
    m_pages[static_cast<size_t>(index)]->OnSetActive();
}

// A page that refuses to be left keeps its tab.
void KxPreferencesSheet::OnTabChanged(int index) {
    if (m_changingTab || index < 0) return;
    // The tab widget has already switched when this runs, while m_shownTab still names the old
    // page. If page 0 refuses a move to tab 1, the index is set back to 0 under the guard, and
    // page 1 is not activated. Before any page has been shown, m_shownTab is -1 and nobody is
    // asked.
    if (m_shownTab >= 0 && m_shownTab != index && !m_pages[static_cast<size_t>(m_shownTab)]->OnKillActive()) {
        m_changingTab = true;
        m_tabs->setCurrentIndex(m_shownTab);
        m_changingTab = false;
        return;
    }
    ShowPage(index);
}

void KxPreferencesSheet::OnPageModified() {
    bool modified = false;
    for (const auto& page : m_pages)
        modified = modified || page->IsModified();
    // Recomputed over all pages, so clearing one page leaves the button enabled while another
    // still has changes.
    m_apply->setEnabled(modified);
}

int KxPreferencesSheet::DoModal() {
    TranslateTexts();
    // Activating before exec marks the page as shown, so OK pressed straight away still accepts
    // it.
    ActivateCurrentPage();
    return exec();
}

bool KxPreferencesSheet::Apply() {
    // Only the page in view is asked; those shown earlier agreed when their tab was left. A
    // refusal returns before any page has stored anything.
    if (m_shownTab >= 0 && !m_pages[static_cast<size_t>(m_shownTab)]->OnKillActive()) return false;
    for (const auto& page : m_pages)
        if (page->WasShown()) page->OnOK();
    // Cleared only after all pages have accepted, so a change flagged while a page stores its
    // values does not leave Apply enabled.
    for (const auto& page : m_pages)
        page->SetModified(false);
    return true;
}

void KxPreferencesSheet::accept() {
    // If a page refuses, the sheet stays open for the user to correct it.
    if (Apply()) done(IDOK);
}
