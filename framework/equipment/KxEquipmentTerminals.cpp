// Terminal links: what the active part is, linking and unlinking terminals, their geometry, and
// whether another component may connect at a part.
#include "framework/equipment/KxComponentList.h"
#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxTerminal.h"
#include "platform/exceptions.h"

namespace {

// The part kind answered when no terminal is active.
constexpr int kNoPartKind = -1;

bool Contains(const KxComponentList& list, const KxCOMObject& component) {
    bool found = false;
    // The callback answers false on a match to end the walk; found is assigned at each element, so
    // going on would overwrite the match.
    ForEachComponent(list, [&](const KxCOMObject& element, size_t) {
        found = element == component;
        return !found;
    });
    return found;
}

} // namespace

int KxEquipment::GetActiveTerminalType() {
    const int part = GetActivePart();
    if (IsTerminalPart(part)) return TerminalAt(part)->GetTerminalType();
    if (!IsChildPart(part)) return kxNoTerminalType;
    int type = kxNoTerminalType;
    ChildOfPart(part).GetActiveTerminalType(type);
    return type;
}

// Recurses through active children; a component whose active part is neither a terminal nor a
// child gives -1.
int KxEquipment::GetActivePartKind() {
    const int part = GetActivePart();
    if (IsTerminalPart(part)) return TerminalAt(part)->GetConnectorType();
    if (IsChildPart(part)) return ChildOfPart(part).GetActivePartKind();
    return kNoPartKind;
}

// Descends the chain of active children and answers the innermost; an active terminal yields the
// component that owns it.
void KxEquipment::GetActiveComponent(KxCOMObject& component) {
    const int part = GetActivePart();
    if (IsChildPart(part)) {
        ChildOfPart(part).GetActiveComponent(component);
        return;
    }
    component = Self();
}

// Expects a terminal to be the active part, since the index goes to TerminalAt unchecked. Only
// this side of the link is written here.
void KxEquipment::SetTerminalLink(KxCOMObject& partner, int partnerTerminal) {
    TerminalAt(GetActivePart())->SetLink(partner, partnerTerminal);
}

// Only a partner among the children and the weak links is reported.
void KxEquipment::GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind) {
    KxCOMObject linked;
    int linkedTerminal = 0;
    TerminalAt(GetActivePart())->GetPartner(linked, &linkedTerminal);
    // Set before the membership test, so kind is answered even when no partner is reported: a
    // partner outside both lists, linked at its terminal 2, gives kind 3 with partnerTerminal -1.
    // A free terminal holds number 0 and gives kind -1.
    kind = linkedTerminal == 1 ? 2 : linkedTerminal == 2 ? 3 : -1;
    if (!Contains(m_children, linked) && !Contains(m_weakLinks, linked)) {
        partner = KxCOMObject();
        partnerTerminal = -1;
        return;
    }
    partner = linked;
    partnerTerminal = linkedTerminal;
}

int KxEquipment::CanConnect(KxCOMObject& other, KxUIntArray& path) {
    // The same path object goes on to a child, which reads its own index from it.
    int part = static_cast<int>(path.NextPathIndex(TRUE));
    if (IsChildPart(part)) {
        int result = 0;
        ChildOfPart(part).CanConnect(other, path, result);
        return result;
    }
    if (part == 0) return CanAttachComponent(other, KxPoint3D(), part);
    if (!IsTerminalPart(part)) return 0;
    KxTerminal* terminal = TerminalAt(part);
    // A terminal holds one link, so a taken one refuses before the other component is asked about
    // the type.
    if (terminal->IsLinked()) return 0;
    int accepted = 0;
    other.AcceptsTerminalType(terminal->GetTerminalType(), accepted);
    return accepted;
}

void KxEquipment::DisconnectTerminal(int terminal) {
    TerminalAt(terminal)->Disconnect();
}

void KxEquipment::DisconnectAll() {
    // Comparing before the decrement lets the unsigned index count down: size 3 visits 2, 1, 0 and
    // size 0 visits nothing. Empty slots are skipped.
    for (size_t index = m_terminals.size(); index-- > 0;)
        if (m_terminals[index]) m_terminals[index]->Disconnect();
}

void KxEquipment::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    position = TerminalAt(terminal)->GetWorldLinkPosition();
}

void KxEquipment::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    direction = TerminalAt(terminal)->GetWorldLinkDirection();
}

void KxEquipment::GetTerminalPosition(int terminal, KxPoint3D& position) {
    position = TerminalAt(terminal)->GetLinkPosition();
}

void KxEquipment::GetTerminalDirection(int terminal, KxPoint3D& direction) {
    direction = TerminalAt(terminal)->GetLinkDirection();
}

// The wire ends: only a wire answers them.

void KxEquipment::GetEndConnection(int, KxCOMObject&, int&) {}

// Leaves the argument untouched, so the caller's initial value stands as the answer.
void KxEquipment::GetEndComponent(int, KxCOMObject&) {}

void KxEquipment::FindEndComponent(int, KxCOMObject&) {}

void KxEquipment::IsEndLinkedTo(int, KxCOMObject&, int&) {}

void KxEquipment::GetEndTarget(int, KxCOMObject&, int&) {}

void KxEquipment::BeginEndDrag(int, std::string&) {}

void KxEquipment::GetFirstEndComponent(KxCOMObject&) {}

int KxEquipment::PartnerTerminal(const KxTerminal& terminal, int unlinked) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    // Both values come from one hold of the terminal's lock, so they belong together; a free
    // terminal answers unlinked instead of its stored number.
    terminal.GetPartner(partner, &partnerTerminal);
    return partner.GetUnknown() ? partnerTerminal : unlinked;
}
