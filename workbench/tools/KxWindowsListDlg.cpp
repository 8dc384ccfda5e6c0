/*
 * Lists the frame's visible child windows and closes, tiles or cascades the ones selected, or ends
 * with a number for the one to activate. A row of the list and an index into Windows() mean the
 * same window, so selections are read before FillList rebuilds the rows. Selection changes lead to
 * UpdateButtons; since FillList blocks the list's signals, the code that refills or clears the
 * list calls UpdateButtons itself or selects rows afterwards.
 */
#include "workbench/tools/KxWindowsListDlg.h"

#include "framework/app/KxSmallWindowPlace.h"
#include "workbench/QuorIds.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxCascade.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

// The windows that are neither minimised nor gone share the client area: one above the other (tiled
// horizontally) or side by side (vertically).
void Tile(QMdiArea& area, bool horizontally) {
    std::vector<QMdiSubWindow*> windows;
    // Stacking order puts the topmost window last, so the front window gets the bottom or
    // rightmost strip.
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized()) windows.push_back(window);
    // Nothing to lay out; the divisions by count below also need at least one window.
    if (windows.empty()) return;
    const QRect client = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        // Each strip runs from one rounded edge to the next, so rounding leaves neither gap nor
        // overlap. With a height of 100 and three windows the tops are 0, 33 and 66 and the
        // heights 33, 33 and 34.
        const QRect place =
            horizontally
                ? QRect(0, client.height() * i / count, client.width(),
                        client.height() * (i + 1) / count - client.height() * i / count)
                : QRect(client.width() * i / count, 0,
                        client.width() * (i + 1) / count - client.width() * i / count, client.height());
        windows[static_cast<size_t>(i)]->setGeometry(place);
    }
}

} // namespace

KxWindowsListDlg::KxWindowsListDlg(KxMainFrame& frame) : KxDlg(IDD_WINDOWS_LIST, &frame), m_frame(frame) {}

// Null when the template has no such control or it is not a QListWidget.
QListWidget* KxWindowsListDlg::GetList() const {
    return qobject_cast<QListWidget*>(GetDlgItem(IDC_WINDOWS));
}

std::vector<KxChildFrame*> KxWindowsListDlg::Windows() const {
    return m_frame.VisibleChildren();
}

BOOL KxWindowsListDlg::OnInitDialog() {
    QListWidget* list = GetList();
    if (!list) return TRUE;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    const struct {
        int id;
        std::function<void()> run;
    } buttons[] = {{IDC_CLOSE_WINDOWS, [this] { CloseWindows(); }},
                   {IDC_CASCADE_WINDOWS, [this] { ArrangeWindows(cascade); }},
                   {IDC_TILE_HORIZONTALLY, [this] { ArrangeWindows(tileHorizontally); }},
                   {IDC_TILE_VERTICALLY, [this] { ArrangeWindows(tileVertically); }}};
    for (const auto& button : buttons)
        if (auto* push = qobject_cast<QPushButton*>(GetDlgItem(button.id)))
            connect(push, &QPushButton::clicked, this, button.run);
    FillList();
    // Selecting the line signals UpdateButtons, but an empty list signals nothing, so the call
    // below is still needed to disable the buttons.
    if (list->count() > 0) list->item(0)->setSelected(true);
    list->setFocus();
    UpdateButtons();
    return TRUE;
}

void KxWindowsListDlg::FillList() {
    QListWidget* list = GetList();
    if (!list) return;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const KxChildFrame* window : Windows())
        list->addItem(window->windowTitle());
    // NoUpdate makes the first line current without selecting it; callers choose the selection
    // themselves.
    if (list->count() > 0) list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void KxWindowsListDlg::UpdateButtons() {
    const QListWidget* list = GetList();
    // A missing list counts as nothing selected, which disables all five buttons.
    const int selected = list ? static_cast<int>(list->selectedItems().size()) : 0;
    const struct {
        int id;
        bool enabled;
    } states[] = {{IDOK, selected == 1},
                  {IDC_CLOSE_WINDOWS, selected >= 1},
                  {IDC_CASCADE_WINDOWS, selected >= 2},
                  {IDC_TILE_HORIZONTALLY, selected >= 2},
                  {IDC_TILE_VERTICALLY, selected >= 2}};
    for (const auto& state : states)
        if (QWidget* button = GetDlgItem(state.id)) button->setEnabled(state.enabled);
}

void KxWindowsListDlg::accept() {
    const QListWidget* list = GetList();
    // Without a current line the dialog stays open. Otherwise the row is added to the base number,
    // so the third line ends it with ID_FIRST_WINDOW + 2.
    const int line = list ? list->currentRow() : -1;
    if (line < 0) return;
    done(static_cast<int>(ID_FIRST_WINDOW) + line);
}

void KxWindowsListDlg::CloseWindows() {
    QListWidget* list = GetList();
    if (!list || list->selectedItems().isEmpty()) return;
    if (list->count() == 1 || static_cast<int>(list->selectedItems().size()) == list->count()) {
        KxFrameDocument* document = m_frame.GetActiveDoc();
        // A refused save leaves the document, its windows and the list as they were.
        if (!document || !document->SaveModified()) return;
        m_frame.CloseDocument(document);
        list->clear();
        UpdateButtons();
        return;
    }
    // Each window closes as its close box closes it, so that a document whose last workbench window
    // goes still asks first.
    const std::vector<KxChildFrame*> windows = Windows();
    const int count = std::min(list->count(), static_cast<int>(windows.size()));
    for (int line = 0; line < count; ++line) {
        KxChildFrame* window = windows[static_cast<size_t>(line)];
        if (list->item(line)->isSelected() && !window->IsDestroyed()) window->OnClose();
    }
    FillList();
    if (list->count() > 0) list->item(0)->setSelected(true);
    UpdateButtons();
}

// Relies on ArrangeWindows having checked that the list exists.
void KxWindowsListDlg::ShowSelection() {
    const QListWidget* list = GetList();
    const std::vector<KxChildFrame*> windows = Windows();
    const KxChildFrame* active = m_frame.GetActiveChild();
    // Settled before the loop, because minimising windows can change which child is active. When
    // the active child is maximised, the selected windows keep their present state.
    const bool restore = !active || !active->isMaximized();
    const int count = std::min(list->count(), static_cast<int>(windows.size()));
    for (int line = 0; line < count; ++line) {
        KxChildFrame* window = windows[static_cast<size_t>(line)];
        if (!list->item(line)->isSelected())
            window->showMinimized();
        else if (restore)
            window->showNormal();
    }
}

void KxWindowsListDlg::ArrangeWindows(Arrangement arrangement) {
    QListWidget* list = GetList();
    if (!list) return;
    const int selected = static_cast<int>(list->selectedItems().size());
    // Minimising the others must come before the layout, since Tile leaves minimised windows out.
    ShowSelection();
    FillList();
    for (int line = 0; line < list->count(); ++line)
        list->item(line)->setSelected(line < selected);
    QMdiArea& area = *m_frame.GetMdiArea();
    if (arrangement == cascade)
        KxCascadeWindows(area);
    else
        Tile(area, arrangement == tileHorizontally);
    // The windows laid out anew may have come under the cut-aways and meter views beside the work.
    KxMoveSmallWindowsOffTitleBars();
}
