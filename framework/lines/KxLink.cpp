/*
 * Keeps a flexible line between two terminals, each plugged into other equipment or free. One end
 * is the anchor, a child link to its partner; the other is a weak link, and m_anchorEnd says which
 * is which. Notify records a new link on both sides and hands the partner's position and direction
 * to UpdateGeometry, which places the terminals and resets the shape. Outside a drag, Draw first
 * calls FollowEnds, so the line keeps up with partners that moved. m_linkFlags tells these steps
 * whether a drag is on and which end is being handled.
 */
#include "framework/lines/KxLink.h"
#include "framework/core/KxPoint3DMath.h"

#include "framework/equipment/KxComponentList.h"
#include "framework/equipment/KxTerminal.h"
#include "framework/graphics/KxLitDrawing.h"
#include "platform/exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kRadiansPerDegree = 0.0174532925;
constexpr int kFilledMode = 5;
constexpr int kFilledLineMode = 6;
// The terminal a link record names when the end is free.
constexpr int kNoTerminal = -1;

// acos(numerator / root), 0 when the root is 0.
double AngleOf(double numerator, double root) {
    if (root == 0.0) return 0.0;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp.
    return std::acos(std::clamp(numerator / root, -1.0, 1.0));
}

bool IsEndPart(int part) {
    return part == 1 || part == 2;
}

// How deep a stack of plugs is followed down to the jack at its bottom.
constexpr int kMaxStackDepth = 16;

// The equipment a line's end is in, as a tip names it: its title without the model code, then its
// number ("Relay 1"); empty for a component without a tip of its own. An end stacked on another
// line's plug is in the equipment at the bottom of the stack.
std::string EquipmentName(KxCOMObject partner, int terminal) {
    // The depth limit also ends the walk in a ring of lines; a walk that stops on a line or on
    // nothing gives an empty name below.
    for (int depth = 0; depth < kMaxStackDepth && partner.GetUnknown() && partner.IsWire(); ++depth) {
        KxCOMObject below;
        int belowTerminal = kNoTerminal;
        partner.GetEndConnection(terminal, below, belowTerminal);
        partner = below;
        terminal = belowTerminal;
    }
    if (!partner.GetUnknown() || partner.IsWire()) return {};
    KxUIntArray body;
    body.push_back(0);
    std::string answer;
    partner.GetToolTipText(body, answer);
    return kxEquipmentName(answer);
}

} // namespace

KxLink::KxLink(KxGraphicObject* owner) : KxEquipment(owner) {
    m_modified.OrValue(kxRebuild);
}

// Ends count from 0 here, while active parts and terminal links use 1 and 2, so end = part - 1. A
// bad number or a missing terminal throws, so callers use the pointer unchecked.
KxTerminal* KxLink::End(int end) const {
    if (end != 0 && end != 1) throw pf::InvalidArgException();
    KxTerminal* terminal = GetTerminal(end);
    if (!terminal) throw pf::InvalidArgException();
    return terminal;
}

// The point is ignored: the line itself stays at the origin, and its end terminals carry the
// places.
void KxLink::SetPosition(const KxPoint3D&) {
    KxEquipment::SetPosition(kOrigin3D);
}

void KxLink::SetDirection(const KxPoint3D& point) {
    switch (GetActivePart()) {
    case 1:
        End(0)->SetDirection(point);
        break;
    case 2:
        End(1)->SetDirection(point);
        break;
    case 3:
        break;
    default:
        KxEquipment::SetDirection(kUp3D);
    }
}

void KxLink::Draw(int mode) {
    // Skipped during a drag, or a linked end under the mouse would be pulled back to its partner
    // at the next draw.
    if (!(m_linkFlags & dragging)) FollowEnds();
    double frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) parent.GetTransform(frame);
    glPushMatrix();
    // Loads rather than multiplies: the caller's matrix gives way to the parent's transform, or to
    // the identity for a line without a parent, until glPopMatrix.
    glLoadMatrixd(frame);
    const int drawn = mode == kFilledMode ? kFilledLineMode : mode;
    // A line is no piece: a feedback pass that looks for where the pieces show leaves it out.
    glPassThrough(kFeedbackLineStart);
    if (m_lit)
        kxlit::DrawLit([&] { KxEquipment::Draw(drawn); });
    else
        KxEquipment::Draw(drawn);
    glPassThrough(kFeedbackChildEnd);
    glPopMatrix();
}

