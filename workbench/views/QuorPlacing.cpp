// Where a drop or a led piece may land, and the drop itself: on the target under the point, which
// adopts it, or on the floor; elsewhere it is refused and the user of a piece is told why.
#include "workbench/views/QuorPlacing.h"
#include "framework/core/KxPoint3DMath.h"

#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxProtocol.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxLocal.h"
#include "workbench/views/QuorPicking.h"
#include "workbench/views/QuorUserWndAction.h"

#include <QApplication>

using namespace quorui;

namespace {

// How far from where a jack or port shows, in pixels, a click on its piece's face fell beside it.
constexpr double kBesideReach = 60.0;

// Tells the program's user why the piece was not taken: the floor and a bench's top take different
// equipment, and some mounts only on its carrier. Without the program's window no one is told; a
// line's plug is never told, as it is refused wherever it does not fit.
void TellWrongPlace(KxCOMObject& piece) {
    QWidget* main = KxGetMainWnd();
    if (!main) return;
    const auto accepts = [&piece](int type) {
        int accepted = 0;
        piece.AcceptsTerminalType(type, accepted);
        return accepted != 0;
    };
    UINT id = IDS_PUT_ON_CARRIER;
    if (accepts(kxFloorType))
        id = IDS_PUT_ON_FLOOR;
    else if (accepts(kxNoTerminalType))
        id = IDS_PUT_ON_BENCH;
    else if (accepts(kxHydraulicPortType) || accepts(kxBananaType))
        return;
    const std::string text = pf::LoadText(id);
    if (text.empty()) return;
    KxMessageBox(main, QApplication::applicationName(), QString::fromStdString(text),
                 QMessageBox::Information);
}

} // namespace

template <class TBase>
Landing QuorUserWndAction<TBase>::LandingAt(const POINT& point, KxCOMObject selected, KxSelection& hit,
                                            KxPoint3D& out) {
    if (!Pick(point, hit)) {
        UnprojectToHeight(point, out, 0.0);
        KxCOMObject active;
        selected.GetActiveComponent(active);
        int accepted = 0;
        active.AcceptsTerminalType(kxFloorType, accepted);
        return LandingOf(false, 0, accepted != 0);
    }
    out = hit.hitPoint;
    return LandingOf(true, hit.component.SnapToTerminal(selected, hit.path, hit.hitPoint), false);
}

template <class TBase> void QuorUserWndAction<TBase>::BeginPlacing(const KxCOMObject& component) {
    if (QuorDoc* document = GetWorkbenchDoc()) document->BeginPlacing(component);
}

template <class TBase> void QuorUserWndAction<TBase>::PlaceOnBench(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    KxCOMObject selected = document->GetSelection();
    KxSelection hit;
    KxPoint3D floor;
    // A target that takes the component leads it there itself.
    const Landing landing =
        selected.GetUnknown() ? LandingAt(point, selected, hit, floor) : Landing::onTarget;
    if (landing != Landing::onTarget) {
        KxCOMObject active;
        selected.GetActiveComponent(active);
        active.SetDirection(KxPoint3D(0.0, 0.0, 1.0, 0.0));
        active.SetRotationOffset(0.0);
        RECT4 footprint{0, 0, 0, 0};
        active.GetFootprint(footprint);
        const float angle = active.GetAngle();
        if (m_room)
            m_room->ConfineToRoom(RECT{footprint.left, footprint.top, footprint.right, footprint.bottom},
                                  angle, floor);
        active.OnMouseMove(LeadFlags(flags, document->GetOperationFlags(), landing), point, floor);
    }
    Invalidate();
    UpdateNow();
}

template <class TBase> void QuorUserWndAction<TBase>::HandleConnectResult(KxCOMObject component, UINT flags) {
    std::string word;
    component.OnButtonUp(static_cast<int>(flags), kOrigin3D, word);
    if (OperationFlags() != quorui::kOpPlacing && IsConnectionRefused(word)) {
        ClearSelection();
        SetOperationFlags(OperationFlags() ^ quorui::kOpDragging);
    }
    RefreshAll();
}

template <class TBase> bool QuorUserWndAction<TBase>::FinishDrop(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return false;
    const KxCOMObject selected = document->GetSelection();
    if (selected.GetUnknown()) {
        KxSelection hit;
        KxPoint3D floor;
        const Landing landing = LandingAt(point, selected, hit, floor);
        if (landing == Landing::refused) return RefuseDrop(flags, selected, hit, point);
        const bool finished =
            landing == Landing::onTarget ? DropOnTarget(flags, hit, selected) : DropOnFloor(selected);
        if (!finished) return false;
    }
    Invalidate();
    document->SetModifiedFlag(TRUE);
    RefreshAll();
    return true;
}

// A drop where the component does not land: it hears of it as a release, the user of a piece is
// told where it goes, and the status bar says what a led line's click fell on and that the line
// still waits.
template <class TBase>
bool QuorUserWndAction<TBase>::RefuseDrop(UINT flags, KxCOMObject selected, const KxSelection& hit,
                                          const POINT& point) {
    const int operation = OperationFlags();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    HandleConnectResult(selected, flags);
    if (IsPieceDrop(operation)) TellWrongPlace(active);
    if ((operation & quorui::kOpLinkEndFollowing) && (OperationFlags() & quorui::kOpLinkEndFollowing))
        m_missedEnd = MissedPlace(hit, point);
    return false;
}

