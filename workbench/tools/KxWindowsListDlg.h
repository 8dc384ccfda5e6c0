// The window list ("&Windows..."): every visible workbench window by its title, front to back. One
// line activates its window; several lines can be closed together, or arranged with the other
// windows minimised: cascaded, tiled one above the other (horizontally) or side by side
// (vertically). Its texts are those of its template: the list is never
// translated.
#pragma once

#include "framework/app/KxDlg.h"

#include <vector>

class KxChildFrame;
class KxMainFrame;
class QListWidget;

class KxWindowsListDlg : public KxDlg {
public:
    // How ArrangeWindows lays the selected windows out.
    enum Arrangement { tileHorizontally, tileVertically, cascade };

    explicit KxWindowsListDlg(KxMainFrame& frame);

    BOOL OnInitDialog() override;
    void TranslateDialog() override {}
    // One line per visible child window, front to back; the first line current.
    void FillList();
    // "&Activate" with one line selected, "&Close Window(s)" with one or more, the arrangements with
    // two or more.
    void UpdateButtons();
    // The selected windows close; all of them (or the only one) close the document, after its save
    // question.
    void CloseWindows();
    // The selected windows shown, the others minimised, then arranged.
    void ArrangeWindows(Arrangement arrangement);
    // "&Activate", or a double click: the dialog ends with 50000 + the current line.
    void accept() override;

    QListWidget* GetList() const;

private:
    void ShowSelection();
    std::vector<KxChildFrame*> Windows() const;

    KxMainFrame& m_frame;
};
