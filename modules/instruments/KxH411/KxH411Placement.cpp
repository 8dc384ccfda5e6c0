// Placement of components on the work bench: the preview while one is dragged over the top, its
// adoption when it is dropped, turning it on the top, and the neighbours under a rectangle.
#include "KxH411.h"
#include "KxH411Grid.h"
#include "framework/core/KxPoint3DMath.h"

#include "KxH411Ids.h"

#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxException.h"
#include "framework/equipment/KxComponentList.h"
#include "framework/equipment/KxTravelRoom.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/text.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using kxbench::TableTransform;

RECT FootprintOf(KxCOMObject& component) {
    RECT4 footprint{0, 0, 0, 0};
    component.GetFootprint(footprint);
    return RECT{footprint.left, footprint.top, footprint.right, footprint.bottom};
}

// Rᵀ · v: a world vector in the table's frame.
KxPoint3D InTableFrame(const KxGraphicObject::Matrix& r, const KxPoint3D& v, double w) {
    return KxPoint3D(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[4] * v.x + r[5] * v.y + r[6] * v.z,
                     r[8] * v.x + r[9] * v.y + r[10] * v.z, w);
}

// Whether two spans meet with more than an edge; each span's ends in either order.
bool SpansOverlap(LONG a0, LONG a1, LONG b0, LONG b1) {
    const auto [aLow, aHigh] = std::minmax(a0, a1);
    const auto [bLow, bHigh] = std::minmax(b0, b1);
    return aLow < bHigh && bLow < aHigh;
}

bool RectsOverlap(const RECT& a, const RECT4& b) {
    return SpansOverlap(a.left, a.right, b.left, b.right) && SpansOverlap(a.top, a.bottom, b.top, b.bottom);
}

// How many pieces mounted on one component on the top are looked at.
constexpr int kMaxMounted = 64;

// A component stands on the top when it accepts the type of a component without an active terminal.
bool StandsOnTop(KxCOMObject& component) {
    int accepted = 0;
    component.AcceptsTerminalType(kxNoTerminalType, accepted);
    return accepted != 0;
}

TableTransform TransformOf(const KxEquipment& table) {
    TableTransform transform{};
    table.GetOrientation(transform.rotation);
    transform.origin = table.GetWorldPosition();
    return transform;
}

// What a component takes of the top, each in its own frame: its footprint, the room its body takes
// beyond it (a cylinder's body out to its cap-end block), the room its moving part sweeps (a cylinder's
// rod out to its full stroke) and where its body is, which that part may not run through.
kxbench::Room RoomOf(KxCOMObject& component) {
    const auto asked = [&component](int code) {
        RECT4 rect{0, 0, 0, 0};
        component.GetBoundingRect(code, rect, 0);
        return RECT{rect.left, rect.top, rect.right, rect.bottom};
    };
    return {FootprintOf(component), asked(kxTravelCode), asked(kxSweepCode), asked(kxBodyCode)};
}

// How the room of one component meets another's, each standing at a place in the table's frame
// turned by the quarter turn it shows.
kxbench::Meeting HowRoomsMeet(KxCOMObject& a, const KxPoint3D& aAt, float aAngle, KxCOMObject& b,
                              const KxPoint3D& bAt, float bAngle) {
    return kxbench::HowRoomsMeet({aAt, RoomOf(a), aAngle}, {bAt, RoomOf(b), bAngle});
}

// Where a component stands in the table's frame and the angle it shows there, from where it is in
// the world: a piece mounted on a component on the top, or one led over it.
std::pair<KxPoint3D, float> PlaceOnTable(KxCOMObject& component, const TableTransform& table) {
    KxPoint3D position;
    component.GetWorldPosition(position);
    KxGraphicObject::Matrix orientation{};
    component.GetOrientation(orientation);
    const KxPoint3D axis =
        InTableFrame(table.rotation, KxPoint3D(orientation[0], orientation[1], orientation[2], 0.0), 0.0);
    constexpr double kDegrees = 57.29577951308232;
    return {InTableFrame(table.rotation, position.Minus(table.origin), 1.0),
            static_cast<float>(std::atan2(axis.y, axis.x) * kDegrees)};
}

