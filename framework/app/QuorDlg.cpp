#include "framework/app/QuorDlg.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxUnknownFormat.h"
#include "platform/exceptions.h"

namespace {

constexpr int32_t kPlacementVersion = 1;
constexpr int32_t kArchiveVersion = 2;
constexpr int32_t kArchiveVersionWithoutKxDlg = 1;
constexpr int kMemoryArchiveCapacity = 16;

} // namespace

QuorDlg::QuorDlg(UINT templateId, QWidget* parent) : KxDlg(templateId, parent) {}

void QuorDlg::TranslateDialog() {
    KxDlg::TranslateDialog();
    std::string title;
    pf::LoadString(m_titleId, title);
    m_title = title.substr(0, title.find_first_of("\r\n"));
    setWindowTitle(QString::fromStdString(m_title + ":" + m_name));
}

BOOL QuorDlg::ShowDialog() {
    if (!IsWindow() && !Create(nullptr)) return FALSE;
    if (!m_placed) {
        // Beside the work rather than a fixed offset over the main window, where every tool window
        // came over the menu bar and over the one opened before.
        KxMoveToFirstPlace(*this);
        m_placed = true;
    }
    m_nShowCmd = SW_SHOW;
    // A window that was showing behind another, or minimised, comes forward, as one opened anew does.
    KxBringForward(*this);
    setFocus();
    return IsWindow();
}

void QuorDlg::SerializePlacement(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kPlacementVersion).WriteDouble(IsWindow() ? 1.0 : 0.0);
        if (IsWindow()) {
            const Placement p = GetWindowPlacement();
            archive.WriteInt(p.flags).WriteInt(p.showCmd).WritePoint(p.minPosition).WritePoint(p.maxPosition);
            archive.WriteRect(p.normal);
        }
        archive.WriteString(m_name);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kPlacementVersion) throw kUnknownFormat;
    double visible = 0.0;
    archive.ReadDouble(visible);
    std::string name;
    if (visible == 0.0) {
        archive.ReadString(name);
        m_nShowCmd = SW_HIDE;
        m_name = name;
        return;
    }
    // The whole record is read before the window changes, so a short record changes nothing.
    Placement p;
    archive.ReadInt(p.flags).ReadInt(p.showCmd).ReadPoint(p.minPosition).ReadPoint(p.maxPosition);
    archive.ReadRect(p.normal).ReadString(name);
    m_name = name;
    if (!IsWindow() && !Create(nullptr)) return;
    m_nShowCmd = p.showCmd;
    if (p.showCmd == SW_HIDE) {
        // Where a closed window last stood, on whatever screen the file was saved with, is no place
        // the user chose for it now: shown again, it opens beside the work as a new one does.
        hide();
        move(p.normal.left, p.normal.top);
    } else {
        m_placed = true;
        SetWindowPlacement(p);
    }
    TranslateDialog();
}

void QuorDlg::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        KxDlg::Serialize(archive);
        KxMemoryArchive placement(kMemoryArchiveCapacity);
        SerializePlacement(placement, true);
        placement.Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kArchiveVersion && version != kArchiveVersionWithoutKxDlg)
        throw pf::ArchiveException(pf::ArchiveException::badSchema);
    if (version == kArchiveVersion) KxDlg::Serialize(archive);
    KxMemoryArchive placement(kMemoryArchiveCapacity);
    placement.Serialize(archive);
    SerializePlacement(placement, false);
}
