// Deleting components: what goes with a component, the refusal of a busy electromechanical module,
// the undo records of one deletion in one group, and the windows and links that go with it.
#include "framework/core/KxListDelete.h"
#include "workbench/document/KxTask.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorWires.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <span>
#include <string_view>

namespace {

// Matches "KxE52" anywhere in the ProgID but "KxE547" only as the whole of it, so a prefixed or
// suffixed "KxE547" does not count.
bool IsElectromechanical(std::string_view progId) {
    return progId.find("KxE52") != std::string_view::npos || progId == "KxE547";
}

// The wait cursor while a deletion runs, ended on every way out.
class WaitCursor {
public:
    // The cast fails without an application or with a plain QCoreApplication, where no cursor can
    // be set. The answer is kept so that the destructor pops only an override this object pushed.
    WaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_shown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (m_shown) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

// The list's task-memory block is the caller's: freed on every way out.
class ListRelease {
public:
    explicit ListRelease(KxListDelete& list) : m_list(list) {}
    ~ListRelease() { m_list.Release(); }
    ListRelease(const ListRelease&) = delete;
    ListRelease& operator=(const ListRelease&) = delete;

private:
    KxListDelete& m_list;
};

} // namespace

int QuorDoc::DeleteSelection() {
    if (!m_selection.GetUnknown()) return 0;
    // A copy, because the deletion can clear m_selection while the component is still in use.
    const KxCOMObject selected = m_selection;
    const int result = DeleteTopLevelComponent(selected, 0);
    if (result) {
        // Reset only after the deletion, since DeleteOne reads these flags to choose the undo
        // records. A refused deletion leaves both flags and selection as they were.
        m_operationFlags = 0;
        ClearSelection();
    }
    return result;
}

int QuorDoc::DeleteTopLevelComponent(const KxCOMObject& component, int mode) {
    WaitCursor wait;
    // A copy: the caller's proxy may be the entry that goes.
    const KxCOMObject target = component;
    if (!target.GetUnknown()) return 0;
    for (size_t i = m_components.size(); i-- > 0;) {
        if (m_components[i] != target) continue;
        // Held apart from the list, because RemoveTopLevel erases the element while the deletion
        // still works on it.
        KxCOMObject entry = m_components[i];
        UndoGroup group(*this);
        // The position travels plus one, so that 0 can mean unknown: entry 4 is passed as 5, and
        // RemoveTopLevel gets the hint 4 back.
        return DeleteComponent(entry, static_cast<int>(i) + 1, mode) ? 1 : 0;
    }
    return 0;
}

// A 0 from PrepareDeleteEx means the list says what goes, and DeleteComponents does the work. Any
// other answer falls back to PrepareDelete, where only this entry can leave the document and no
// undo record is made.
int QuorDoc::DeleteComponent(KxCOMObject& entry, int indexPlusOne, int mode) {
    KxListDelete list;
    ListRelease release(list);
    int prepareMode = mode == 1 ? 0 : 1;
    int count = 0;
    std::string text;
    if (entry.PrepareDeleteEx(prepareMode, count, list, text) == 0) {
        if (text == kxDeleteMe) {
            ClearSelection();
            // The component asked to go itself; it may already be in the list, and must not be
            // deleted twice.
            list.AddUnique(entry.GetUnknown());
            ResetSharedValue(entry);
        }
        return DeleteComponents(list, indexPlusOne, mode);
    }
    entry.PrepareDelete(text);
    if (text == kxDeleteMe) {
        ClearSelection();
        if (RemoveTopLevel(entry, indexPlusOne - 1) >= 0) {
            RenumberComponents();
            UpdateCalculator();
        }
    }
    return 1;
}

int QuorDoc::DeleteComponents(KxListDelete& list, int indexPlusOne, int mode) {
    // Checked before anything is touched, so a refusal leaves the document whole.
    if (IsDeletionBlocked(list)) return 0;
    // The list holds no references, and detaching one component may free another listed below
    // it: every object is held before the first one goes.
    std::vector<KxCOMObject> objects;
    // A negative count would become a huge size in the cast, so it is taken as 0.
    for (IUnknown* pointer : std::span(list.GetData(), static_cast<size_t>(std::max(list.GetCount(), 0))))
        objects.emplace_back(pointer);
    for (KxCOMObject& object : objects)
        DeleteOne(object, indexPlusOne, mode);
    return list.Release();
}

// A component without a parent is taken out of the document's own list; one with a parent is
// detached from it. Each has its own kind of undo task.
void QuorDoc::DeleteOne(KxCOMObject& component, int indexPlusOne, int mode) {
    MarkCatalogueEntry(component, 1);
    KxCOMObject parent;
    component.GetParent(parent);
    KxTaskDelete* task = nullptr;
    if (!parent.GetUnknown()) {
        const int index = RemoveTopLevel(component, indexPlusOne - 1);
        if (index >= 0) {
            UpdateCalculator();
            RenumberComponents();
            auto* deleted = KxTask::New<KxTaskGUIDelete>(component);
            // A placement being cancelled and a silent deletion leave no record.
            if ((m_operationFlags & kOpPlacing) || mode == 1) {
                deleted->Destroy(1);
            } else {
                deleted->SetDocumentIndex(index);
                PushTask(deleted, 1);
            }
        }
    } else if (mode != 1 && m_operationFlags != kOpPlacing && m_operationFlags != kOpLinkEndFollowing) {
        // The snapshot is taken here, while the component is still connected and in its parent;
        // the calls below undo both.
        task =
            KxTask::New<KxTaskDelete>(parent, component,
                                      (m_operationFlags & kOpDragging) ? kxSnapshotStateAndRememberedPlacement
                                                                       : kxSnapshotStateAndPlacement);
    }
    component.DisconnectAll();
    if (task) {
        if (!(m_operationFlags & kOpLinkEndFollowing)) task->RefreshSharedEndPath();
        // Handed over last: without a manager the task is gone once pushed.
        PushTask(task, 1);
    }
    CloseComponentViews(component);
    component.DetachFromParent();
    component.DetachWeakLinks();
    parent.SetModified(0, kxRebuild);
}

// Returns the index the component stood at, or -1 when it is not top-level.
int QuorDoc::RemoveTopLevel(const KxCOMObject& component, int hint) {
    auto at = [&](size_t i) {
        m_components.erase(m_components.begin() + static_cast<ptrdiff_t>(i));
        return static_cast<int>(i);
    };
    // The hint is only trusted if the component is really there: with hint 4, an earlier removal
    // at 2 has moved it to 3, and the scan below finds it. A hint of -1 goes straight to the scan.
    if (hint >= 0 && static_cast<size_t>(hint) < m_components.size() && m_components[hint] == component)
        return at(static_cast<size_t>(hint));
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i] == component) return at(i);
    return -1;
}

