// Plugging an end into a jack or onto another wire's socket, the stacks that follow, unplugging,
// deleting and restoring, and the wire's entry in the document's link table.
#include "KxWire.h"

#include "framework/core/KxListDelete.h"
#include "framework/equipment/KxTerminal.h"
#include "platform/exceptions.h"

namespace {

// What a stacked plug becomes to the component at the bottom: plug 1 a child, plug 2 a weak link.
int LinkKindOf(int plugTerminal, int otherwise) {
    if (plugTerminal == KxWire::kPlug1) return kxChildLink;
    if (plugTerminal == KxWire::kPlug2) return kxWeakLink;
    return otherwise;
}

} // namespace

// Picks the end, 0 or 1, that the next plugging concerns. Only the first call of a drag looks at
// the code: the end whose plug has that terminal type, end 0 being tried first, becomes the
// anchor. Later calls follow m_linkFlags, whose end bits Notify flips after each plugging, so a
// first call that chose end 0 is followed by end 1.
int KxWire::ChooseEnd(int code) {
    if (m_linkFlags == 0) {
        m_linkFlags = dragging;
        if (Plug(0)->GetTerminalType() == code) {
            m_linkFlags |= currentEnd0;
            m_anchorEnd = 0;
        } else if (Plug(1)->GetTerminalType() == code) {
            m_linkFlags |= currentEnd1;
            m_anchorEnd = 1;
        }
    }
    return (m_linkFlags & currentEnd0) ? 0 : 1;
}

// Strikes one end from the link records before it is plugged elsewhere. The anchor end is booked
// as a child and the other as a weak link. Both the recorded component, which may lie under a
// stack, and the direct partner have to forget the wire.
void KxWire::UnplugEnd(int end) {
    if (!Plug(end)->IsLinked()) return;
    KxCOMObject recorded;
    int recordedTerminal = -1;
    GetEndConnection(end + 1, recorded, recordedTerminal);
    if (!recorded.GetUnknown()) return;
    const int kind = end == m_anchorEnd ? kxChildLink : kxWeakLink;
    const KxCOMObject self = Self();
    recorded.RemoveLink(kind, self);
    int partnerTerminal = 0;
    KxCOMObject partner = PartnerOf(end + 1, &partnerTerminal);
    if (partner.GetUnknown()) {
        partner.DisconnectTerminal(partnerTerminal);
        partner.RemoveLink(kind, self);
    }
    RemoveLink(kind, recorded);
}

// Expects the other's active part to be the terminal plugged into. The component booked is the one
// GetEndConnection names, so a plug stacked on a wire counts for the equipment beneath.
void KxWire::RecordEnd(int code, KxCOMObject& other) {
    int part = 0;
    other.GetActivePart(part);
    const int end = ChooseEnd(code);
    KxCOMObject bottom;
    int terminal = part;
    other.GetEndConnection(part, bottom, terminal);
    if (end == m_anchorEnd) {
        SetParent(bottom);
        m_firstEndTerminal = terminal;
        return;
    }
    m_secondEnd = bottom;
    m_secondEndTerminal = terminal;
    AddWeakLink(bottom);
}

