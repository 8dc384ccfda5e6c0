#include "framework/valves/KxValveKnob.h"

#include "framework/core/KxStoredNumber.h"
#include "framework/knob/KxSingleAdjustKnobDlg.h"

namespace {

constexpr int32_t kArchiveVersion = 2;
constexpr int32_t kOlderArchiveVersion = 1;
constexpr int kPercentRow = 0;

// The dialog, which the older record also places and shows.
class KxValveKnobDlg final : public KxSingleAdjustKnobDlg {
public:
    KxValveKnobDlg() : KxSingleAdjustKnobDlg(0) {}

    // Creates the window when needed, places it (back at the default place when the stored place
    // lies off the desktop) and shows it.
    void ShowPlaced(int32_t flags, int32_t showCommand, POINT minPosition, POINT maxPosition, RECT normal) {
        if (!IsWindow() && !Create(m_pParentWnd)) return;
        SetPlacement(Placement{flags, showCommand, minPosition, maxPosition, normal});
        m_nShowCmd = SW_SHOW;
        show();
    }
};

} // namespace

KxValveKnob::KxValveKnob(KxGraphicObject* owner) : KxSingleAdjustKnob(owner, 0) {
    m_dialog = std::make_unique<KxValveKnobDlg>();
    KxKnobRow& row = *m_dialog->GetRow(0);
    row.m_kind = kKnobPercentRow;
    row.m_inverted = 0;
}

void KxValveKnob::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        KxSingleAdjustKnob::Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version == kArchiveVersion) return KxSingleAdjustKnob::Serialize(archive);
    if (version != kOlderArchiveVersion) throw "Unknown file format!";
    LoadOlderRecord(archive);
}

// The whole record is read before anything changes, so a short record changes nothing.
void KxValveKnob::LoadOlderRecord(pf::Archive& archive) {
    double percent = 0.0;
    int32_t shown = 0;
    archive >> percent >> shown;
    int32_t length = 0;
    int32_t flags = 0;
    int32_t showCommand = 0;
    POINT minPosition{};
    POINT maxPosition{};
    RECT normal{};
    if (shown == 1) {
        archive >> length >> flags >> showCommand >> minPosition.x >> minPosition.y >> maxPosition.x >>
            maxPosition.y >> normal.left >> normal.top >> normal.right >> normal.bottom;
    }
    m_dialog->SetValue(KxCheckedSetting(percent, 0.0, 100.0), kPercentRow);
    if (shown == 1)
        static_cast<KxValveKnobDlg&>(*m_dialog).ShowPlaced(flags, showCommand, minPosition, maxPosition,
                                                           normal);
}