// Gives the line's name and, below it, its linked ends, such as "Relay 1: Terminal (NC) 1 - Relay
// 2: Terminal 3". A free end or an unnamed terminal adds nothing, not even the dash. A nonzero
// part in the path, or a line without a name, gets the base class text.
void KxLink::GetToolTipText(KxUIntArray path, std::string& text) {
    if (path.size() >= 2 && path[1] != 0) return KxEquipment::GetToolTipText(path, text);
    std::string joined;
    for (int end = 0; end < 2; ++end) {
        KxCOMObject partner;
        int terminal = 0;
        End(end)->GetPartner(partner, &terminal);
        std::string name;
        if (partner.GetUnknown()) partner.GetTerminalName(terminal, name);
        if (name.empty()) continue;
        // With two relays on the bench "Terminal (NC) 1" alone does not say which one.
        if (const std::string equipment = EquipmentName(partner, terminal); !equipment.empty())
            name = equipment + ": " + name;
        joined += (joined.empty() ? "" : " - ") + name;
    }
    GetLineName(text);
    if (text.empty()) return KxEquipment::GetToolTipText(path, text);
    text += "\n" + joined;
}

void KxLink::HighlightNode(int node) {
    // Drops the mark that stops HighlightNodeAt, so that a later walk can pass through this line
    // again.
    m_lit = false;
    KxEquipment::HighlightNode(node);
}

void KxLink::ClearHighlight() {
    m_lit = false;
    KxEquipment::ClearHighlight();
}

void KxLink::HighlightNodeAt(KxUIntArray& path, int mode, int reserved) {
    const int part = static_cast<int>(path.size() >= 2 ? path[1] : 0);
    if (mode != kxHighlightPickedNode || IsChildPart(part))
        return KxEquipment::HighlightNodeAt(path, mode, reserved);
    // A line already lit was reached before: the walk ends there.
    if (m_lit) return;
    // Set before the partners are called: in a ring of lines the request comes back here and must
    // find the mark, or the recursion would not end.
    m_lit = true;
    for (int number = 1; number <= GetTerminalCount(); ++number) {
        KxTerminal* terminal = TerminalAt(number);
        KxCOMObject partner;
        int partnerTerminal = 0;
        if (terminal) terminal->GetPartner(partner, &partnerTerminal);
        if (!partner.GetUnknown() || partnerTerminal < 1) continue;
        KxUIntArray at;
        at.push_back(0);
        at.push_back(static_cast<UINT>(partnerTerminal));
        partner.HighlightNodeAt(at, kxHighlightPickedNode, 0);
    }
}

void KxLink::SetProperty(int id, int value) {
    if (id == 1) SetColor(value);
}

// An empty child asks for the path of the equipment at the non-anchor end; if that end is free,
// the path stays as it came.
void KxLink::GetChildPath(KxCOMObject& child, KxUIntArray& path) {
    if (child.GetUnknown()) {
        KxEquipment::GetChildPath(child, path);
        return;
    }
    KxCOMObject partner;
    End(1 - m_anchorEnd)->GetPartner(partner, nullptr);
    if (partner.GetUnknown()) partner.GetChildPath(partner, path);
}

// Answers the partner's terminal number, not this line's: kxWeakLink looks at the non-anchor end,
// every other code at the anchor end. A free end gives -1.
int KxLink::SelectMountingTerminal(int code, KxCOMObject&) {
    const int end = code == kxWeakLink ? 1 - m_anchorEnd : m_anchorEnd;
    KxCOMObject partner;
    int terminal = 0;
    End(end)->GetPartner(partner, &terminal);
    return partner.GetUnknown() ? terminal : kNoTerminal;
}

// Link records

void KxLink::CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) {
    // Link records name objects by their index in the list, so the walk that gathers the list and
    // the walks that write and read records must visit children in the same order.
    if (!archive)
        list.push_back(Self());
    else if (archive->IsStoring())
        StoreLinks(*archive, list);
    else
        LoadLinks(*archive, list);
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.CollectObjects(archive, list);
    }
}

// The count is that of the pairs that follow, so that a reader never takes the next record for a
// pair: a line with a free end writes 0 and nothing else.
void KxLink::StoreLinks(pf::Archive& archive, const std::vector<KxCOMObject>& list) {
    KxCOMObject partners[2];
    End(0)->GetPartner(partners[0], nullptr);
    End(1)->GetPartner(partners[1], nullptr);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // A weak link missing from the list, or not the partner of an end, adds no pair, so the count
    // is known only after this loop. A non-anchor end in terminal 2 of entry 7 gives the pair (7,
    // 2).
    ForEachComponent(m_weakLinks, [&](KxCOMObject& weak, size_t) {
        for (size_t j = 0; j < list.size(); ++j) {
            KxCOMObject entry = list[j];
            if (entry != weak || (entry != partners[0] && entry != partners[1])) continue;
            pairs.emplace_back(static_cast<int32_t>(j), SelectMountingTerminal(kxWeakLink, entry));
        }
        return true;
    });
    archive << static_cast<int32_t>(pairs.size());
    for (const auto& [index, terminal] : pairs)
        archive << index << terminal;
}