// The pieces mounted on a component that could stand on a top themselves (a cylinder on the load
// device); a component without children answers none.
std::vector<KxCOMObject> MountedPieces(KxCOMObject& component) {
    std::vector<KxCOMObject> pieces;
    for (int i = 0; i < kMaxMounted; ++i) {
        KxCOMObject piece;
        try {
            component.GetChild(i, piece);
        } catch (KxException* exception) {
            exception->Delete();
        } catch (const pf::InvalidArgException&) {
        }
        if (!piece.GetUnknown()) break;
        if (StandsOnTop(piece) && kxbench::HasFootprint(FootprintOf(piece))) pieces.push_back(piece);
    }
    return pieces;
}

// Why a drop or a turn was refused, to the user of the program; a component used without the
// program's window has no one to tell. A place a moving part's path crosses is told in its words.
void TellNoRoom(UINT why, kxbench::Meeting how) {
    if (how == kxbench::Meeting::movingPart) why = why == IDS_NO_ROOM_TO_TURN ? IDS_NO_ROD_PATH_TO_TURN : IDS_NO_ROD_PATH;
    QWidget* main = KxGetMainWnd();
    if (!main) return;
    KxMessageBox(main, QCoreApplication::applicationName(), QString::fromStdString(pf::LoadText(why)),
                 QMessageBox::Information);
}

// The component's own angle becomes the quarter turn it shows, with no offset: a turn that did not
// reach the next quarter turn leaves nothing behind, and the next one starts from what the user
// sees. Rotate adds single-precision steps to the double angle, so a few steps of the remainder
// bring it to exactly 0 before the quarter turn is added.
void KeepShownQuarterTurn(KxCOMObject& component) {
    // With a part of it active, Rotate turns that part: the component keeps its offset then.
    KxCOMObject active = component;
    component.GetActiveComponent(active);
    if (active != component) return;
    const float shown = kxbench::SnappedAngle(static_cast<float>(component.GetDisplayAngle()));
    constexpr int kSteps = 4;
    for (int step = 0; step < kSteps && component.GetAngle() != 0.0f; ++step)
        component.Rotate(-component.GetAngle());
    component.Rotate(shown);
    component.SetRotationOffset(0.0);
}

} // namespace

// Read back, a component that was saved with part of a turn besides the quarter turn it showed
// keeps that quarter turn only, as the end of a turn leaves it.
void KxH411::Serialize(pf::Archive& archive) {
    KxWorkspace::Serialize(archive);
    if (archive.IsStoring()) return;
    KxListLock lock(m_children);
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        if (StandsOnTop(child) && kxbench::HasFootprint(FootprintOf(child))) KeepShownQuarterTurn(child);
    }
}

// A pick of the top itself (no part in the path) is the table's to place; a pick of a child, the
// child's.
int KxH411::SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) {
    if (const int part = static_cast<int>(path.NextPathIndex(FALSE)); part != 0) {
        const int snapped = KxWorkspace::SnapToTerminal(other, path, hit);
        // A piece led onto another's mount stands where it would be mounted: where that is on
        // a third one's room, it shows the place taken, as the drop there is refused.
        KxCOMObject piece = other;
        other.GetActiveComponent(piece);
        if (snapped && IsChildPart(part) && FindMountOverlap(ChildOfPart(part), piece).GetUnknown()) {
            KxPoint3D at;
            piece.GetWorldPosition(at);
            piece.OnMouseMove(kxPlaceTakenFlag, POINT{0, 0}, at);
        }
        return snapped;
    }
    KxCOMObject component = other;
    other.GetActiveComponent(component);
    if (!StandsOnTop(component)) return 0;
    const float angle = component.GetAngle();
    const RECT footprint = FootprintOf(component);
    KxPoint3D target = hit;
    // While dragged the component is in the world: it shows the table's angle besides its own.
    double offset = GetAngle();
    int flags = 0;
    if (kxbench::HasFootprint(footprint)) {
        const float snapped = kxbench::SnappedAngle(angle);
        const TableTransform table = TransformOf(*this);
        target = kxbench::PlaceInWorld(hit, kxbench::TurnedFootprint(footprint, snapped), table);
        offset += snapped - angle;
        // A place a drop would refuse shows as taken before the drop.
        const KxPoint3D onTable = InTableFrame(table.rotation, target.Minus(table.origin), 1.0);
        if (FindOverlap(component, onTable, snapped).GetUnknown()) flags |= kxPlaceTakenFlag;
    }
    component.SetRotationOffset(offset);
    component.SetDirection(kUp3D);
    component.OnMouseMove(flags, POINT{0, 0}, target);
    return 1;
}

