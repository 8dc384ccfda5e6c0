/*
 * Carries out undo and redo on the bench with tasks that hold a snapshot and the index paths by
 * which a component is found again. Running a task changes the bench and also builds a task for
 * the opposite direction, which HandOver passes to the document. When a component is taken away,
 * the inverse is built first, while there is still something to record; when one is put back, it
 * is built afterwards from the new component. Moves do both: their inverse is created before the
 * change and completed after it. Stored paths stay usable only if components return to their
 * former index, which is why putting back ends with a reordering step.
 */
#include "workbench/document/KxTask.h"

#include "platform/exceptions.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorWires.h"

#include <algorithm>

namespace {

// Mounting-terminal codes, which are link codes: a component's (a wire's first end's) terminal, a
// wire's second end's.
constexpr int kFirstEnd = kxParentLink;
constexpr int kSecondEnd = kxWeakLink;
// The part number of a wire's second end.
constexpr int kWireSecondEnd = 2;

// The untyped pointer has to be the address of a Componentlist itself, as the cast checks nothing.
QuorDoc::ComponentList& List(void* components) {
    return *static_cast<QuorDoc::ComponentList*>(components);
}

// A newly created component of the document the components belong to, initialised; empty without
// such a document.
KxCOMObject Create(const std::string& progId, void* components) {
    QuorDoc* document = QuorDoc::FromComponents(components);
    return document ? document->CreateComponent(progId) : KxCOMObject();
}

// The settings of the bench the component is put back on.
void GiveSettings(KxCOMObject& component, void* components) {
    QuorDoc* document = QuorDoc::FromComponents(components);
    if (!document) return;
    component.SetUnits(document->GetSite().GetUnits());
    component.SetLanguage(document->GetSite().GetLanguageLetter());
}

// Needs a path that is not empty; the callers test that first.
UINT Last(const KxUIntArray& path) {
    return path.back();
}

} // namespace

// The base task

KxTask::~KxTask() {
    // The task owns its snapshot. CoTaskMemFree accepts null, so a task that took none needs no
    // test.
    CoTaskMemFree(m_snapshot);
}

// The address is taken before the destructor because dynamic_cast needs a live object; it gives
// the start of the complete object, which can differ from this. With freeMemory other than 1 the
// object is destroyed and its memory left to the caller.
void KxTask::Destroy(int freeMemory) {
    void* memory = dynamic_cast<void*>(this);
    this->~KxTask();
    if (freeMemory == 1) CoTaskMemFree(memory);
}

void KxTask::GetGroupSize(LONG* count) {
    if (count) *count = m_groupSize;
}

void KxTask::SetGroupSize(LONG count) {
    m_groupSize = count;
}

void KxTask::TakeSnapshot(KxCOMObject& component, int kind) {
    // The old buffer goes first, since moves take a second snapshot over the first. The member is
    // null meanwhile, so it cannot be freed twice if SaveState fails.
    CoTaskMemFree(std::exchange(m_snapshot, nullptr));
    component.SaveState(kind, &m_snapshot);
}

// Called on the inverse once the move is done: m_path3 then says where the component stands, which
// is where the next Undo or Redo looks for it.
void KxTask::RecordFirstEndLink(KxCOMObject& component) {
    component.SelectMountingTerminal(kFirstEnd, m_linkTerminal, KxCOMObject());
    m_path3 = OwnPath(component);
}

void KxTask::TakeMoveSnapshot(KxCOMObject& component) {
    TakeSnapshot(component, kxSnapshotRememberedPlacement);
}

// Overwrites the leading indices and never changes the length: {4, 1} over {2, 0, 3} gives {4, 1,
// 3}. KxTaskMove::Undo uses this to renew the parent's part and keep the component's own index. A
// longer path is refused.
void KxTask::SetPath(const KxUIntArray& path) {
    if (path.size() > m_path1.size()) throw pf::InvalidArgException();
    std::copy(path.begin(), path.end(), m_path1.begin());
}

