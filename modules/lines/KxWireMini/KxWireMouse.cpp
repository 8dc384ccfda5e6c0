// The wire under the mouse: which end of which wire in a stack a press grabs, the dragged end
// following the pointer, a click on a plug that stacks a new wire on it, and components seated and
// mounted on a plug's socket.
#include "KxWire.h"

#include "framework/parts/KxTerminalElec.h"

namespace {

// A plug and its socket address the same end: 3 and 4 become 1 and 2.
int PlugOf(int part) {
    return part == KxWire::kSocket1 ? KxWire::kPlug1 : part == KxWire::kSocket2 ? KxWire::kPlug2 : part;
}

// 1 and 2 become 3 and 4.
int SocketOf(int part) {
    return part == KxWire::kPlug1 ? KxWire::kSocket1 : part == KxWire::kPlug2 ? KxWire::kSocket2 : part;
}

bool IsEnd(int part) {
    return part >= KxWire::kPlug1 && part <= KxWire::kSocket2;
}

// The path that hands a call on to the wire stacked on a socket, at that wire's terminal.
KxUIntArray PathTo(int terminal) {
    KxUIntArray path;
    path.push_back(0);
    path.push_back(static_cast<UINT>(terminal));
    return path;
}

} // namespace

void KxWire::OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                          std::string& action, int extra) {
    KxLinkCyl::OnButtonDown(flags, screen, hit, path, action, extra);
    const int part = GetActivePart();
    if (!IsEnd(part)) return;
    // The selected wire of the stack above or below this end takes the press.
    const int end = PlugOf(part);
    KxCOMObject upper;
    int upperEnd = end;
    GetEndTarget(end + 2, upper, upperEnd);
    KxCOMObject lower;
    int lowerEnd = end;
    GetEndTarget(end, lower, lowerEnd);
    const KxCOMObject self = Self();
    if ((!upper.GetUnknown() && !lower.GetUnknown()) || upper == self || lower == self)
        BeginEndDrag(lowerEnd, action);
    else if (upper.GetUnknown())
        upper.BeginEndDrag(upperEnd, action);
    else
        lower.BeginEndDrag(lowerEnd, action);
    action = kxCreateOrMoveWire;
}

void KxWire::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    Select(1, 0);
    SetMoving(true);
    const int part = GetActivePart();
    if (!IsEnd(part)) {
        KxLinkCyl::OnMouseMove(flags, screen, hit);
        return;
    }
    const int end = PlugOf(part) - 1;
    m_linkFlags |= dragging;
    m_linkFlags &= ~(currentEnd0 | currentEnd1);
    m_linkFlags |= end == 0 ? currentEnd0 : currentEnd1;
    UpdateGeometry(end, hit, Plug(end)->GetDirection());
}

void KxWire::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    const int part = GetActivePart();
    if (part == 0) {
        KxLinkCyl::OnButtonUp(flags, hit, action);
        return;
    }
    if (m_linkFlags & dragging) {
        if (GetPartCount() < part) return;
        const int current = (m_linkFlags & currentEnd0) ? kPlug1 : kPlug2;
        SetActivePart(current);
        if (Plug(current - 1)->IsLinked()) {
            action = kxConnectionNotValid;
            m_linkFlags = 0;
        }
        return;
    }
    // A click without a drag stacks a new wire on the plug, on top of whatever is there already.
    const int socket = SocketOf(part);
    SetActivePart(socket);
    KxCOMObject top;
    GetEndComponent(socket, top);
    if (top != Self()) {
        top.OnButtonUp(flags, hit, action);
        return;
    }
    CreateStackedWire(socket, action);
}

void KxWire::CreateStackedWire(int socket, std::string& action) {
    KxCOMObject wire;
    if (!KxTerminalElec::CreateWire(*this, wire)) return;
    wire.Select(1);
    KxCOMObject self = Self();
    SetActivePart(socket);
    wire.Notify(kxBananaType, self);
    SetActivePart(socket);
    Notify(kxChildLink, wire);
    KxCOMObject bottom;
    int terminal = -1;
    GetEndConnection(socket, bottom, terminal);
    KxUIntArray path;
    if (bottom.GetUnknown()) bottom.GetChildPath(wire, path);
    // The new wire's end 2 is the one the view drags next.
    action = std::string(kxSetSelectedObject) + "_" + path.ToText() + ",2";
}