// Takes two sorts of message. A link kind as code means that another component has attached itself
// here; any other code is a terminal type and plugs this wire's current end into the other's
// active part.
void KxWire::Notify(int code, KxCOMObject& other) {
    if (code == kxChildLink || code == kxWeakLink) {
        const int part = GetActivePart();
        if (part == kSocket1 || part == kSocket2) {
            // A wire created on this plug hangs on the equipment under the stack.
            KxCOMObject bottom;
            int terminal = -1;
            GetEndConnection(part, bottom, terminal);
            if (bottom.GetUnknown()) {
                // The part is cleared first, or a bottom that is itself a wire could take its last
                // active socket for the target and pass the message on again.
                bottom.SetActivePart(0);
                bottom.Notify(code, other);
            }
        }
        if (code == kxChildLink) AddDependent(other);
        return;
    }
    int part = 0;
    other.GetActivePart(part);
    const int end = ChooseEnd(code);
    KxCOMObject occupant;
    int occupantTerminal = -1;
    int occupantKind = -1;
    other.GetTerminalLink(occupant, occupantTerminal, occupantKind);
    int oldTerminal = 0;
    // Read now because UnplugEnd cuts the partner's link, while CarryStacked still needs the place
    // the plug left.
    const KxCOMObject oldPartner = PartnerOf(end + 1, &oldTerminal);
    const KxCOMObject self = Self();
    const bool displaces = occupant.GetUnknown() && occupant != self;
    int occupantPart = 0;
    if (displaces) {
        occupant.GetActivePart(occupantPart);
        occupant.SetActivePart(occupantTerminal);
        occupant.DisconnectTerminal(occupantTerminal);
    }
    UnplugEnd(end);
    RecordEnd(code, other);
    if (!m_relinking) CarryStacked(end, code, other, part, oldPartner, oldTerminal);
    if (displaces) {
        // The plug that was in the jack now sits on the back of this one.
        Socket(end)->SetLink(occupant, occupantTerminal);
        occupant.SetTerminalLink(self, end + kSocket1);
        occupant.SetActivePart(occupantPart);
        if (occupantKind == kxChildLink || occupantKind == kxParentLink) AddDependent(occupant);
    }
    Plug(end)->SetLink(other, part);
    // SetTerminalLink is given only the partner's terminal; the component's own one is its active
    // part, so that has to be set first.
    other.SetActivePart(part);
    other.SetTerminalLink(self, end + 1);
    m_modified.OrValue(kxRebuild);
    FollowEnds();
    KxPoint3D position = m_endPoints[end];
    KxPoint3D direction = m_endDirections[end];
    other.GetTerminalWorldPosition(part, position);
    other.GetTerminalWorldDirection(part, direction);
    // A new wire's free plug waits where its first plug went in until it is led away, rather than
    // where nothing placed it yet (the room's origin, behind the default view's eye).
    const int free = 1 - end;
    if (!Plug(free)->IsLinked()) m_placedPoints[free] = position;
    if (m_linkFlags & currentEnd0) {
        UpdateGeometry(0, position, direction);
        SetActivePart(kPlug2);
    } else {
        UpdateGeometry(1, position, direction);
        SetActivePart(kPlug1);
    }
    m_linkFlags ^= currentEnd0 | currentEnd1;
    SetGraphicModified();
}

// Settles the wire stacked on a plug that was just replugged. Without a move, it is struck from
// the bottom component and attached anew to this socket. After a move it inherits the old place:
// with B's plug 1 on the back of A's plug 1 in supply jack 1, moving A's plug to a lamp links B
// straight to terminal 1 of the supply.
void KxWire::CarryStacked(int end, int code, KxCOMObject& other, int otherTerminal,
                          const KxCOMObject& oldPartner, int oldTerminal) {
    int stackedTerminal = 0;
    KxCOMObject stacked = PartnerOf(end + kSocket1, &stackedTerminal);
    if (!stacked.GetUnknown()) return;
    KxCOMObject bottom;
    int bottomTerminal = -1;
    stacked.GetEndConnection(stackedTerminal, bottom, bottomTerminal);
    stacked.DisconnectTerminal(stackedTerminal);
    const int kind = LinkKindOf(stackedTerminal, code);
    const KxCOMObject self = Self();
    const bool samePlace = other == oldPartner && otherTerminal == oldTerminal;
    if (!m_moving || samePlace) {
        // The stacked plug stays on this plug.
        bottom.RemoveLink(kind, stacked);
        stacked.RemoveLink(kind, bottom);
        RemoveLink(kind, stacked);
        stacked.AttachToParent(kind, end + kSocket1, self);
        return;
    }
    // The plug moved away: what was stacked on it drops into the place it left.
    KxCOMObject place = oldPartner;
    stacked.SetActivePart(stackedTerminal);
    stacked.SetTerminalLink(place, oldTerminal);
    stacked.SetActivePart(0);
    place.SetActivePart(oldTerminal);
    place.SetTerminalLink(stacked, stackedTerminal);
    place.SetActivePart(0);
    if (place != bottom && kind == kxChildLink) place.ReportStackedWire(self);
}

