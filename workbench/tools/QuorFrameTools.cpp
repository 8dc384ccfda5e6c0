/*
 * Carries the main frame's requests to the Options sheet, the window list and the application's
 * tools managers. Managers are looked up by kind at each call and may be absent, in which case the
 * request passes them by. A KxException from an instrument command or an import is caught and
 * released here, so it does not reach the frame.
 */
#include "workbench/tools/QuorFrameTools.h"

#include "framework/core/KxException.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/document/QuorDocSite.h"
#include "workbench/tools/KxPreferencesSheet.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/KxWindowsListDlg.h"
#include "workbench/views/KxCmdUI.h"

void QuorFrameTools::RunOptionsSheet(KxMainFrame& frame, bool graphicDetails) {
    KxPreferencesSheet sheet(m_app, frame);
    // The page is chosen before DoModal, so the sheet opens on it.
    if (graphicDetails) sheet.SetCurrentPage(&sheet.GetPage(KxPreferencesSheet::graphicDetails));
    sheet.DoModal();
}

int QuorFrameTools::RunWindowsList(KxMainFrame& frame) {
    KxWindowsListDlg dialog(frame);
    return dialog.DoModal();
}

namespace {
// The order matters to UpdateToolsCommand, where the first manager to answer settles the command.
constexpr QuorToolsKind kManagers[] = {QuorToolsKind::ems, QuorToolsKind::com, QuorToolsKind::misc};
} // namespace

void QuorFrameTools::CheckSavedToolBarState() {
    for (QuorToolsKind kind : kManagers)
        if (QuorToolsSeam* tools = m_app.GetToolsManager(kind)) tools->CleanToolbarRegistry();
}

bool QuorFrameTools::UpdateToolsCommand(KxCmdUI& ui) {
    for (QuorToolsKind kind : kManagers) {
        QuorToolsSeam* tools = m_app.GetToolsManager(kind);
        // These values stand if a manager answers without changing them: enabled and unchecked.
        bool enabled = true;
        int checked = 0;
        if (!tools || !tools->OnUpdateCommand(ui.m_nID, enabled, checked)) continue;
        ui.Enable(enabled);
        ui.SetCheck(checked);
        return true;
    }
    // No manager knew the command, and ui has not been enabled, disabled or checked here.
    return false;
}

// The analog-input settings asked for by another program: the dialog opens, and no document is
// marked modified.
void QuorFrameTools::ExecuteEmsToolCommand(UINT id) {
    // The cast gives null both for an absent manager and for one of another class, so one test
    // covers both.
    auto* ems = dynamic_cast<KxToolsMgrEms*>(m_app.GetToolsManager(QuorToolsKind::ems));
    if (!ems) return;
    try {
        ems->OnToolCommand(id);
    } catch (KxException* exception) {
        exception->Delete();
    }
}

void QuorFrameTools::UpdateAnalogOutputLanguage(char letter) {
    if (auto* ems = dynamic_cast<KxToolsMgrEms*>(m_app.GetToolsManager(QuorToolsKind::ems)))
        ems->UpdateAnalogOutputLanguage(letter);
}

// The state files go to the user's temporary folder, as the document's do; a tool that does not
// answer as an instrument program must ends the import at that tool.
void QuorFrameTools::ImportDataFile(QuorToolsKind kind, const std::string& path) {
    auto* tools = dynamic_cast<KxToolsMgr*>(m_app.GetToolsManager(kind));
    // May be null if the main frame is not a QuorDocSite; the import still runs, and its messages
    // are then dropped.
    auto* site = dynamic_cast<QuorDocSite*>(m_app.GetMainFrame());
    if (!tools) return;
    std::string folder;
    GetTempFolder(folder);
    try {
        tools->ImportDataFile(path, folder, [site](const std::string& text) {
            if (site) site->ShowError(text);
        });
    } catch (KxException* exception) {
        exception->Delete();
    }
}