bool KxH411::CanCarry(KxCOMObject& child) {
    return StandsOnTop(child);
}

// The component keeps its place in the world, now expressed in the table's frame.
void KxH411::AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) {
    // A refused drop leaves the active part as the drag left it: the refusal then reaches the
    // dragged child, which goes back where it stood.
    const int dragged = GetActivePart();
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    SetActivePart(part);
    if (IsChildPart(part)) {
        KxCOMObject carrier = ChildOfPart(part);
        // Mounted where the snap led it, the piece would stand on a third one: refused as a drop
        // on the top is.
        kxbench::Meeting how = kxbench::Meeting::none;
        if (FindMountOverlap(carrier, other, &how).GetUnknown()) {
            SetActivePart(dragged);
            TellNoRoom(IDS_NO_ROOM, how);
            result = kxConnectionNotValid;
            return;
        }
        carrier.AttachTo(other, hit, path, result);
        return;
    }
    const TableTransform table = TransformOf(*this);
    KxPoint3D position;
    other.GetWorldPosition(position);
    const KxPoint3D onTable = InTableFrame(table.rotation, position.Minus(table.origin), 1.0);
    const float angle = other.GetAngle();
    const bool onGrid = kxbench::HasFootprint(FootprintOf(other));
    kxbench::Meeting how = kxbench::Meeting::none;
    if (onGrid && FindOverlap(other, onTable, kxbench::SnappedAngle(angle), KxCOMObject(), &how).GetUnknown()) {
        SetActivePart(dragged);
        TellNoRoom(IDS_NO_ROOM, how);
        result = kxConnectionNotValid;
        return;
    }
    other.SetPosition(onTable);
    KxPoint3D direction;
    other.GetWorldDirection(direction);
    other.SetDirection(InTableFrame(table.rotation, direction, 0.0));
    // Set on the grid it keeps the quarter turn it shows there, as at the end of a turn, so that its
    // first turn on the top starts from what the user sees.
    other.SetRotationOffset(onGrid ? kxbench::SnappedAngle(angle) - angle : 0.0);
    if (onGrid) KeepShownQuarterTurn(other);
    int type = kxNoTerminalType;
    other.GetActiveTerminalType(type);
    other.Notify(kxParentLink, Self());
    KxEquipment::Notify(type, other);
    result = kxAttached;
}

// The table itself turns with everything on it; a component on the top turns and is set on the
// grid again at its new quarter turn. One mounted deeper is its carrier's to turn.
void KxH411::Rotate(float degrees) {
    KxCOMObject component = TurnedChild();
    if (!component.GetUnknown()) {
        KxWorkspace::Rotate(degrees);
        return;
    }
    bool can = false;
    component.CanRotate(can);
    if (!can) return;
    const float before = component.GetAngle();
    KxPoint3D position;
    component.GetPosition(position);
    component.Rotate(degrees);
    const float angle = component.GetAngle();
    const RECT footprint = FootprintOf(component);
    if (!kxbench::HasFootprint(footprint)) return;
    const float snapped = kxbench::SnappedAngle(angle);
    const KxPoint3D placed =
        kxbench::PlaceInTableFrame(position, kxbench::TurnedFootprint(footprint, snapped));
    // A quarter turn onto another's place shows so while the turn goes on, as a drag over it does;
    // the end of the turn refuses it (a message in the middle of a drag would take the mouse from
    // it), and the component goes back to the last place it could keep.
    if (snapped != kxbench::SnappedAngle(before)) {
        const bool taken =
            FindOverlap(component, placed, snapped, KxCOMObject(), &m_turnMeeting).GetUnknown();
        if (taken && !m_turnRefused) {
            m_keptAngle = before;
            m_keptPosition = position;
        }
        m_turnRefused = taken;
        m_childOnTakenPlace = taken ? component : KxCOMObject();
    }
    component.SetRotationOffset(snapped - angle);
    component.SetPosition(placed);
}