void QuorDoc::OnDeleteAllWires() {
    std::vector<KxCOMObject> wires;
    for (KxCOMObject& entry : m_components)
        for (std::string_view name : kWireProgIds)
            entry.FindComponents(std::string(name), wires);
    KxListDelete list;
    ListRelease release(list);
    for (const KxCOMObject& wire : wires)
        list.AddUnique(wire.GetUnknown());
    {
        UndoGroup group(*this);
        // The wires come from many places, so no position is given; mode 0 keeps the undo records.
        DeleteComponents(list, 0, 0);
    }
    ClearSelection();
}

BOOL QuorDoc::IsDeletionBlocked(const KxListDelete& list) {
    QuorCalculatorPause pause(m_site);
    for (IUnknown* pointer : std::span(list.GetData(), static_cast<size_t>(std::max(list.GetCount(), 0)))) {
        KxCOMObject object(pointer);
        const std::string& progId = object.GetName();
        // The first object that answers decides: a link with state listed before a busy module
        // lets the deletion through, while the module listed first blocks it.
        if (IsLinkWithState(progId) && object.QueryState()) return FALSE;
        if (IsElectromechanical(progId) && object.QueryState()) return TRUE;
    }
    return FALSE;
}

void QuorDoc::PollLinkState(KxCOMObject& component) {
    QuorCalculatorPause pause(m_site);
    // The answer is dropped; the query is made for its effect on the component.
    if (IsLinkWithState(component.GetName())) component.QueryState();
}

void QuorDoc::ResetSharedValue(KxCOMObject& component) {
    component.SetSharedValue(0);
}
