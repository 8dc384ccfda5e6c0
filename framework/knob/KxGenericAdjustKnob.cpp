/*
 * Passes a knob sub-part's calls on to its dialog, which holds the settings by row. The
 * constructor makes no dialog; a subclass supplies it, and without one the setters are ignored and
 * the getters give 0. State goes out by two routes, SerializeState for the dialog's placement
 * record and Serialize for its pf::Archive record, each headed by its own version number.
 */
#include "framework/knob/KxGenericAdjustKnob.h"
#include "framework/core/KxUnknownFormat.h"

#include "framework/core/KxMemoryArchive.h"

namespace {

constexpr int32_t kStateVersion = 1;
constexpr int32_t kKnobVersion = 1;

} // namespace

KxGenericAdjustKnob::KxGenericAdjustKnob(KxGraphicObject* owner) : KxSubPart(owner) {}

KxGenericAdjustKnob::~KxGenericAdjustKnob() = default;

void KxGenericAdjustKnob::SetTitle(const std::string& text) {
    if (!m_dialog) return;
    m_dialog->SetName(text);
    // Without a window there are no controls whose texts need rewriting.
    if (m_dialog->IsWindow()) m_dialog->TranslateDialog();
}

void KxGenericAdjustKnob::SetValue(double percent, int row) {
    if (m_dialog) m_dialog->SetValue(percent, row);
}

// Applies to row 0 alone; a null pointer leaves the row's setting unchanged.
void KxGenericAdjustKnob::SetInvert(int* invert) {
    if (m_dialog && invert) m_dialog->SetRowInvert(0, *invert);
}

void KxGenericAdjustKnob::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&,
                                       std::string& action, int) {
    if (m_dialog) m_dialog->ShowDialog();
    action = kxOpenedWindow;
}

void KxGenericAdjustKnob::SetLanguage(int) {
    if (m_dialog && m_dialog->IsWindow()) m_dialog->TranslateDialog();
}

double KxGenericAdjustKnob::GetValue(int row) const {
    return m_dialog ? m_dialog->GetValue(row) : 0.0;
}

double KxGenericAdjustKnob::GetPercent(int row) const {
    return m_dialog ? m_dialog->GetPercent(row) : 0.0;
}

double KxGenericAdjustKnob::GetScaledValue(int row) const {
    return m_dialog ? m_dialog->GetScaledValue(row) : 0.0;
}

void KxGenericAdjustKnob::SetDialogTitleId(UINT id) {
    if (m_dialog) m_dialog->SetTitleId(id);
}

void KxGenericAdjustKnob::SetCaptionId(int id, int row) {
    if (m_dialog) m_dialog->SetRowTitleId(row, id);
}

void KxGenericAdjustKnob::SetRowKind(int kind, int row) {
    // A missing dialog and a null row both end here without effect.
    if (KxKnobRow* setting = m_dialog ? m_dialog->GetRow(row) : nullptr) setting->m_kind = kind;
}

void KxGenericAdjustKnob::SetRowRange(double minimum, double maximum, int row) {
    if (m_dialog) m_dialog->SetRowRange(minimum, maximum, row);
}

void KxGenericAdjustKnob::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        // Without a dialog the record is the version alone, so the knob that loads it must have no
        // dialog either, or it would read on into whatever follows.
        if (m_dialog) m_dialog->SerializePlacement(archive, true);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    // Checked before the dialog reads anything, so a record of another version throws with the
    // rows untouched.
    if (version != kStateVersion) throw kUnknownFormat;
    if (m_dialog) m_dialog->SerializePlacement(archive, false);
}

void KxGenericAdjustKnob::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kKnobVersion;
        // Both branches make the same call because the archive itself carries the direction,
        // unlike SerializePlacement, which is told by a flag.
        if (m_dialog) m_dialog->Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kKnobVersion) throw kUnknownFormat;
    if (m_dialog) m_dialog->Serialize(archive);
}
