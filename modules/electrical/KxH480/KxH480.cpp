/*
 * Turns the position of a cylinder's piston into a switched contact. On each update UpdateDevice
 * checks the supply, asks Senses whether the piston is in the window, and stores two flags that
 * TerminalState and SerializeState then work from. GetTerminalValue uses the same Read to tell the
 * cylinder where its next step should end. All sensing depends on the slot link that Notify makes:
 * without it Senses answers false and no switching point is offered.
 */
#include "KxH480.h"
#include "KxH480Ids.h"
#include "KxH480Parts.h"

#include "framework/electrical/KxSensorRecord.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalMagnetic.h"

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH480",
    .commandBase = ID_MAGNETIC_SWITCH,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
};

// By terminal: the supply's "-" and "+", the common, NO and NC.
constexpr int kJackNames[KxH480::jackCount] = {IDS_MINUS_TERMINAL, IDS_PLUS_TERMINAL, IDS_COMMON_TERMINAL,
                                               IDS_NO_TERMINAL, IDS_NC_TERMINAL};
// A switching point lands half a millimetre inside the edge ahead, so that the step that follows
// sees the piston in the window.
constexpr double kLanding = 0.5;

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.1, 0.35, 0.0), KxPoint3D(0.0, 15.0, 29.0, 1.0), 290, 1.1, 250,
                            250);
}

} // namespace

KxH480::KxH480(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_slot(std::make_unique<KxTerminalMagnetic>(this)),
      m_block(std::make_unique<KxP8395>(this, drawFlags)),
      m_panel(std::make_unique<KxP8388>(this, drawFlags)),
      m_screw(std::make_unique<KxP8122>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < jackCount; ++i)
        m_jacks[static_cast<size_t>(i)] = AddJack(i + 1, kJackNames[i], drawFlags);
    // SetTerminal counts from 0 while slot is a terminal number, so the slot terminal goes in at
    // index 5.
    SetTerminal(slot - 1, m_slot.get());
    SetFrontPanel(m_panel.get());
    // LayOut dereferences every jack and part, so it can run only after the loop has filled
    // m_jacks.
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

// Defined here because the header only forward-declares the part types, and unique_ptr needs them
// complete to delete them.
KxH480::~KxH480() = default;

// Loading puts the switch back on the slot it was saved on, through the handshake of a drop.
void KxH480::AttachToParent(int, int parentTerminal, KxCOMObject& parent) {
    MountOnParentTerminal(parent, parentTerminal, kxMagnetSlotType, kxMagnetSlotType, slot);
}

// The answer is the number of the cylinder's slot that m_slot is linked to, or -1 while it is
// unlinked.
int KxH480::SelectMountingTerminal(int, KxCOMObject&) {
    return PartnerTerminal(*m_slot, -1);
}

// Dropped on a cylinder's magnet slot, the switch becomes the cylinder's child and its slot terminal
// and the cylinder's slot link to each other.
void KxH480::Notify(int code, KxCOMObject& other) {
    if (IsChildPart(GetActivePart()) || code != kxMagnetSlotType) {
        KxModelElec::Notify(code, other);
        return;
    }
    SetActivePart(slot);
    // The base class is given the parent link code in place of the slot code, so that it makes the
    // cylinder the parent.
    KxModelElec::Notify(kxParentLink, other);
    int otherSlot = 0;
    other.GetActivePart(otherSlot);
    // An earlier link has to end before the new one is set; disconnecting after SetLink would drop
    // the link just made.
    m_slot->Disconnect();
    m_slot->SetLink(other, otherSlot);
    other.SetTerminalLink(Self(), slot);
}

int KxH480::GetActiveTerminalType() {
    return kxMagnetSlotType;
}

int KxH480::AcceptsTerminalType(int type) {
    return type == kxMagnetSlotType ? 1 : 0;
}

void KxH480::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    KxModelElec::GetTerminalWorldPosition(terminal == 0 ? slot : terminal, position);
}

void KxH480::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    KxModelElec::GetTerminalWorldDirection(terminal == 0 ? slot : terminal, direction);
}

void KxH480::GetTerminalPosition(int terminal, KxPoint3D& position) {
    KxModelElec::GetTerminalPosition(terminal == 0 ? slot : terminal, position);
}

void KxH480::GetTerminalDirection(int terminal, KxPoint3D& direction) {
    KxModelElec::GetTerminalDirection(terminal == 0 ? slot : terminal, direction);
}

int KxH480::CanRotate() {
    return IsChildPart(GetActivePart()) ? KxModelElec::CanRotate() : 0;
}

int KxH480::TerminalState(int terminal) {
    if (terminal == plus || terminal == minus) return kxLoadInput;
    // Loaded once, so that both rows below agree even if the worker changes the output meanwhile:
    // exactly one of NC and NO is closed onto the common.
    const bool on = m_output.load();
    const Contact contacts[] = {{common, normallyClosed, !on}, {common, normallyOpen, on}};
    return ContactState(contacts, terminal);
}

// Callers check IsLinked first, since the values come from the slot's partner. A switch at x -80
// with a magnet reference of 130 has its window centre at 50.
KxH480::Reading KxH480::Read() {
    KxCOMObject cylinder;
    int cylinderSlot = 0;
    m_slot->GetPartner(cylinder, &cylinderSlot);
    double piston = 0.0;
    double reference = 0.0;
    cylinder.GetTerminalValue(kxRodPositionValue, cylinderSlot, piston);
    cylinder.GetTerminalValue(kxMagnetReferenceValue, cylinderSlot, reference);
    return {GetPosition().x + reference, piston};
}

bool KxH480::Senses() {
    if (!m_slot->IsLinked()) return false;
    const Reading reading = Read();
    // Both edges belong to the window: with the centre at 50, a piston at 45 or 55 is seen and one
    // at 44.99 is not.
    return reading.centre - window <= reading.piston && reading.piston <= reading.centre + window;
}

void KxH480::UpdateDevice(int& flags, bool&) {
    const bool powered = KxModelElec::IsPowered(plus, minus);
    m_powered.store(powered);
    const bool output = powered && Senses();
    // exchange hands back the previous output, so another pass is asked for only when the output
    // flips. A steady output adds no flag, which lets the passes come to an end.
    if (m_output.exchange(output) != output) ChangedForOthers(flags);
}

// Ahead of the window: its near edge; inside it: its far edge; beyond it: none.
void KxH480::GetTerminalValue(int quantity, int terminal, double& value) {
    if (quantity != kxSwitchingPointValue) {
        KxModelElec::GetTerminalValue(quantity, terminal, value);
        return;
    }
    // value is input as well as output: on entry 1.0 means travel towards larger positions, and
    // anything else means the opposite.
    const double direction = value == 1.0 ? 1.0 : -1.0;
    value = direction * kxNoSwitchingPoint;
    if (!m_slot->IsLinked()) return;
    const Reading reading = Read();
    // Signed distance past the centre along the travel, negative while the centre is still to
    // come. With the centre at 50, a piston at 100 travelling backwards gives -50 and is offered
    // 54.5. A piston exactly on the near edge counts as inside: at 45 going forwards it is offered
    // 55.5, not 45.5 again. On the far edge nothing is left to offer.
    const double ahead = (reading.piston - reading.centre) * direction;
    if (ahead < -window)
        value = reading.centre - direction * (window - kLanding);
    else if (ahead < window)
        value = reading.centre + direction * (window + kLanding);
}

void KxH480::SerializeState(KxMemoryArchive& archive, bool storing) {
    kxelec::SerializeSensor(archive, storing, m_output, m_powered);
}