// Plugs in an end without a drag: child and parent links mean plug 1, other kinds plug 2, and
// terminal -1 means nothing to attach. Presetting m_linkFlags makes ChooseEnd skip its search by
// type. Notify connects this side, then the other's Notify books the link there.
void KxWire::AttachToParent(int kind, int terminal, KxCOMObject& other) {
    if (terminal == -1) return;
    int code = 0;
    int linkEnd = 0;
    if (kind == kxChildLink || kind == kxParentLink) {
        m_linkFlags = dragging | currentEnd0;
        code = Plug(0)->GetTerminalType();
        linkEnd = kxChildLink;
    } else {
        m_linkFlags = dragging | currentEnd1;
        code = Plug(1)->GetTerminalType();
        linkEnd = kxWeakLink;
    }
    const KxCOMObject self = Self();
    other.SetActivePart(terminal);
    Notify(code, other);
    other.SetActivePart(terminal);
    other.Notify(linkEnd, self);
    SetActivePart(0);
    other.SetActivePart(0);
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) parent.SetActivePart(0);
    m_linkFlags = 0;
}

// The link table

void KxWire::CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) {
    // Without an archive this builds the list; storing and loading then use positions in it as
    // component numbers. A record does not name its wire, so each pass must visit the components
    // in the same order.
    if (!archive) {
        list.push_back(Self());
    } else if (archive->IsStoring()) {
        int32_t index = -1;
        // Only the second end is written: a lamp third in the list, plugged at terminal 3, gives
        // -1, 1, 2, 3. A free or unlisted end keeps index -1 and is not attached on loading.
        for (size_t i = 0; i < list.size() && m_secondEnd.GetUnknown(); ++i)
            if (list[i] == m_secondEnd) {
                index = static_cast<int32_t>(i);
                break;
            }
        *archive << int32_t{-1} << int32_t{1} << index << static_cast<int32_t>(m_secondEndTerminal);
    } else {
        int32_t first = 0;
        *archive >> first;
        int32_t index = -1;
        int32_t terminal = -1;
        if (first == -1) {
            int32_t count = 0;
            *archive >> count;
            if (count == 1) *archive >> index >> terminal;
        } else {
            // Without the leading -1, the first number counts index and terminal pairs. All are
            // read to keep the archive in step, and the last one wins.
            if (first < 0) throw pf::ArchiveException(pf::ArchiveException::generic);
            for (int32_t i = 0; i < first; ++i)
                *archive >> index >> terminal;
        }
        if (index >= 0 && static_cast<size_t>(index) < list.size() && terminal != -1) {
            m_relinking = true;
            AttachToParent(kxWeakLink, terminal, list[static_cast<size_t>(index)]);
            m_relinking = false;
        }
    }
    if (!m_dependantsStored) return;
    ForEachComponent(m_dependants, [&](KxCOMObject& dependant, size_t) {
        dependant.CollectObjects(archive, list);
        return true;
    });
}

// Tells which terminal holds this end. If plug 1 sits on a wire's socket 3 over supply jack 1,
// asking about the supply gives the recorded 1, while asking about that wire or an empty object
// gives 3.
int KxWire::SelectMountingTerminal(int code, KxCOMObject& other) {
    const int end = code == kxWeakLink ? 1 : 0;
    int partnerTerminal = 0;
    const KxCOMObject partner = PartnerOf(end + 1, &partnerTerminal);
    if (other.GetUnknown() && other != partner) return end == 0 ? m_firstEndTerminal : m_secondEndTerminal;
    return partner.GetUnknown() ? partnerTerminal : -1;
}

void KxWire::RemoveLink(int kind, KxCOMObject& other) {
    if (kind == kxChildLink || kind == kxParentLink)
        RemoveDependent(other);
    else if (kind == kxWeakLink)
        RemoveFirst(m_weakLinks, other);
}

void KxWire::AddDependent(KxCOMObject& component) {
    KxListLock lock(m_dependants);
    m_dependants.push_back(component);
}

void KxWire::RemoveDependent(KxCOMObject& component) {
    RemoveFirst(m_dependants, component);
}

void KxWire::GetChild(int index, KxCOMObject& child) {
    if (index < 0) return;
    CopyAt(m_dependants, static_cast<size_t>(index), child);
}

