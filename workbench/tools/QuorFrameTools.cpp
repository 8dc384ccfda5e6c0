#include "workbench/tools/QuorFrameTools.h"

#include "workbench/tools/KxPreferencesSheet.h"
#include "workbench/tools/KxWindowsListDlg.h"

void QuorFrameTools::RunOptionsSheet(KxMainFrame& frame, bool graphicDetails) {
    KxPreferencesSheet sheet(m_app, frame);
    if (graphicDetails) sheet.SetCurrentPage(&sheet.GetPage(KxPreferencesSheet::graphicDetails));
    sheet.DoModal();
}

int QuorFrameTools::RunWindowsList(KxMainFrame& frame) {
    KxWindowsListDlg dialog(frame);
    return dialog.DoModal();
}
