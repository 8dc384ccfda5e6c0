/*
 * Ties the dialog's two rows to their controls and keeps captions and edit texts current.
 * DoDataExchange and TranslateDialog both walk kRows by row index, while the base class handles
 * the rows themselves. Translating and loading each rewrite the edit texts.
 */
#include "framework/knob/KxDoubleAdjustKnobDlg.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxMemoryArchive.h"

namespace {

constexpr int32_t kDoublePlacementVersion = 1;

struct RowControls {
    int group;
    int knob;
    int edit;
};
// The position in this table is the row number handed to BindRow, so swapping the entries would
// swap the controls of the two settings.
constexpr RowControls kRows[KxDoubleAdjustKnobDlg::rowCount] = {
    {IDC_KX_KNOB_GROUP_0, IDC_KX_KNOB_0, IDC_KX_KNOB_EDIT_0},
    {IDC_KX_KNOB_GROUP_1, IDC_KX_KNOB_1, IDC_KX_KNOB_EDIT_1},
};

} // namespace

KxDoubleAdjustKnobDlg::KxDoubleAdjustKnobDlg(QWidget* parent)
    : KxGenericAdjustKnobDlg(IDD_KX_DOUBLE_ADJUST_KNOB, parent, rowCount) {}

void KxDoubleAdjustKnobDlg::DoDataExchange() {
    for (int i = 0; i < rowCount; ++i)
        BindRow(i, kRows[i].edit, kRows[i].knob);
}

void KxDoubleAdjustKnobDlg::TranslateDialog() {
    KxGenericAdjustKnobDlg::TranslateDialog();
    for (int i = 0; i < rowCount; ++i) {
        std::string caption;
        KxLoadString(static_cast<UINT>(m_rows[i].m_titleId), caption);
        m_rows[i].m_knob.SetToolTipText(caption);
        // A template without this group box still gets the caption as the knob's tooltip.
        if (QWidget* group = GetDlgItem(kRows[i].group)) KxSetWindowText(group, caption);
    }
    UpdateAllEditTexts();
    WidenForCaption();
}

void KxDoubleAdjustKnobDlg::SerializePlacement(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kDoublePlacementVersion);
        KxGenericAdjustKnobDlg::SerializePlacement(archive, true);
        return;
    }
    // The version comes off the archive before the base record, mirroring the order in which they
    // are stored.
    KxReadVersion(archive, kDoublePlacementVersion);
    KxGenericAdjustKnobDlg::SerializePlacement(archive, false);
    UpdateAllEditTexts();
}