// Every pair written is read; the first that names an entry of the list and a terminal links the
// non-anchor end, once the whole record has been read.
void KxLink::LoadLinks(pf::Archive& archive, std::vector<KxCOMObject>& list) {
    int32_t count = 0;
    archive >> count;
    if (count < 0) throw pf::ArchiveException(pf::ArchiveException::generic);
    int32_t found = -1;
    int32_t foundTerminal = kNoTerminal;
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        int32_t terminal = 0;
        archive >> index >> terminal;
        // With 5 entries in the list, the pairs (9, 1), (2, -1), (3, 2), (4, 1) link entry 3 at
        // terminal 2: index 9 is out of range, -1 is no terminal, and the last pair comes after a
        // hit.
        const bool valid = index >= 0 && static_cast<size_t>(index) < list.size() && terminal != kNoTerminal;
        if (!valid || found != -1) continue;
        found = index;
        foundTerminal = terminal;
    }
    if (found != -1) AttachToParent(kxWeakLink, foundTerminal, list[static_cast<size_t>(found)]);
}

// Sets up by hand the state Notify expects: the partner's active part names its terminal, and
// nonzero flags name this line's end, so Notify does not choose one. Both active parts and the
// flags are reset afterwards, because Notify leaves this line set for its other end.
void KxLink::AttachToParent(int code, int terminal, KxCOMObject& other) {
    if (terminal == kNoTerminal) return;
    other.SetActivePart(terminal);
    const bool anchor = code == kxParentLink;
    m_linkFlags = dragging | (anchor ? currentEnd0 : currentEnd1);
    SetActivePart(anchor ? 1 : 2);
    Notify(End(anchor ? 0 : 1)->GetTerminalType(), other);
    other.Notify(anchor ? kxChildLink : kxWeakLink, Self());
    SetActivePart(0);
    other.SetActivePart(0);
    m_linkFlags = 0;
}

// Links

void KxLink::Notify(int code, KxCOMObject& other) {
    // The partner's active part must already be the terminal to join; the number is taken from
    // there.
    int partnerTerminal = 0;
    other.GetActivePart(partnerTerminal);
    m_modified.OrValue(kxRebuild | kxDiscretePass);
    // With no end named yet, the connector types decide, and the chosen end becomes the anchor.
    // End 1 is taken only if it fits the code and end 0 does not; if both fit, or neither, end 0
    // is taken.
    if (m_linkFlags == 0) {
        m_linkFlags = dragging;
        if (End(0)->GetConnectorType() != code && End(1)->GetConnectorType() == code) {
            m_linkFlags |= currentEnd1;
            m_anchorEnd = 1;
        } else {
            m_linkFlags |= currentEnd0;
            m_anchorEnd = 0;
        }
    }
    const int end = CurrentEnd();
    // Must come before SetLink, because Unlink finds the old partner through the terminal.
    Unlink(end);
    if (end == m_anchorEnd)
        SetParent(other);
    else
        AddWeakLink(other);
    End(end)->SetLink(other, partnerTerminal);
    other.SetTerminalLink(Self(), end + 1);
    FollowEnds();
    KxPoint3D position = m_endPoints[end];
    KxPoint3D direction = m_endDirections[end];
    other.GetTerminalWorldPosition(partnerTerminal, position);
    other.GetTerminalWorldDirection(partnerTerminal, direction);
    UpdateGeometry(end, position, direction);
    // Relies on exactly one end bit being set: after end 0 the flags name end 1, so a second
    // Notify joins the other end.
    m_linkFlags ^= currentEnd0 | currentEnd1;
    SetActivePart((m_linkFlags & currentEnd1) ? 2 : 1);
    SetGraphicModified();
}

// Removes the link on both sides. For the anchor end the partner drops a child link and this line
// its parent link; a weak link has the same code on both sides. A free end is left alone.
void KxLink::Unlink(int end) {
    KxCOMObject partner;
    int partnerTerminal = 0;
    End(end)->GetPartner(partner, &partnerTerminal);
    if (!partner.GetUnknown()) return;
    const KxCOMObject self = Self();
    if (end == m_anchorEnd) {
        partner.RemoveLink(kxChildLink, self);
        RemoveLink(kxParentLink, partner);
    } else {
        partner.RemoveLink(kxWeakLink, self);
        RemoveLink(kxWeakLink, partner);
    }
    partner.DisconnectTerminal(partnerTerminal);
}