void KxWire::GetChildPath(KxCOMObject& child, KxUIntArray& path) {
    if (!child.GetUnknown()) {
        KxCOMObject partner = PartnerOf(kPlug2);
        if (partner.GetUnknown()) partner.GetChildPath(partner, path);
        return;
    }
    const KxCOMObject self = Self();
    KxCOMObject below = PartnerOf(kPlug1);
    // If the child is also what plug 1 sits in, the two wires hold each other and asking it would
    // lead back here, so the parent is asked instead.
    if (child == below) {
        KxCOMObject parent = CopyParent();
        if (parent.GetUnknown()) parent.GetChildPath(self, path);
    } else if (below.GetUnknown()) {
        below.GetChildPath(self, path);
    }
    UINT running = 0;
    for (int socket : {kSocket1, kSocket2}) {
        int terminal = 0;
        if (PartnerOf(socket, &terminal) == child && terminal == kPlug1) path.push_back(running++);
    }
}

// Unplugging and deleting

void KxWire::DisconnectAll() {
    // Sockets 3 and 4 are the backs of plugs 1 and 2, hence the subtraction of 2. An end with
    // something stacked on it goes through UnplugSocket, which also closes the gap.
    for (int socket : {kSocket1, kSocket2}) {
        if (Socket(socket - kSocket1)->IsLinked()) {
            UnplugSocket(socket);
            continue;
        }
        const int plug = socket - 2;
        KxCOMObject below = PartnerOf(plug);
        if (IsWire(below)) {
            const int kind = plug == kPlug1 ? kxChildLink : kxWeakLink;
            below.RemoveLink(kind, Self());
            RemoveLink(kind, below);
        }
        DisconnectTerminal(plug);
    }
}

// Takes this wire out from between a stacked plug and the place beneath. With B's plug 1 on socket
// 3 and this wire's plug 1 in supply jack 1, B's plug 1 ends up in jack 1.
void KxWire::UnplugSocket(int socket) {
    int stackedTerminal = 0;
    KxCOMObject stacked = PartnerOf(socket, &stackedTerminal);
    const int plug = socket - 2;
    int placeTerminal = 0;
    KxCOMObject place = PartnerOf(plug, &placeTerminal);
    if (place == stacked && stackedTerminal == kPlug1) {
        // The two wires are plugged into each other.
        stacked.RestoreConnections();
        // RestoreConnections exchanges that wire's ends, so both neighbours have to be looked up
        // again.
        place = PartnerOf(plug, &placeTerminal);
        stacked = PartnerOf(socket, &stackedTerminal);
    }
    DisconnectTerminal(plug);
    DisconnectTerminal(socket);
    const int kind = stackedTerminal == kPlug1 ? kxChildLink : kxWeakLink;
    const KxCOMObject self = Self();
    // The stacked wire is struck from the component under this end, because AttachToParent below
    // books it again.
    if (socket == kSocket1) {
        KxCOMObject parent = CopyParent();
        if (parent.GetUnknown()) parent.RemoveLink(kind, stacked);
        if (IsWire(place)) place.RemoveLink(kxChildLink, self);
    } else if (m_secondEnd.GetUnknown()) {
        m_secondEnd.RemoveLink(kind, stacked);
    }
    if (!stacked.GetUnknown()) return;
    stacked.SetActivePart(stackedTerminal);
    stacked.AttachToParent(kind, placeTerminal, place);
    stacked.SetActivePart(0);
}

void KxWire::PrepareDeleteEx(int& kind, KxListDelete& list, std::string& result) {
    if (kind == 1) {
        const int part = GetActivePart();
        if (part == kSocket1 || part == kSocket2) {
            // What is stacked on the socket goes, and this wire stays.
            KxCOMObject stacked = PartnerOf(part);
            if (!stacked.GetUnknown()) return;
            int count = 0;
            std::string answer;
            stacked.PrepareDeleteEx(kind, count, list, answer);
            if (answer != kxDeleteMe) return;
            list.AddUnique(stacked.GetUnknown());
            SetActivePart(0);
            result.clear();
            return;
        }
        KxCOMObject parent = CopyParent();
        if (parent.GetUnknown()) parent.SetModified(kxElectricalDomain, kxRebuild);
        result = kxDeleteMe;
        return;
    }
    // The wire answers these kinds once; with m_deleting set, a further request leaves result as
    // it came.
    if ((kind == 2 || kind == 3) && !m_deleting) {
        m_deleting = true;
        SetActivePart(0);
        result = kxDeleteMe;
    }
}

