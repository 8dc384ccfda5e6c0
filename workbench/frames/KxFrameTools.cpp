/*
 * Passes the main frame's toolbar requests on to the standard bar, the colour bar and an array
 * that holds the tools toolbars. The two single bars are remembered only after CreateBar succeeds,
 * through QPointers that turn null if a bar is deleted elsewhere. Queries on a given bar find its
 * extra data by a cast to KxToolBarEx, so other toolbars can be passed too.
 */
#include "workbench/frames/KxFrameTools.h"

#include "workbench/frames/KxToolBarEx.h"
#include "workbench/frames/QuorColorToolBar.h"
#include "workbench/frames/QuorToolBar.h"

#include <QMainWindow>

KxFrameTools::KxFrameTools() : m_bars(std::make_unique<KxToolBarArray>()) {}

// Defaulted here because the header only forward-declares KxToolBarArray, and unique_ptr needs the
// complete type to delete it.
KxFrameTools::~KxFrameTools() = default;

QToolBar* KxFrameTools::CreateStandardBar(QMainWindow* frame) {
    auto* bar = new QuorToolBar(frame);
    if (!bar->CreateBar()) {
        // The failed bar was never stored, so m_standardBar keeps its earlier value; the main
        // frame's OnCreate takes the null as failure.
        delete bar;
        return nullptr;
    }
    m_standardBar = bar;
    return bar;
}

QToolBar* KxFrameTools::CreateColorBar(QMainWindow* frame) {
    auto* bar = new QuorColorToolBar(frame);
    if (!bar->CreateBar()) {
        delete bar;
        return nullptr;
    }
    m_colorBar = bar;
    return bar;
}

void KxFrameTools::AddComponentType(KxGuiComponent& entry) {
    // An entry offered before CreateColorBar has succeeded is dropped, not queued.
    if (m_colorBar) m_colorBar->AddComponentType(entry);
}

bool KxFrameTools::HasComponentTypes() const {
    return m_colorBar && m_colorBar->HasComponentTypes();
}

void KxFrameTools::ClearComponentTypes() {
    if (m_colorBar) m_colorBar->ClearComponentTypes();
}

BOOL KxFrameTools::SetToolTipsEnabled(QToolBar* bar, BOOL enable) {
    // A missing bar makes KxMainFrame::EnableAllToolTips return FALSE, though it still goes on to
    // the other bars.
    if (!bar) return FALSE;
    KxSetToolTipsEnabled(bar, enable != FALSE);
    return TRUE;
}

bool KxFrameTools::AddToolBar(QMainWindow* frame, QToolBar* dockNextTo, const std::string& title, int baseId,
                              QSize imageSize, UINT menuTextId, UINT titleId) {
    return m_bars->AddToolBar(frame, dockNextTo, title, static_cast<UINT>(baseId), imageSize, menuTextId,
                              titleId);
}

bool KxFrameTools::AddButtonToBar(const std::string& title, UINT commandId, const std::string& tip,
                                  const QImage& image, const QImage& mask) {
    return m_bars->AddButtonToBar(title, commandId, tip, image, mask);
}

QToolBar* KxFrameTools::FindByTitle(const std::string& title) const {
    return m_bars->FindByTitle(title);
}

QToolBar* KxFrameTools::FindById(UINT id) const {
    // Both main frame callers, the toggle and the check mark, accept null.
    return m_bars->FindById(id);
}

int KxFrameTools::GetToolBarCount() const {
    return m_bars->GetCount();
}

QToolBar* KxFrameTools::GetToolBar(int index) const {
    return m_bars->GetAt(index);
}

UINT KxFrameTools::GetTitleId(const QToolBar* bar) const {
    // The cast gives null for a null bar as well as for another toolbar class, and both yield 0.
    const auto* tools = dynamic_cast<const KxToolBarEx*>(bar);
    return tools ? tools->GetTitleId() : 0;
}

UINT KxFrameTools::GetMenuTextId(const QToolBar* bar) const {
    const auto* tools = dynamic_cast<const KxToolBarEx*>(bar);
    return tools ? tools->GetMenuTextId() : 0;
}

void KxFrameTools::SetTitle(QToolBar* bar, const std::string& title) {
    if (auto* tools = dynamic_cast<KxToolBarEx*>(bar))
        tools->SetTitle(title);
    else if (bar)
        bar->setWindowTitle(QString::fromStdString(title));
}

void KxFrameTools::InsertIntoMenu(const QToolBar* bar, QMenu* menu, int position) {
    if (const auto* tools = dynamic_cast<const KxToolBarEx*>(bar)) tools->InsertIntoMenu(menu, position);
}

void KxFrameTools::SortAllButtons() {
    m_bars->SortAllButtons();
}

void KxFrameTools::RemoveAllButtons() {
    m_bars->RemoveAllButtons();
}

BOOL KxFrameTools::EnableAllToolTips(BOOL enable) {
    m_bars->EnableAllToolTips(enable != FALSE);
    return TRUE;
}