int KxLink::GetActiveTerminalType() {
    return CurrentEnd() == m_anchorEnd ? kxChildLink : kxWeakLink;
}

void KxLink::GetTerminalWorldPosition(int terminal, KxPoint3D& position) {
    GetTerminalPosition(terminal, position);
}

void KxLink::GetTerminalWorldDirection(int terminal, KxPoint3D& direction) {
    GetTerminalDirection(terminal, direction);
}

void KxLink::GetTerminalPosition(int, KxPoint3D& position) {
    position = kOrigin3D;
}

void KxLink::GetTerminalDirection(int, KxPoint3D& direction) {
    direction = kUp3D;
}

void KxLink::SetRotationOffset(double) {
    SetAngle(0.0);
}

int KxLink::CanRotate() {
    return 0;
}

// Deletion

void KxLink::PrepareDelete(std::string& result) {
    // The partners drop their links to this line before the result asks for its deletion.
    const KxCOMObject self = Self();
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) {
        parent.SetModified(0, kxRebuild);
        parent.RemoveLink(kxChildLink, self);
    }
    ForEachComponent(m_weakLinks, [&](KxCOMObject& weak, size_t) {
        weak.RemoveLink(kxWeakLink, self);
        return true;
    });
    DisconnectAll();
    SetActivePart(0);
    result = kxDeleteMe;
}

// Unlike PrepareDelete, this takes no links apart; it only marks the parent for a rebuild.
void KxLink::PrepareDeleteEx(int&, KxListDelete&, std::string& result) {
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) parent.SetModified(2, kxRebuild);
    SetActivePart(0);
    result = kxDeleteMe;
}

// Mouse

void KxLink::OnButtonDown(int, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                          std::string& action, int) {
    SetActivePart(static_cast<int>(path.NextPathIndex(TRUE)));
    if (GetActivePart() == 0) PickOnBody(screen, hit);
    action = kxDragHose;
}

// End 0 must be strictly nearest, and a tie between end 1 and the middle goes to end 1. Squared
// distances 4, 9 and 1 for end 0, end 1 and the middle leave the active part at 0 and record the
// press for the middle.
void KxLink::PickOnBody(const POINT& screen, const KxPoint3D& hit) {
    KxPoint3D middle;
    GetMiddlePoint(middle);
    const double d0 = KxSquaredDistance(hit, End(0)->GetPosition());
    const double d1 = KxSquaredDistance(hit, End(1)->GetPosition());
    const double dm = KxSquaredDistance(hit, middle);
    if (d0 < d1 && d0 < dm) {
        SetActivePart(1);
        return;
    }
    if (d1 <= dm) {
        SetActivePart(2);
        return;
    }
    m_pressed = screen;
    m_meanDirection = End(0)->GetDirection().Plus(End(1)->GetDirection()).Normalized();
    const KxPoint3D& v = m_meanDirection;
    // In radians, the angle from the x axis in the xz plane, then from the negative y axis in the
    // xy plane. A mean direction of (0, 0, 1) gives acos(0), about 1.57, and then 0, because its
    // second root is 0.
    m_bendAngles[0] = AngleOf(v.x, std::sqrt(v.x * v.x + v.z * v.z));
    m_bendAngles[1] = AngleOf(-v.y, std::sqrt(v.x * v.x + v.y * v.y));
}

void KxLink::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    // Read before the base class runs, so that the test below uses the part that was dragged.
    const int part = GetActivePart();
    KxEquipment::OnButtonUp(flags, hit, action);
    m_linkFlags = 0;
    if (IsEndPart(part) && End(part - 1)->IsLinked()) action = kxLinkAlreadyConnected;
}

void KxLink::OnMouseMove(int, const POINT&, const KxPoint3D& hit) {
    const int part = GetActivePart();
    if (!IsEndPart(part)) return;
    m_linkFlags |= dragging;
    // Clearing both bits first leaves exactly one set. While the flags stay nonzero, Notify joins
    // this end instead of choosing by connector type.
    m_linkFlags &= ~(currentEnd0 | currentEnd1);
    m_linkFlags |= part == 1 ? currentEnd0 : currentEnd1;
    UpdateGeometry(part - 1, hit, End(part - 1)->GetDirection());
}

