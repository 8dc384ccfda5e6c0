#include "KxReliefValveH414.h"

namespace {

constexpr int32_t kArchiveVersion = 2;
constexpr int32_t kOlderArchiveVersion = 1;

struct CylSpec {
    int color;
    double z;
    double diameter;
    double height;
};

constexpr CylSpec kBasePlate{48, 60.0, 72.0, 7.0};
constexpr CylSpec kBody{10, 67.0, 38.0, 20.0};
constexpr CylSpec kCap{4, 87.0, 18.5, 10.0};

void LayOut(KxCyl& cyl, const CylSpec& spec) {
    cyl.SetColor(spec.color);
    cyl.SetPositionXYZ(0.0, 0.0, spec.z);
    cyl.SetSizeXYZ(spec.diameter, spec.diameter, spec.height);
    cyl.SetDirectionXYZ(0.0, 0.0, 1.0);
    cyl.SetAngle(0.0);
    cyl.AddFlags(KxCyl::noBottomCap);
}

// The knob's dialog, which can also be placed from the older archive record of the knob.
class KxReliefValveH414Dlg final : public KxSingleAdjustKnobDlg {
public:
    KxReliefValveH414Dlg() : KxSingleAdjustKnobDlg(0) {}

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

KxReliefValveH414::KxReliefValveH414(KxGraphicObject* owner, int drawFlags)
    : KxSingleAdjustKnob(owner, 0), m_basePlate(this, drawFlags), m_body(this, drawFlags),
      m_cap(this, drawFlags) {
    m_dialog = std::make_unique<KxReliefValveH414Dlg>();
    m_drawFlags = drawFlags;
    KxKnobRow& row = *m_dialog->GetRow(0);
    row.m_kind = kKnobPercentRow;
    row.m_inverted = 0;
    row.m_minAngle = 30;
    row.m_maxAngle = 330;
    m_dialog->SetValue(initialPercent, 0);
    KxReliefValveH414::BuildGeometry();
}

void KxReliefValveH414::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    LayOut(m_basePlate, kBasePlate);
    LayOut(m_body, kBody);
    LayOut(m_cap, kCap);
}

void KxReliefValveH414::DrawGeometry(int mode) {
    m_basePlate.Draw(mode);
    m_body.Draw(mode);
    m_cap.Draw(mode);
}

void KxReliefValveH414::Serialize(pf::Archive& archive) {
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
void KxReliefValveH414::LoadOlderRecord(pf::Archive& archive) {
    double percent = 0.0;
    int32_t windowOpen = 0;
    archive >> percent >> windowOpen;
    int32_t length = 0;
    int32_t flags = 0;
    int32_t showCommand = 0;
    POINT minPosition{};
    POINT maxPosition{};
    RECT normal{};
    if (windowOpen == 1) {
        archive >> length >> flags >> showCommand >> minPosition.x >> minPosition.y >> maxPosition.x >>
            maxPosition.y >> normal.left >> normal.top >> normal.right >> normal.bottom;
    }
    m_dialog->SetValue(percent, 0);
    if (windowOpen == 1)
        static_cast<KxReliefValveH414Dlg&>(*m_dialog).ShowPlaced(flags, showCommand, minPosition, maxPosition,
                                                                 normal);
}