const KxUIntArray& KxTask::GetPath(Which which) const {
    switch (which) {
    case path2:
        return m_path2;
    case path3:
        return m_path3;
    default:
        return m_path1;
    }
}

// The first index picks a top-level entry and the others a child at each level: {2, 0, 3} is child
// 3 of child 0 of entry 2. An empty path gives an empty component, a first index beyond the list
// throws.
KxCOMObject KxTask::ResolvePath(Which which, void* components) const {
    const KxUIntArray& path = GetPath(which);
    if (path.empty()) return KxCOMObject();
    KxUIntArray parentPath(path);
    parentPath.pop_back();
    if (parentPath.empty()) {
        const QuorDoc::ComponentList& list = List(components);
        if (path.front() >= list.size()) throw pf::InvalidArgException();
        return list[path.front()];
    }
    KxCOMObject parent = ResolveParentPath(which, components);
    KxCOMObject child;
    parent.GetChild(static_cast<int>(Last(path)), child);
    return child;
}

// Stops one level before ResolvePath: {2, 0, 3} gives child 0 of entry 2. A path of one index has
// no level above it and gives the entry itself, which KxTaskGUIMove::Run relies on.
KxCOMObject KxTask::ResolveParentPath(Which which, void* components) const {
    const KxUIntArray& path = GetPath(which);
    if (path.empty()) return KxCOMObject();
    const QuorDoc::ComponentList& list = List(components);
    if (path.front() >= list.size()) throw pf::InvalidArgException();
    KxCOMObject component = list[path.front()];
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        // A fresh proxy each step: a missing child leaves it empty.
        KxCOMObject child;
        component.GetChild(static_cast<int>(path[i]), child);
        component = child;
    }
    return component;
}

KxUIntArray KxTask::OwnPath(KxCOMObject& component) {
    KxUIntArray path;
    component.GetChildPath(component, path);
    return path;
}

// What a component hangs on: for a wire the component at its first end, for others the parent.
KxCOMObject KxTask::Anchor(KxCOMObject& component) {
    KxCOMObject anchor;
    if (IsWireProgId(component.GetName()))
        component.GetFirstEndComponent(anchor);
    else
        component.GetParent(anchor);
    return anchor;
}

QuorDoc* KxTask::Document(void* components) {
    return QuorDoc::FromComponents(components);
}

// Takes over the inverse. An undone task's inverse goes to the redo side, a redone one's back to
// the undo side; without a document nobody would own it, so it is destroyed here.
void KxTask::HandOver(ITask* inverse, void* components, bool undoing) {
    QuorDoc* document = Document(components);
    if (!document) return inverse->Destroy(1);
    if (undoing)
        document->AddRedoTask(inverse);
    else
        document->PushTask(inverse, 0);
}

// Rotation and moves on the bench

KxTaskRotate::KxTaskRotate(KxCOMObject& component) {
    m_path1 = OwnPath(component);
    TakeSnapshot(component, kxSnapshotPlacement);
}

void KxTaskRotate::Run(void* components, bool undoing) {
    KxCOMObject component = ResolvePath(path1, components);
    // The constructor takes the snapshot, so this must precede RestoreState; afterwards it would
    // record the rotation being restored, and the step could not be reversed.
    ITask* inverse = New<KxTaskRotate>(component);
    if (component.GetUnknown()) component.RestoreState(kxSnapshotPlacement, m_snapshot);
    HandOver(inverse, components, undoing);
}

KxTaskGUIMove::KxTaskGUIMove(KxCOMObject& component, int remember) {
    TakeSnapshot(component, remember ? kxSnapshotRemember : kxSnapshotRememberedPlacement);
    m_path1 = OwnPath(component);
}

