/*
 * Builds the switch from its terminals, knob, fixed parts and cut-away view, and handles its
 * names, units, menu command and saved state. The contact state, settings and pressure that it
 * saves are the atomics that Integrate updates in the fluid solve. The knob is the source of both
 * settings, which Integrate works out again from its two rows.
 */
#include "KxH477.h"
#include "KxCutViewH477.h"
#include "KxH477Ids.h"
#include "KxH477Parts.h"
#include "KxPressureSwitch2.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/fittings/KxP8297.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH477",
    .commandBase = ID_PRESSURE_SWITCH,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-65, 60, 55, -60},
};

constexpr int32_t kStateVersion = 1;
constexpr int32_t kViewShown = 1;
// In terminal order: index 0 names terminal 1, the NC jack.
constexpr int kJackNames[KxH477::jackCount] = {IDS_NC_TERMINAL, IDS_COMMON_TERMINAL, IDS_NO_TERMINAL};
// The part number of the knob: after the four terminals.
constexpr int kKnobPart = 5;

KxCloseParam CloseUpView() {
    return KxCloseParam::Looking(KxPoint3D(-0.1501, -0.4673, 0.4351, 0.0),
                                 KxPoint3D(6.455, -13.228, 34.742, 1.0), 310);
}

} // namespace

// Members are initialised in the order the class declares them. The port must come before the
// junction that takes its pointer, and the knob before the two settings read from it. With both
// rows at 0.5 the switch starts with f = 262.865 and e = 62.5 psi.
KxH477::KxH477(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_port(std::make_unique<KxTerminalHydM>(this, drawFlags)),
      m_knob(std::make_unique<KxPressureSwitch2>(this, drawFlags)),
      m_fittings{std::make_unique<KxP8297>(this, drawFlags), std::make_unique<KxP8297>(this, drawFlags)},
      m_block(std::make_unique<KxP8381>(this, drawFlags)),
      m_plate(std::make_unique<KxP8623>(this, drawFlags)),
      m_housing(std::make_unique<KxP8374>(this, drawFlags)), m_cutView(std::make_unique<KxCutViewH477>()),
      m_junction({m_port.get()}), m_actuation(Actuation(m_knob->GetValue(0))),
      m_differential(Differential(m_knob->GetValue(1))) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i) {
        auto jack = std::make_unique<KxJackMiniF>(this, drawFlags);
        jack->SetNameId(kJackNames[i]);
        SetTerminal(i, jack.get());
        // The pointer is registered before this move, which leaves the local one null.
        m_jacks[static_cast<size_t>(i)] = std::move(jack);
    }
    m_port->SetNameId(IDS_PRESSURE_PORT);
    // Terminals count from 1 but slots from 0, so the port, terminal 4, takes slot 3 after the
    // jacks.
    SetTerminal(pressurePort - 1, m_port.get());
    m_knob->SetNameId(IDS_KNOBS);
    SetSubPart(0, m_knob.get());
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
    // Comes after the parts are made, since LayOut dereferences each of them.
    LayOut();
}

// Defined here, where the part classes are complete; the header merely declares them, and a
// unique_ptr needs the full type to delete its object.
KxH477::~KxH477() = default;

void KxH477::SetUnits(int units) {
    KxModelHyd::SetUnits(units);
    m_knob->GetDialog()->SetUnits(units);
}

void KxH477::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_knob->SetTitle(name);
    m_cutView->SetInstanceName(Label());
    m_cutView->UpdateTitle();
}

std::string KxH477::Label() {
    std::string label;
    GetLabel(label);
    return label;
}

void KxH477::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

bool KxH477::IsOwnPartActive() const {
    const int part = GetActivePart();
    // The numbers follow the pick names pushed in DrawStaticParts: 1 to 3 for the jacks, 4 for the
    // port and 5 for the knob. A negative part or one above 5 is turned away.
    return part >= 0 && part <= kKnobPart;
}

void KxH477::OnCommand(int command, std::string& result) {
    KxModelHyd::OnCommand(command, result);
    if (command != ID_CUTAWAY_VIEW || !IsOwnPartActive()) return;
    m_cutView->SetInstanceName(Label());
    m_cutView->Show();
}

void KxH477::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// LoadState reads in exactly this order, so a change here needs the same change there and a new
// version number.
void KxH477::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_knob->SerializeState(archive, true);
    if (m_cutView->IsWindowVisible()) {
        archive.WriteInt(kViewShown);
        m_cutView->SerializeState(archive, true);
    } else {
        archive.WriteInt(0);
    }
    archive.WriteInt(m_contactState.load())
        .WriteDouble(m_actuation.load())
        .WriteDouble(m_differential.load())
        .WriteDouble(m_pressure.load());
}

// A stored open view comes back with its window where it stood; one open now stays open when the
// record says none was.
void KxH477::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_knob->SerializeState(archive, false);
    int32_t viewShown = 0;
    archive.ReadInt(viewShown);
    // The window's state is in the record only when the flag is 1. Reading it otherwise would use
    // up the contact state and the settings that follow.
    if (viewShown == kViewShown) {
        m_cutView->SetInstanceName(Label());
        m_cutView->SerializeState(archive, false);
    }
    int32_t contact = released;
    double actuation = 0.0;
    double differential = 0.0;
    double pressure = 0.0;
    archive.ReadInt(contact).ReadDouble(actuation).ReadDouble(differential).ReadDouble(pressure);
    // Any stored number but 0 counts as released, so the member holds one of the two known states.
    m_contactState = contact != 0 ? released : actuated;
    // If these differ from what the restored knob gives, the next fluid Integrate takes the knob
    // as turned and asks for another solve.
    m_actuation = actuation;
    m_differential = differential;
    m_pressure = pressure;
}
