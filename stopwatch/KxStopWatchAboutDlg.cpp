/*
 * Fills in the about box after the base class's own initialisation: title, version text and icon.
 * A missing label or icon does not keep the dialog from opening.
 */
#include "KxStopWatchAboutDlg.h"

#include "KxStopWatchApp.h"
#include "KxStopWatchIds.h"
#include "framework/app/KxWindow.h"
#include "platform/text.h"

#include <QLabel>

KxStopWatchAboutDlg::KxStopWatchAboutDlg(QWidget* parent) : KxDlg(IDD_ABOUTBOX, parent) {}

BOOL KxStopWatchAboutDlg::OnInitDialog() {
    KxDlg::OnInitDialog();
    setWindowTitle(QString::fromStdString(pf::LoadText(IDS_ABOUTBOX)));
    if (QWidget* version = GetDlgItem(IDC_VERSION))
        KxSetWindowText(version, pf::LoadText(IDS_VERSION) + " " + KxStopWatchApp::kVersion);
    std::vector<BYTE> icon;
    QPixmap picture;
    auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_ABOUT_ICON));
    // Checked from left to right: the bytes are decoded only once loaded, and the label changes
    // only if they gave a picture.
    if (label && pf::LoadResourceData("ICON", IDR_MAINFRAME, icon) &&
        picture.loadFromData(icon.data(), static_cast<uint>(icon.size()), "BMP"))
        label->setPixmap(picture);
    return TRUE;
}