void KxTaskGUIMove::Run(void* components, bool undoing) {
    KxCOMObject component = ResolveParentPath(path1, components);
    // Passing 1 has the component remember its present placement before the restore. The buffer
    // taken here is temporary, as TakeMoveSnapshot replaces it below.
    auto* inverse = New<KxTaskGUIMove>(component, 1);
    if (component.GetUnknown()) component.RestoreState(kxSnapshotRememberedPlacement, m_snapshot);
    // The placement the component remembered before it was restored.
    inverse->TakeMoveSnapshot(component);
    HandOver(inverse, components, undoing);
}

// Top-level entries put back and taken away

KxTaskTopLevel::KxTaskTopLevel(KxCOMObject& component) {
    component.GetComponentName(m_progId);
}

// Creates the component anew, places it and moves it to m_documentIndex. The snapshot kind decides
// when state is restored: kxSnapshotStateAndPlacement before placing, kxSnapshotPlaced once the
// entry is in the list.
KxCOMObject KxTaskTopLevel::PutBack(void* components, int snapshotKind) {
    QuorDoc* document = Document(components);
    KxCOMObject component = Create(m_progId, components);
    if (document && component.GetUnknown()) {
        if (snapshotKind == kxSnapshotStateAndPlacement) {
            component.RestoreState(kxSnapshotStateAndPlacement, m_snapshot);
            GiveSettings(component, components);
        }
        // Told it has no parent before it is placed.
        component.Notify(kxParentLink, KxCOMObject());
        document->BeginPlacing(component);
        // From the end, where placing appended it, to the index it had.
        QuorDoc::ComponentList& list = List(components);
        // Searched from the back, where the entry was just appended. The base of a reverse
        // iterator lies one past its element, hence the next before the erase.
        auto appended = std::find(list.rbegin(), list.rend(), component);
        if (appended != list.rend()) list.erase(std::next(appended).base());
        // Held between 0 and the list's size: in a list of three, index 1 goes before the second
        // entry, -1 to the front and 7 to the end.
        const size_t index = std::min(static_cast<size_t>(std::max(m_documentIndex, 0)), list.size());
        list.insert(list.begin() + static_cast<ptrdiff_t>(index), component);
        if (snapshotKind == kxSnapshotPlaced) {
            component.RestoreState(kxSnapshotPlaced, m_snapshot);
            GiveSettings(component, components);
        }
    }
    if (document) {
        // The placement begun above ends at once.
        document->SetSelectedComponent(KxCOMObject());
        document->SetOperationFlags(0);
        document->RenumberComponents();
        document->UpdateCalculator();
    }
    return component;
}

// Returns the index the entry had, which the inverse needs to put it back there, or -1 for an
// empty component or one that is not at the top level.
int KxTaskTopLevel::TakeAway(KxCOMObject& component, void* components) {
    if (!component.GetUnknown()) return -1;
    std::string result;
    component.PrepareDelete(result);
    QuorDoc::ComponentList& list = List(components);
    const auto entry = std::find(list.begin(), list.end(), component);
    if (entry == list.end()) return -1;
    const int index = static_cast<int>(entry - list.begin());
    list.erase(entry);
    if (QuorDoc* document = Document(components)) {
        document->RenumberComponents();
        document->UpdateCalculator();
    }
    return index;
}

KxTaskGUIPut::KxTaskGUIPut(KxCOMObject& component) : KxTaskTopLevel(component) {
    TakeSnapshot(component, kxSnapshotPlaced);
    m_path1 = OwnPath(component);
}

void KxTaskGUIPut::Undo(void* components) {
    KxCOMObject component = ResolvePath(path1, components);
    // Built while the entry is still in the list, because its constructor reads the name, snapshot
    // and path from it.
    auto* inverse = New<KxTaskGUIPut>(component);
    const int index = TakeAway(component, components);
    if (index >= 0) inverse->SetDocumentIndex(index);
    HandOver(inverse, components, true);
}