void KxWire::OnMoveEnd() {
    KxLinkCyl::OnMoveEnd();
    FollowEnds();
}

void KxWire::GetActiveComponent(KxCOMObject& component) {
    const int socket = SocketOf(GetActivePart());
    component = Self();
    if (!IsEnd(socket) || (m_linkFlags & dragging)) return;
    KxCOMObject stacked = PartnerOf(socket);
    if (stacked.GetUnknown()) stacked.GetActiveComponent(component);
}

int KxWire::AcceptsTerminalType(int type) {
    return type == kxBananaType && GetActivePart() != 0 ? 1 : 0;
}

void KxWire::AttachTo(KxCOMObject& other, const KxPoint3D&, KxUIntArray& path, std::string& result) {
    const int plug = PlugOf(static_cast<int>(path.NextPathIndex(TRUE)));
    SetActivePart(plug);
    if (IsEnd(plug) && GetPartCount() >= plug) {
        int stackedTerminal = 0;
        KxCOMObject stacked = PartnerOf(SocketOf(plug), &stackedTerminal);
        if (stacked.GetUnknown()) {
            stacked.AttachTo(other, KxPoint3D(), PathTo(stackedTerminal), result);
            return;
        }
    }
    const int socket = SocketOf(plug);
    SetActivePart(socket);
    // The wire's frame is the world's: the mounted component keeps its place, and the heading it
    // shows becomes its offset from the rotation it stores, as the offset a snap gave it was.
    KxPoint3D position;
    other.GetWorldPosition(position);
    other.SetPosition(position);
    KxPoint3D direction;
    other.GetWorldDirection(direction);
    other.SetDirection(direction);
    other.SetRotationOffset(other.GetDisplayAngle() - other.GetAngle());
    int otherType = kxNoTerminalType;
    other.GetActiveTerminalType(otherType);
    const int socketType = IsTerminalPart(socket) ? TerminalAt(socket)->GetTerminalType() : kxParentLink;
    KxCOMObject self = Self();
    other.Notify(socketType, self);
    Notify(otherType, other);
    if (other.IsAnchored(kxChildLink, 0)) {
        result = kxAttached;
        return;
    }
    other.RestoreConnections();
    result = kxAttachedWire;
}

int KxWire::SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) {
    if (m_linkFlags & dragging) return KxLinkCyl::SnapToTerminal(other, path, hit);
    const int end = PlugOf(static_cast<int>(path.NextPathIndex(TRUE)));
    if (end == 0) return 0;
    KxCOMObject moved = other;
    other.GetActiveComponent(moved);
    int movedTerminal = 0;
    moved.GetActivePart(movedTerminal);
    KxCOMObject top;
    GetEndComponent(end, top);
    // The climb makes the top wire's socket its active part, and the top may be the wire led over
    // its own stack, whose active part is the end the mouse leads: it keeps leading that end.
    moved.SetActivePart(movedTerminal);
    int linked = 0;
    if (top.GetUnknown()) top.IsEndLinkedTo(end, moved, linked);
    if (linked) {
        Select(1, 0);
        return 1;
    }
    if (IsEnd(end) && GetPartCount() >= end) {
        int stackedTerminal = 0;
        KxCOMObject stacked = PartnerOf(SocketOf(end), &stackedTerminal);
        if (stacked.GetUnknown()) {
            KxUIntArray next = PathTo(stackedTerminal);
            return stacked.SnapToTerminal(other, next, hit);
        }
    }
    if (GetTerminalCount() < SocketOf(end)) return 0;
    KxTerminal* socket = TerminalAt(SocketOf(end));
    int occupantTerminal = 0;
    KxCOMObject occupant = PartnerOf(SocketOf(end), &occupantTerminal);
    if (occupant.GetUnknown() && (occupant != moved || occupantTerminal != movedTerminal)) return 0;
    int accepted = 0;
    moved.AcceptsTerminalType(socket->GetTerminalType(), accepted);
    if (!accepted) return 0;
    socket->SetReference(hit);
    PlaceSnapped(moved, movedTerminal, socket->GetWorldLinkPosition(),
                 socket->GetWorldLinkDirection().Negated());
    return 1;
}