KxCOMObject KxH411::TurnedChild() {
    const int part = GetActivePart();
    if (!IsChildPart(part)) return KxCOMObject();
    KxCOMObject child = ChildOfPart(part);
    KxCOMObject component = child;
    child.GetActiveComponent(component);
    return component == child ? child : KxCOMObject();
}

// The end of a turn.
void KxH411::UpdatePlacement() {
    KxCOMObject component = TurnedChild();
    bool can = false;
    if (component.GetUnknown()) component.CanRotate(can);
    const bool refused = std::exchange(m_turnRefused, false);
    m_childOnTakenPlace = KxCOMObject();
    if (refused && can) {
        component.Rotate(m_keptAngle - component.GetAngle());
        component.SetRotationOffset(kxbench::SnappedAngle(m_keptAngle) - component.GetAngle());
        component.SetPosition(m_keptPosition);
    }
    if (can && kxbench::HasFootprint(FootprintOf(component))) KeepShownQuarterTurn(component);
    KxWorkspace::UpdatePlacement();
    if (refused) TellNoRoom(IDS_NO_ROOM_TO_TURN, m_turnMeeting);
}

KxCOMObject KxH411::FindOverlap(KxCOMObject& component, const KxPoint3D& position, float quarterTurn,
                                const KxCOMObject& carrier, kxbench::Meeting* how) {
    kxbench::Meeting ignored = kxbench::Meeting::none;
    kxbench::Meeting& meeting = how ? *how : ignored;
    if (!kxbench::HasFootprint(FootprintOf(component))) return KxCOMObject();
    const TableTransform table = TransformOf(*this);
    KxListLock lock(m_children);
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        // What the component carries, or what carries it, moves with it.
        if (child == component || child == carrier || !StandsOnTop(child)) continue;
        KxPoint3D at;
        child.GetPosition(at);
        meeting = HowRoomsMeet(component, position, quarterTurn, child, at, child.GetAngle());
        if (meeting != kxbench::Meeting::none) return child;
        for (KxCOMObject& piece : MountedPieces(child)) {
            if (piece == component) continue;
            const auto [pieceAt, pieceAngle] = PlaceOnTable(piece, table);
            meeting = HowRoomsMeet(component, position, quarterTurn, piece, pieceAt, pieceAngle);
            if (meeting != kxbench::Meeting::none) return piece;
        }
    }
    return KxCOMObject();
}

KxCOMObject KxH411::FindMountOverlap(const KxCOMObject& carrier, KxCOMObject& piece, kxbench::Meeting* how) {
    if (!StandsOnTop(piece) || !kxbench::HasFootprint(FootprintOf(piece))) return KxCOMObject();
    const auto [at, angle] = PlaceOnTable(piece, TransformOf(*this));
    return FindOverlap(piece, at, angle, carrier, how);
}

// Asked for by a component that links its virtual mounting terminal: the children under its
// rectangle are its candidate neighbours. The children are walked under the child-list lock, the
// count read again after each one.
void KxH411::FindChildrenInRect(int code, RECT rect, std::vector<KxCOMObject>& list) {
    // The only code of the rectangle query: virtual mounting terminals.
    if (code != kxMountingCode) return;
    const KxCOMObject asking = list.empty() ? KxCOMObject() : list.front();
    list.clear();
    KxListLock lock(m_children);
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        if (child == asking) continue;
        RECT4 bounds{0, 0, 0, 0};
        child.GetBoundingRect(kxMountingCode, bounds, 0);
        if (RectsOverlap(rect, bounds)) list.push_back(child);
    }
}