void KxTaskGUIPut::Redo(void* components) {
    KxCOMObject component = PutBack(components, kxSnapshotPlaced);
    // Here the inverse can only come after PutBack, which creates the component it records. The
    // index is handed on, as the constructor does not look it up.
    auto* inverse = New<KxTaskGUIPut>(component);
    inverse->SetDocumentIndex(m_documentIndex);
    HandOver(inverse, components, false);
}

// The mirror of KxTaskGUIPut: Undo puts the entry back and Redo takes it away.
KxTaskGUIDelete::KxTaskGUIDelete(KxCOMObject& component) : KxTaskTopLevel(component) {
    TakeSnapshot(component, kxSnapshotStateAndPlacement);
    m_path1 = OwnPath(component);
}

void KxTaskGUIDelete::Undo(void* components) {
    KxCOMObject component = PutBack(components, kxSnapshotStateAndPlacement);
    auto* inverse = New<KxTaskGUIDelete>(component);
    inverse->SetDocumentIndex(m_documentIndex);
    HandOver(inverse, components, true);
}

void KxTaskGUIDelete::Redo(void* components) {
    KxCOMObject component = ResolvePath(path1, components);
    auto* inverse = New<KxTaskGUIDelete>(component);
    const int index = TakeAway(component, components);
    if (index >= 0) inverse->SetDocumentIndex(index);
    HandOver(inverse, components, false);
}

// Mounted components and wires

KxTaskPut::KxTaskPut(KxCOMObject& component) {
    KxCOMObject anchor = Anchor(component);
    anchor.GetChildPath(component, m_path1);
    component.GetChildPath(KxCOMObject(), m_path2);
    component.GetChildPath(anchor, m_path4);
    TakeSnapshot(component, kxSnapshotPlaced);
    component.GetComponentName(m_progId);
    component.SelectMountingTerminal(kFirstEnd, m_end1Terminal, anchor);
    component.SelectMountingTerminal(kSecondEnd, m_end2Terminal, KxCOMObject());
}

void KxTaskPut::Undo(void* components) {
    KxCOMObject component = ResolvePath(path1, components);
    ITask* inverse = New<KxTaskPut>(component);
    if (component.GetUnknown()) {
        QuorDoc* document = Document(components);
        if (document) document->MarkCatalogueEntry(component, 1);
        // Fetched before PrepareDelete, while the component is still attached to it.
        KxCOMObject anchor = Anchor(component);
        anchor.SetActivePart(0);
        if (document) document->CloseComponentViews(component);
        std::string result;
        component.PrepareDelete(result);
    }
    HandOver(inverse, components, true);
}

void KxTaskPut::Redo(void* components) {
    KxCOMObject component = Create(m_progId, components);
    if (component.GetUnknown()) {
        KxCOMObject anchor = ResolveParentPath(path1, components);
        // Attached before its snapshot is restored, since kxSnapshotPlaced is applied to a
        // component that already has its place, as in PutBack.
        component.AttachToParent(kFirstEnd, m_end1Terminal, anchor);
        component.RestoreState(kxSnapshotPlaced, m_snapshot);
        GiveSettings(component, components);
        if (QuorDoc* document = Document(components)) document->MarkCatalogueEntry(component, 0);
        if (!m_path2.empty()) {
            KxCOMObject secondEnd = ResolvePath(path2, components);
            component.AttachToParent(kSecondEnd, m_end2Terminal, secondEnd);
        }
        anchor.SetActivePart(0);
        // Attaching leaves the component as the last child. Moving it back to its old index keeps
        // the stored paths of its siblings right: with a, b, c and old index 1, the order becomes
        // a, new, b, c.
        if (!m_path4.empty()) anchor.MoveLastChildTo(component, static_cast<int>(Last(m_path4)));
    }
    ITask* inverse = New<KxTaskPut>(component);
    HandOver(inverse, components, false);
}