template <class TBase>
std::string QuorUserWndAction<TBase>::MissedPlace(const KxSelection& hit, const POINT& point) {
    if (!hit.component.GetUnknown()) return pf::LoadText(IDS_MISSED_FLOOR);
    std::string answer, tip;
    KxCOMObject(hit.component).GetToolTipText(hit.path, answer);
    if (!ToolTipText(answer, tip)) tip.clear();
    const PickedPart picked = PartOfPath(hit.component, hit.path);
    KxCOMObject owner = picked.owner;
    // A line's tip names it and what it joins.
    if (!owner.GetUnknown() || owner.IsWire()) return tip;
    KxUIntArray body;
    body.push_back(0);
    answer.clear();
    owner.GetToolTipText(body, answer);
    const std::string name = kxEquipmentName(answer);
    if (name.empty()) return tip;
    if (picked.part != 0) return tip.empty() ? name : name + ": " + tip;
    // On a piece's face, the jack or port the click fell beside.
    int beside = 0;
    double nearest = kBesideReach * kBesideReach;
    for (int part = 1; part <= owner.GetPartCount(); ++part) {
        const int type = TerminalTypeOf(owner, part);
        if (type != kxBananaType && type != kxHydraulicPortType) continue;
        KxPoint3D at;
        owner.GetTerminalWorldPosition(part, at);
        POINT shown{0, 0};
        ProjectToWindow(shown, at);
        const double dx = shown.x - point.x, dy = shown.y - point.y;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            beside = part;
        }
    }
    std::string terminal;
    if (beside) owner.GetTerminalName(beside, terminal);
    if (terminal.empty()) return name;
    // The format's two places take the piece and the terminal, as a pending line's take its name and start.
    return PendingLineText(pf::LoadText(IDS_MISSED_BESIDE), name + "\n" + terminal);
}

// The target took the component (it stands where it was led): the target adopts it.
template <class TBase>
bool QuorUserWndAction<TBase>::DropOnTarget(UINT flags, const KxSelection& hit, KxCOMObject selected) {
    QuorDoc& document = *GetWorkbenchDoc();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    KxCOMObject target = hit.component;
    const int operation = document.GetOperationFlags();
    const bool newLink = operation & (quorui::kOpPlacing | kOpLinkCreated | quorui::kOpLinkEndFollowing);
    TaskHolder move = newLink ? nullptr : NewTask<KxTaskMove>(active, 0);
    std::string word;
    target.AttachTo(active, hit.hitPoint, hit.path, word);
    if (!IsDropAccepted(word)) {
        move.reset();
        HandleConnectResult(selected, flags);
        if (word == kxConnectionCancelledFromDialog && (operation & quorui::kOpLinkEndFollowing))
            return false;
        // A component just taken from the catalogue that the target refuses keeps following the
        // mouse to a place that takes it, instead of being left where it was refused.
        if (operation == quorui::kOpPlacing) return false;
        ClearSelection();
        return true;
    }
    if (auto* task = static_cast<KxTaskMove*>(move.get())) {
        task->RecordFirstEndLink(active);
        if (IsWireDrop(word)) task->SetWireFlag(1);
        task->TakeMoveSnapshot(active);
    }
    active.OnMoveEnd();
    document.PollLinkState(active);
    if ((operation & quorui::kOpPlacing) || active == selected)
        document.RemoveTopLevelEntry(selected);
    else
        document.UpdateCalculator();
    TaskHolder task = newLink ? NewTask<KxTaskPut>(active) : std::move(move);
    document.PushTask(task.release(), 1);
    ClearSelection();
    return true;
}

template <class TBase> bool QuorUserWndAction<TBase>::DropOnFloor(KxCOMObject selected) {
    QuorDoc& document = *GetWorkbenchDoc();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    const bool placed =
        document.GetOperationFlags() & (quorui::kOpPlacing | kOpLinkCreated | quorui::kOpLinkEndFollowing);
    TaskHolder task = placed ? NewTask<KxTaskGUIPut>(active) : NewTask<KxTaskGUIMove>(active, 0);
    document.PushTask(task.release(), 1);
    ClearSelection();
    return true;
}

// The template's members are instantiated for both windows where they are defined.
#define QUOR_PLACING_MEMBERS(TBase)                                                                   \
    template Landing QuorUserWndAction<TBase>::LandingAt(const POINT&, KxCOMObject, KxSelection&,     \
                                                          KxPoint3D&);                                \
    template void QuorUserWndAction<TBase>::BeginPlacing(const KxCOMObject&);                         \
    template void QuorUserWndAction<TBase>::PlaceOnBench(UINT, const POINT&);                         \
    template void QuorUserWndAction<TBase>::HandleConnectResult(KxCOMObject, UINT);                   \
    template bool QuorUserWndAction<TBase>::FinishDrop(UINT, const POINT&);                           \
    template bool QuorUserWndAction<TBase>::RefuseDrop(UINT, KxCOMObject, const KxSelection&, const POINT&); \
    template std::string QuorUserWndAction<TBase>::MissedPlace(const KxSelection&, const POINT&);    \
    template bool QuorUserWndAction<TBase>::DropOnTarget(UINT, const KxSelection&, KxCOMObject);      \
    template bool QuorUserWndAction<TBase>::DropOnFloor(KxCOMObject);
QUOR_PLACING_MEMBERS(KxOpenGLView)
QUOR_PLACING_MEMBERS(KxOpenGLDlg)
