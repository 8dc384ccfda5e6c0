// What lies below, above and at the bottom of each end of a wire, and the start of an end's drag.
#include "KxWire.h"

#include "framework/equipment/KxTerminal.h"

void KxWire::GetEndConnection(int end, KxCOMObject& component, int& terminal) {
    if (end == kPlug1 || end == kSocket1) {
        component = CopyParent();
        terminal = m_firstEndTerminal;
    } else if (end == kPlug2 || end == kSocket2) {
        component = m_secondEnd;
        terminal = m_secondEndTerminal;
    }
}

// Climbs to the topmost wire stacked on the end.
void KxWire::GetEndComponent(int end, KxCOMObject& component) {
    const int socket = end == kPlug1 ? kSocket1 : end == kPlug2 ? kSocket2 : end;
    int stackedTerminal = 0;
    const KxCOMObject stacked = PartnerOf(socket, &stackedTerminal);
    if (stacked.GetUnknown() && stacked != Self()) {
        KxCOMObject(stacked).GetEndComponent(stackedTerminal + 2, component);
        return;
    }
    component = Self();
    SetActivePart(socket);
}

// Descends to the wire that sits directly in the equipment's jack.
void KxWire::FindEndComponent(int end, KxCOMObject& component) {
    const int plug = end == kSocket1 ? kPlug1 : end == kSocket2 ? kPlug2 : end;
    int partnerTerminal = 0;
    KxCOMObject below = PartnerOf(plug, &partnerTerminal);
    if (!IsWire(below)) {
        component = Self();
        SetActivePart(plug);
        return;
    }
    below.FindEndComponent(partnerTerminal - 2, component);
}

void KxWire::IsEndLinkedTo(int end, KxCOMObject& component, int& linked) {
    const int plug = end == kSocket1 ? kPlug1 : end == kSocket2 ? kPlug2 : end;
    int partnerTerminal = 0;
    KxCOMObject below = PartnerOf(plug, &partnerTerminal);
    if (!below.GetUnknown()) {
        linked = 0;
        return;
    }
    if (below == component) {
        linked = 1;
        return;
    }
    below.IsEndLinkedTo(partnerTerminal - 2, component, linked);
}

// The selected wire of the stack: sockets look up the stack, plugs down it.
void KxWire::GetEndTarget(int end, KxCOMObject& component, int& terminal) {
    if (IsSelected() || IsGroupSelected()) {
        component = Self();
        terminal = end;
        return;
    }
    int partnerTerminal = 0;
    KxCOMObject partner = PartnerOf(end, &partnerTerminal);
    if (!partner.GetUnknown() || partner == Self() || !IsWire(partner)) {
        component = KxCOMObject();
        return;
    }
    const int next = (end == kSocket1 || end == kSocket2) ? partnerTerminal + 2 : partnerTerminal - 2;
    partner.GetEndTarget(next, component, terminal);
}

void KxWire::BeginEndDrag(int end, std::string& action) {
    KxCOMObject self = Self();
    SelectComponent(self);
    SetActivePart(end == kSocket1 ? kPlug1 : end == kSocket2 ? kPlug2 : end);
    RememberPosition();
    action = kxCreateOrMoveWire;
}

void KxWire::GetFirstEndComponent(KxCOMObject& component) {
    component = PartnerOf(kPlug1);
}