KxTaskDelete::KxTaskDelete(KxCOMObject& parent, KxCOMObject& component, int kind) {
    component.GetComponentName(m_progId);
    TakeSnapshot(component, kind);
    component.SelectMountingTerminal(kFirstEnd, m_end1Terminal, parent);
    component.SelectMountingTerminal(kSecondEnd, m_end2Terminal, KxCOMObject());
    parent.GetChildPath(component, m_path1);
    component.GetChildPath(KxCOMObject(), m_path2);
    // Compared later with kFirstEnd and kSecondEnd to tell which end is shared; 0 stands for none.
    int sharedEnd = 0;
    component.GetSharedEnd(m_sharedEndComponent, sharedEnd);
    m_sharedEnd = sharedEnd;
}

// Points the second-end path at the place where the shared component is now; without a shared end
// the recorded path stays.
void KxTaskDelete::RefreshSharedEndPath() {
    if (!m_sharedEndComponent.GetUnknown() || !m_sharedEnd) return;
    m_path2 = OwnPath(m_sharedEndComponent);
}

void KxTaskDelete::Undo(void* components) {
    KxCOMObject component = Create(m_progId, components);
    KxCOMObject anchor;
    if (component.GetUnknown()) {
        component.RestoreState(kxSnapshotStateAndPlacement, m_snapshot);
        GiveSettings(component, components);
        QuorDoc* document = Document(components);
        if (document) document->MarkCatalogueEntry(component, 0);
        anchor = ResolveParentPath(path1, components);
        // Done before attaching, and only on the component at the shared end; the second end is
        // treated the same way below.
        if (m_sharedEnd == kFirstEnd) anchor.RestoreConnections();
        component.AttachToParent(kFirstEnd, m_end1Terminal, anchor);
        if (!m_path1.empty()) anchor.MoveLastChildTo(component, static_cast<int>(Last(m_path1)));
        if (!m_path2.empty()) {
            KxCOMObject secondEnd = ResolvePath(path2, components);
            if (m_sharedEnd == kSecondEnd) secondEnd.RestoreConnections();
            component.AttachToParent(kSecondEnd, m_end2Terminal, secondEnd);
        }
        anchor.SetActivePart(0);
    }
    ITask* inverse = New<KxTaskDelete>(anchor, component);
    HandOver(inverse, components, true);
}

void KxTaskDelete::Redo(void* components) {
    KxCOMObject component = ResolvePath(path1, components);
    KxCOMObject parent = ResolveParentPath(path1, components);
    // Records the component before PrepareDelete takes it apart.
    ITask* inverse = New<KxTaskDelete>(parent, component);
    if (component.GetUnknown()) {
        std::string result;
        component.PrepareDelete(result);
        QuorDoc::ComponentList& list = List(components);
        QuorDoc* document = Document(components);
        if (document) document->MarkCatalogueEntry(component, 1);
        // Only a top-level component is found here; a mounted one is not in the list and needs no
        // renumbering.
        const auto entry = std::find(list.begin(), list.end(), component);
        if (entry != list.end()) {
            list.erase(entry);
            if (document) document->RenumberComponents();
        }
        if (document) document->UpdateCalculator();
    }
    HandOver(inverse, components, false);
}

// Made before the move, so it records the origin: terminals, own path and place under the anchor.
// The destination is added after the move by RecordFirstEndLink.
KxTaskMove::KxTaskMove(KxCOMObject& component, int remember) {
    KxCOMObject anchor = Anchor(component);
    TakeSnapshot(component, remember ? kxSnapshotRemember : kxSnapshotRememberedPlacement);
    component.SelectMountingTerminal(kFirstEnd, m_terminal1, anchor);
    component.SelectMountingTerminal(kSecondEnd, m_terminal2, KxCOMObject());
    m_path1 = OwnPath(component);
    component.GetChildPath(KxCOMObject(), m_path2);
    component.GetChildPath(anchor, m_path4);
}

// True for a component with a second end whose first end kept both its component and its terminal.
// Going from terminal 4 to 5 of the same component is a move of the first end.
bool KxTaskMove::OnlySecondEndMoved(const KxCOMObject& before, const KxCOMObject& after) const {
    return !m_path2.empty() && before == after && m_terminal1 == m_linkTerminal;
}

