/*
 * Fills the About box by attaching three static-control wrappers to labels of the dialog template
 * and styling them. OnInitDialog does the one-time work and ends in TranslateDialog. That method
 * can run again, because it rebuilds the version line from a source text and not from what the
 * label shows.
 */
#include "workbench/tools/KxAboutDlg.h"
#include "framework/app/KxDlgLabel.h"

#include "framework/app/KxFrameworkResources.h"
#include "platform/resources.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorAppParts.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kVersionSize = 14;
constexpr int kVersionWeight = 1000;
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr QSize kIconSize(32, 32);

} // namespace

KxAboutDlg::KxAboutDlg(QWidget* parent) : KxDlg(IDD_ABOUTBOX, parent) {}

BOOL KxAboutDlg::OnInitDialog() {
    m_version.SubclassControl(KxDlgLabel(*this, IDC_ABOUT_VERSION));
    m_title.SubclassControl(KxDlgLabel(*this, IDC_ABOUT_TITLE));
    m_link.SubclassControl(KxDlgLabel(*this, IDC_ABOUT_LINK));
    // Must be read before TranslateDialog, which overwrites the label with the text that already
    // carries the version.
    m_versionLine = m_version.GetText();
    if (QLabel* icon = KxDlgLabel(*this, IDC_ABOUT_ICON)) {
        QPixmap picture;
        std::vector<BYTE> bytes;
        // If the resource is not found or not decoded, the label keeps what it had. The default
        // scaling ignores the aspect ratio, so the picture becomes exactly 32 by 32.
        if (pf::LoadResourceData("BITMAP", IDB_PROGRAM_ICON, bytes) &&
            picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
            icon->setPixmap(picture.scaled(kIconSize));
    }
    TranslateDialog();
    return TRUE;
}

void KxAboutDlg::TranslateDialog() {
    KxDlg::TranslateDialog();
    m_version.SetFontSize(kVersionSize);
    m_version.SetFontWeight(kVersionWeight);
    m_title.SetBold(true);
    m_link.SetTextColor(kLinkColor);
    m_link.SetUnderline(true);
    m_link.SetNotify(true);
    m_link.SetHoverCursor(QCursor(Qt::PointingHandCursor));
    // The version follows the line's own text once, however often the box is translated.
    std::string version;
    if (!KxLoadString(IDC_ABOUT_VERSION, version)) version = m_versionLine;
    QuorAppendVersion(version);
    m_version.SetText(version);
}
