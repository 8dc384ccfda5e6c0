// The Options sheet: the program's preferences on three pages, "General" (language and mains,
// default folder, units, tooltips, the choice of the D723 module), "Graphic Details" (light, shading,
// walls, floor, 3-D refresh rate, fast mouse actions, hardware acceleration) and "Default
// Properties" (each equipment type's own dialog of default properties). The values live in the
// application (its settings seam), which keeps them per user under "Software\Quandrel\Quor\Settings":
// a page reads them when it is shown and hands its values to the application when it is accepted, and
// the application and the main frame apply them at once.
//
// A sheet lives for one showing. OK and Apply accept every page shown so far; Cancel keeps what an
// Apply handed over already. A page that refuses to be left
// (a folder that is not there) keeps the sheet on it.
#pragma once

#include "framework/app/KxDlg.h"

#include <QDialog>

#include <array>
#include <memory>

class KxMainFrame;
class KxPreferencesSheet;
class QPushButton;
class QTabWidget;
class QuorSettingsSeam;

// A page of the sheet: a dialog built into its tab.
class KxPropertyPage : public KxDlg {
public:
    KxPropertyPage(UINT templateId, KxPreferencesSheet& sheet);

    // The page is shown: it becomes the sheet's current page. Pages that override it call it first.
    virtual BOOL OnSetActive();
    // The page is left: FALSE keeps it.
    virtual BOOL OnKillActive() { return TRUE; }
    // The page's values are accepted.
    virtual void OnOK() {}

    // A change the page's Apply would hand over.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }
    // Whether the page was shown in this showing of the sheet.
    bool WasShown() const { return m_shown; }
    KxPreferencesSheet& GetSheet() const { return m_sheet; }

protected:
    // Escape and Enter belong to the sheet: they close it, not the page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    KxPreferencesSheet& m_sheet;
    bool m_modified = false;
    bool m_shown = false;
};

class KxPreferencesSheet : public QDialog {
public:
    enum Page { general, graphicDetails, defaultProperties, pageCount };

    KxPreferencesSheet(QuorSettingsSeam& settings, KxMainFrame& frame);
    ~KxPreferencesSheet() override;

    QuorSettingsSeam& GetSettings() const { return m_settings; }
    KxMainFrame& GetFrame() const { return m_frame; }
    KxPropertyPage& GetPage(Page page) const { return *m_pages[static_cast<size_t>(page)]; }
    KxPropertyPage* GetCurrentPage() const { return m_current; }
    // Records the page the sheet shows; it is shown when the sheet opens.
    void SetCurrentPage(KxPropertyPage* page) { m_current = page; }
    // Shows the recorded page.
    void ActivateCurrentPage();
    // The caption, the buttons and the tabs from the current string table.
    void TranslateTexts();
    // A page's change enables Apply.
    void OnPageModified();

    // Runs the sheet on the recorded page: IDOK or IDCANCEL.
    int DoModal();
    // OK, Apply: every page made accepts its values, once the current one lets itself be left.
    bool Apply();

    QPushButton* GetApplyButton() const { return m_apply; }
    QTabWidget* GetTabs() const { return m_tabs; }

    void accept() override;

private:
    void OnTabChanged(int index);
    int IndexOf(const KxPropertyPage* page) const;
    void ShowPage(int index);

    QuorSettingsSeam& m_settings;
    KxMainFrame& m_frame;
    std::array<std::unique_ptr<KxPropertyPage>, pageCount> m_pages;
    KxPropertyPage* m_current;
    QTabWidget* m_tabs;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
    QPushButton* m_help;
    int m_shownTab = -1;
    bool m_changingTab = false;
};