// Pulls out all four connections and plugs them in again with the ends exchanged. The partners are
// copied first, since the steps that follow cut the links they are read from.
void KxWire::RestoreConnections() {
    int t1 = 0;
    int t2 = 0;
    int u3 = 0;
    int u4 = 0;
    KxCOMObject p1 = PartnerOf(kPlug1, &t1);
    KxCOMObject p2 = PartnerOf(kPlug2, &t2);
    KxCOMObject s3 = PartnerOf(kSocket1, &u3);
    KxCOMObject s4 = PartnerOf(kSocket2, &u4);
    const int active = GetActivePart();
    DetachFromParent();
    DetachChildren();
    DetachWeakLinks();
    SetParent(KxCOMObject());
    RemoveLink(kxWeakLink, p2);
    if (s4.GetUnknown()) RemoveLink(LinkKindOf(u4, kxWeakLink), s4);
    if (s3.GetUnknown()) RemoveLink(LinkKindOf(u3, kxWeakLink), s3);
    // The base version is named because this class's own DisconnectAll would move the stacked
    // plugs on to the places beneath.
    KxEquipment::DisconnectAll();
    const KxCOMObject self = Self();
    // A wire plugged into itself needs its socket exchanged too: plug 2 in socket 3 comes back as
    // plug 1 in socket 4, and plug 1 in socket 4 as plug 2 in socket 3.
    if (p2 == self) t2 += 1;
    if (p1 == self) t1 -= 1;
    // The ends come back exchanged: end 1 where end 2 was.
    AttachToParent(kxParentLink, t2, p2);
    AttachToParent(kxWeakLink, t1, p1);
    // Stacked plugs change sockets as well, so that each stays over the end now at its old place.
    if (s4.GetUnknown() && s4 != self)
        s4.AttachToParent(u4 == kPlug1 ? kxParentLink : kxWeakLink, kSocket1, self);
    if (s3.GetUnknown() && s3 != self)
        s3.AttachToParent(u3 == kPlug1 ? kxParentLink : kxWeakLink, kSocket2, self);
    p2.SetActivePart(0);
    SetActivePart(active);
}

// The kind follows from the partner's terminal: its plug 1 means a parent link, its plug 2 a weak
// link, anything else -1. Notify uses it to decide whether a displaced plug becomes a dependant.
void KxWire::GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind) {
    partner = PartnerOf(GetActivePart(), &partnerTerminal);
    kind = partnerTerminal == kPlug1 ? kxParentLink : partnerTerminal == kPlug2 ? kxWeakLink : -1;
}

// Looks for a wire that holds this one while being held by it: its plug 1 on a socket here, and
// the plug before that socket in the same wire. With no such pair both outputs stay untouched.
void KxWire::GetSharedEnd(KxCOMObject& component, int& end) {
    for (int socket : {kSocket1, kSocket2}) {
        int stackedTerminal = 0;
        const KxCOMObject stacked = PartnerOf(socket, &stackedTerminal);
        if (!stacked.GetUnknown() || stackedTerminal != kPlug1) continue;
        if (PartnerOf(socket - 2) != stacked) continue;
        component = stacked;
        end = socket == kSocket1 ? kxParentLink : kxWeakLink;
        return;
    }
}

// Passes the question on to the parent, and for some kinds to the far end too. Kind 0 becomes a
// weak link at socket 1, which asks the parent alone; a wire without a parent answers true.
bool KxWire::IsAnchored(int kind, int terminal) {
    if (kind == 0) {
        kind = kxWeakLink;
        terminal = kSocket1;
    }
    // A question that comes back round a ring finds the guard set and gets false, which ends the
    // recursion.
    if (m_anchoredGuard) return false;
    KxCOMObject parent = CopyParent();
    if (!parent.GetUnknown()) return true;
    m_anchoredGuard = true;
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_anchoredGuard};
    int below = 0;
    PartnerOf(kPlug1, &below);
    bool anchored = parent.IsAnchored(terminal == kSocket2 ? kxChildLink : kind, below) != 0;
    // Here both ends must be anchored; an unlinked plug 2 leaves the parent's answer as it is.
    if (kind == kxParentLink || (kind == kxWeakLink && terminal == kSocket2)) {
        int farTerminal = 0;
        KxCOMObject far = PartnerOf(kPlug2, &farTerminal);
        if (far.GetUnknown()) anchored = anchored && far.IsAnchored(kxParentLink, farTerminal) != 0;
    }
    return anchored;
}