void KxLink::OnMoveEnd() {
    KxEquipment::OnMoveEnd();
    m_linkFlags = 0;
}

// Geometry

void KxLink::AdjustEndPoint(KxPoint3D& out, const KxPoint3D& point) {
    out = point;
}

bool KxLink::HasEndChanged(int end, const KxPoint3D& point, const KxPoint3D& direction) const {
    if (end != 0 && end != 1) throw pf::InvalidArgException();
    // An exact comparison without tolerance, against the values UpdateGeometry last stored.
    return m_endPoints[end] != point || m_endDirections[end] != direction;
}

// Places the terminal so that its link point, not its own position, falls on the given point. The
// angle must be set first. With an offset of (1, 0, 0), an angle of 180 and a vertical axis, the
// offset turns to (-1, 0, 0), and the point (5, 5, 0) puts the terminal at (6, 5, 0).
void KxLink::PlaceEnd(int end, const KxPoint3D& point, const KxPoint3D& axis) {
    KxTerminal* terminal = End(end);
    const KxPoint3D offset = terminal->GetLinkPosition()
                                 .Minus(terminal->GetPosition())
                                 .Rotated(axis, terminal->GetAngle() * kRadiansPerDegree);
    terminal->SetPosition(point.Minus(offset));
}

void KxLink::UpdateGeometry(int end, const KxPoint3D& point, const KxPoint3D& direction) {
    const bool known = end == 0 || end == 1;
    if (known) {
        m_endPoints[end] = point;
        m_endDirections[end] = direction;
    }
    KxTerminal* start = End(0);
    KxTerminal* finish = End(1);
    const KxPoint3D d = finish->GetPosition().Minus(start->GetPosition());
    // The terminals face each other in the xy plane: from (0, 0) to (0, 10) the start gets 90
    // degrees and the finish 270. This comes before PlaceEnd, which turns the offset by the angle.
    const double heading = std::atan2(d.y, d.x) * kDegreesPerRadian;
    start->SetAngle(heading);
    finish->SetAngle(heading + 180.0);
    if (end == 0) {
        m_placedPoints[0] = point;
        PlaceEnd(0, point, direction);
        start->SetDirection(direction);
        SetStartDirection(start->GetDirection());
        UpdateStart();
        // The other end has not moved, but its new angle turns its offset, so it is placed again
        // on its last point.
        PlaceEnd(1, m_placedPoints[1], finish->GetDirection());
        // The curve enters its end along this direction, against the way the terminal points: a
        // terminal pointing up gives a curve that comes down into it.
        SetEndDirection(finish->GetDirection().Negated());
        UpdateEnd();
    } else if (end == 1) {
        m_placedPoints[1] = point;
        PlaceEnd(1, point, direction);
        finish->SetDirection(direction);
        SetEndDirection(finish->GetDirection().Negated());
        UpdateEnd();
        PlaceEnd(0, m_placedPoints[0], start->GetDirection());
        SetStartDirection(start->GetDirection());
        UpdateStart();
    }
    ResetShape();
    SetGraphicModified();
}

void KxLink::FollowEnds() {
    for (int end = 0; end < 2; ++end) {
        KxCOMObject partner;
        int partnerTerminal = 0;
        End(end)->GetPartner(partner, &partnerTerminal);
        if (!partner.GetUnknown()) continue;
        // Preset with the stored values, so a partner that writes nothing counts as unchanged.
        KxPoint3D point = m_endPoints[end];
        KxPoint3D direction = m_endDirections[end];
        partner.GetTerminalWorldPosition(partnerTerminal, point);
        partner.GetTerminalWorldDirection(partnerTerminal, direction);
        if (HasEndChanged(end, point, direction)) UpdateGeometry(end, point, direction);
    }
}

// Drawing

void KxLink::DrawStaticParts(int) {
    // During a drag, a straight black line joins the two ends, each shifted along its direction by
    // the insertion depth. With the depth test off, it shows through whatever is in front.
    if (!(m_linkFlags & dragging)) return;
    const KxPoint3D from = End(0)->GetPosition().Plus(m_endDirections[0].Scaled(End(0)->GetInsertionDepth()));
    const KxPoint3D to = End(1)->GetPosition().Plus(m_endDirections[1].Scaled(End(1)->GetInsertionDepth()));
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4d(0.0, 0.0, 0.0, 1.0);
    glBegin(GL_LINES);
    glVertex3d(from.x, from.y, from.z);
    glVertex3d(to.x, to.y, to.z);
    glEnd();
    glPopAttrib();
}