// Joins just the second end again if that alone moved, leaving the first end and the child order
// untouched. Otherwise the first end goes to the anchor and the last index of path restores the
// order.
void KxTaskMove::Reattach(KxCOMObject& component, KxCOMObject& anchor, const KxCOMObject& after,
                          const KxUIntArray& path, void* components) {
    if (OnlySecondEndMoved(anchor, after)) {
        KxCOMObject secondEnd = ResolvePath(path2, components);
        component.AttachToParent(kSecondEnd, m_terminal2, secondEnd);
        return;
    }
    component.AttachToParent(kFirstEnd, m_terminal1, anchor);
    anchor.SetActivePart(0);
    if (!path.empty()) anchor.MoveLastChildTo(component, static_cast<int>(Last(path)));
}

void KxTaskMove::Undo(void* components) {
    // m_path3 leads to where the component is now, m_path1 to where it was. All three are resolved
    // before anything is moved, as reattaching can shift child indices.
    KxCOMObject after = ResolveParentPath(path3, components);
    KxCOMObject before = ResolveParentPath(path1, components);
    KxCOMObject component = ResolvePath(path3, components);
    auto* inverse = New<KxTaskMove>(component, 1);
    // With the flag set, the wire's second-end part is selected and asked for its link, so after
    // and m_linkTerminal describe that end when OnlySecondEndMoved compares them. Part 0 is
    // selected again before going on.
    if (m_wireFlag) {
        component.SetActivePart(kWireSecondEnd);
        int kind = 0;
        int linkTerminal = 0;
        component.GetTerminalLink(after, linkTerminal, kind);
        m_linkTerminal = linkTerminal;
        component.SetActivePart(0);
        component.RestoreConnections();
        inverse->SetWireFlag(1);
    }
    if (component.GetUnknown()) {
        component.RestoreState(kxSnapshotRememberedPlacement, m_snapshot);
        const bool secondEndOnly = OnlySecondEndMoved(before, after);
        Reattach(component, before, after, m_path4, components);
        // Moving the component back can shift the indices on the way to its other parent, so that
        // part of the inverse's path is read afresh.
        if (!secondEndOnly && !m_path4.empty()) inverse->SetPath(OwnPath(after));
    }
    // The inverse must aim at the second end, so its first terminal and path are replaced by those
    // of that end. The path now names the component itself and not a child of it.
    if (m_wireFlag) {
        inverse->m_terminal1 = inverse->m_terminal2;
        inverse->m_path1 = OwnPath(after);
    }
    inverse->RecordFirstEndLink(component);
    inverse->TakeMoveSnapshot(component);
    HandOver(inverse, components, true);
}

void KxTaskMove::Redo(void* components) {
    KxCOMObject after = ResolveParentPath(path3, components);
    KxCOMObject before = ResolveParentPath(path1, components);
    KxCOMObject component = ResolvePath(path3, components);
    auto* inverse = New<KxTaskMove>(component, 1);
    if (m_wireFlag) {
        // For a flagged task m_path1 is the full path of the component to attach to, as Undo
        // stored it, so the last index counts too.
        before = ResolvePath(path1, components);
        inverse->SetWireFlag(1);
    }
    if (component.GetUnknown()) {
        // The component is marked as moving for the whole reattachment and restore. Unlike in
        // Undo, the snapshot is applied after reattaching.
        component.SetMoving(1);
        Reattach(component, before, after, m_path1, components);
        component.RestoreState(kxSnapshotRememberedPlacement, m_snapshot);
        component.SetMoving(0);
    }
    if (m_wireFlag) component.RestoreConnections();
    // Last of all, so that path, terminal and snapshot describe the finished move.
    inverse->RecordFirstEndLink(component);
    inverse->TakeMoveSnapshot(component);
    HandOver(inverse, components, false);
}
