#include "KxTachometer.h"
#include "KxP8101.h"
#include "KxTachometerIds.h"
#include "KxTerminalTachF.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxTachometer",
    .commandBase = ID_TACHOMETER,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
};

constexpr int32_t kStateVersion = 1;
// The coupling is terminal 1, the tachometer's only one.
constexpr int kCoupling = 1;
constexpr int kReadoutTexture = 0;
constexpr int kReadoutTextureVariant = 0;

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.5, -0.75, 1.0, 0.0), KxPoint3D(5.0, 5.0, 5.0, 1.0), 150, 1.0, 250,
                            250);
}

// Straight onto the display. The window is wide enough for the whole 60 mm face, so that the widest
// reading, the direction arrow and the unit all show at the size it opens; the view's height shows
// the face's 25 mm depth.
KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.04098, 1.39997, 0.0), KxPoint3D(-0.16, -66.0, -18.0, 1.0), 150,
                            4.72, 330, 150);
}

} // namespace

KxTachometer::KxTachometer(KxEquipment* owner, int drawFlags)
    : KxEquipment(owner), m_readout(std::make_unique<KxP8101>(this, drawFlags)),
      m_coupling(std::make_unique<KxTerminalTachF>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    SetTerminal(kCoupling - 1, m_coupling.get());
    LayOut();
    Declare(kDeclaration);
    m_readout->SetTextureName(m_typeName);
    m_readout->SetTextureVariant(kReadoutTextureVariant);
    m_readout->SetTextureResource(IDB_BACKGROUND, kReadoutTexture);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
    SetCloseUpView(kxMeterViewKind, MeterView());
}

KxTachometer::~KxTachometer() = default;

void KxTachometer::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxTachometer::AttachToParent(int, int part, KxCOMObject& parent) {
    MountOnParentTerminal(parent, part, kxFlywheelType, kxFlywheelType, kCoupling);
}

int KxTachometer::SelectMountingTerminal(int code, KxCOMObject&) {
    if (code != kxParentLink || !m_coupling->IsLinked()) return -1;
    KxCOMObject partner;
    int partnerTerminal = -1;
    m_coupling->GetPartner(partner, &partnerTerminal);
    return partnerTerminal;
}

void KxTachometer::Notify(int, KxCOMObject& other) {
    SetActivePart(kCoupling);
    KxEquipment::Notify(kxParentLink, other);
    int part = 0;
    other.GetActivePart(part);
    m_coupling->Disconnect();
    // Only a free coupling of the flywheel's kind takes the tachometer's: set down anywhere else, it
    // stays free rather than linked to a part that is none.
    KxUIntArray path;
    path.assign({0, static_cast<UINT>(part)});
    int accepted = 0;
    other.CanConnect(Self(), path, accepted);
    if (part <= 0 || !accepted) return;
    m_coupling->SetLink(other, part);
    other.SetTerminalLink(Self(), kCoupling);
}

int KxTachometer::AcceptsTerminalType(int type) {
    return type == kxFlywheelType ? 1 : 0;
}

void KxTachometer::GetTerminalWorldPosition(int, KxPoint3D& position) {
    if (GetActivePart() == 0) KxEquipment::GetTerminalWorldPosition(kCoupling, position);
}

void KxTachometer::GetTerminalWorldDirection(int, KxPoint3D& direction) {
    if (GetActivePart() == 0) KxEquipment::GetTerminalWorldDirection(kCoupling, direction);
}

void KxTachometer::GetTerminalPosition(int, KxPoint3D& position) {
    if (GetActivePart() == 0) KxEquipment::GetTerminalPosition(kCoupling, position);
}

void KxTachometer::GetTerminalDirection(int, KxPoint3D& direction) {
    if (GetActivePart() == 0) KxEquipment::GetTerminalDirection(kCoupling, direction);
}

void KxTachometer::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        return;
    }
    KxReadVersion(archive, kStateVersion);
}

double KxTachometer::Reading() const {
    if (!m_coupling->IsLinked()) return 0.0;
    KxCOMObject partner;
    int partnerTerminal = 0;
    m_coupling->GetPartner(partner, &partnerTerminal);
    double speed = 0.0;
    partner.GetTerminalValue(kxShaftSpeedValue, partnerTerminal, speed);
    return speed;
}
