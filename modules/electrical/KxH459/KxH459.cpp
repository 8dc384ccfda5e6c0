/*
 * Builds the DC power supply from its jacks, switch, panel and plate, and answers for its
 * terminals. The constructor makes the parts, lays them out and then declares the equipment's
 * data. The switch is the only state kept in a record, and the same switch decides what the plus
 * terminal answers.
 */
#include "KxH459.h"
#include "KxH459Ids.h"
#include "KxH459Parts.h"
#include "KxSwitch1.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH459",
    .commandBase = ID_DC_POWER_SUPPLY,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 110, 60, -110},
};

constexpr int32_t kStateVersion = 1;

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.8995, -0.9512, 1.4882, 0.0), KxPoint3D(-9.659, 2.588, 12.247, 1.0),
                            160, 1.0, 250, 250);
}

} // namespace

KxH459::KxH459(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_plus(AddJack(plusTerminal, IDS_PLUS_TERMINAL, drawFlags)),
      m_minus(AddJack(minusTerminal, IDS_MINUS_TERMINAL, drawFlags)),
      m_powerSwitch(std::make_unique<KxSwitch1>(this, drawFlags)),
      m_panel(std::make_unique<KxP8332>(this, drawFlags)),
      m_plate(std::make_unique<KxP8761>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    SetSubPart(0, m_powerSwitch.get());
    SetFrontPanel(m_panel.get());
    // LayOut dereferences all five parts, so it can run only once they exist.
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
    m_powerSwitch->SetNameId(IDS_POWER_SWITCH);
}

// Defaulted here because the header only forward-declares the part classes, and unique_ptr needs
// them complete to delete them.
KxH459::~KxH459() = default;

// Any number other than plusTerminal gives the minus jack.
KxJackMiniF& KxH459::GetJack(int terminal) const {
    return terminal == plusTerminal ? *m_plus : *m_minus;
}

int KxH459::TerminalState(int terminal) {
    // Returns before the switch is read, so the minus side answers the same whether it is on or
    // off.
    if (terminal != plusTerminal) return kxSupplyMinus;
    return m_powerSwitch->GetState() == 1 ? kxSupplyPlus : kxNoSupply;
}

// A record that cannot be read leaves the switch as it was.
void KxH459::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH459::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_powerSwitch->SerializeState(archive, true);
}

void KxH459::LoadState(KxMemoryArchive& archive) {
    int32_t version = 0;
    archive.ReadInt(version);
    // Checked before the switch reads anything, so a record of another version cannot change it.
    if (version != kStateVersion) throw "Unknown file format!";
    m_powerSwitch->SerializeState(archive, false);
    SetGraphicModified();
}
