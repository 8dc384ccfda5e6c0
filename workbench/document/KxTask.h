// The undo tasks: one object per undoable action on the bench (placing, moving, rotating, deleting a
// component or a wire). A task remembers where the component is (index paths from the document's
// top level), how it is attached (terminal numbers) and a snapshot of its state. Undoing or redoing
// a task puts things back and builds the inverse task from the present state, which goes to the
// other list of the undo manager.
//
// Tasks live in task memory: KxTask::New allocates and constructs one, and the task frees itself
// through its destroying operation. Once handed to the document (QuorDoc::PushTask) the undo
// manager owns it.
#pragma once

#include "contracts/KxUndoInterfaces.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxUIntArray.h"
#include "platform/taskmem.h"

#include <new>
#include <string>
#include <utility>

class QuorDoc;

class KxTask : public ITask {
public:
    // Which recorded path a resolution follows.
    enum Which { path1 = 1, path2 = 2, path3 = 3 };

    // A new task of class T in task memory. Out of task memory: std::bad_alloc.
    template <class T, class... Args> static T* New(Args&&... args);

    void Destroy(int freeMemory) override;
    void GetGroupSize(LONG* count) override;
    void SetGroupSize(LONG count) override;

    void RecordFirstEndLink(KxCOMObject& component);
    void TakeMoveSnapshot(KxCOMObject& component);
    // Copies path over the first elements of path 1; a longer path: pf::InvalidArgException.
    void SetPath(const KxUIntArray& path);
    // The component at the path: the list's entry at the first element, then one child per further
    // element. Empty for an empty path or a missing child; a first element outside the list:
    // pf::InvalidArgException.
    KxCOMObject ResolvePath(Which which, void* components) const;
    // The same, stopping before the last element (a one-element path gives the top-level entry).
    KxCOMObject ResolveParentPath(Which which, void* components) const;

    const KxUIntArray& GetPath(Which which) const;
    const KxUIntArray& GetPath4() const { return m_path4; }
    const BYTE* GetSnapshot() const { return m_snapshot; }

    // The component's own index path.
    static KxUIntArray OwnPath(KxCOMObject& component);
    // What a mounted component hangs on: a wire's first-end component, else the parent.
    static KxCOMObject Anchor(KxCOMObject& component);

protected:
    KxTask() = default;
    virtual ~KxTask();
    KxTask(const KxTask&) = delete;
    KxTask& operator=(const KxTask&) = delete;

    // Replaces the snapshot with a new one of that kind.
    void TakeSnapshot(KxCOMObject& component, int kind);
    // Gives the inverse to the document of the list: an undo's to the redo list, a redo's to the
    // undo list. Without such a document the inverse is destroyed.
    static void HandOver(ITask* inverse, void* components, bool undoing);
    static QuorDoc* Document(void* components);

    LONG m_terminal1 = 0;
    LONG m_terminal2 = 0;
    LONG m_linkTerminal = 0;
    KxUIntArray m_path1;
    KxUIntArray m_path2;
    KxUIntArray m_path3;
    KxUIntArray m_path4;
    BYTE* m_snapshot = nullptr;
    LONG m_groupSize = 1;
};

// A top-level component moved on the bench.
class KxTaskGUIMove : public KxTask {
public:
    KxTaskGUIMove(KxCOMObject& component, int remember);
    void Undo(void* components) override { Run(components, true); }
    void Redo(void* components) override { Run(components, false); }

private:
    void Run(void* components, bool undoing);
};

// The common part of the tasks that put a top-level entry back at its document index.
class KxTaskTopLevel : public KxTask {
public:
    void SetDocumentIndex(int index) { m_documentIndex = index; }
    int GetDocumentIndex() const { return m_documentIndex; }
    const std::string& GetProgId() const { return m_progId; }

protected:
    explicit KxTaskTopLevel(KxCOMObject& component);
    // Re-creates the component, lets it be placed and moves it to the recorded index; snapshotKind
    // is restored before placing (1) or after it (4).
    KxCOMObject PutBack(void* components, int snapshotKind);
    // Removes the component at path 1 from the top level; the index it had, -1 when it was none.
    int TakeAway(KxCOMObject& component, void* components);

    std::string m_progId;
    int m_documentIndex = 0;
};

// A component placed from the catalogue onto the bench.
class KxTaskGUIPut : public KxTaskTopLevel {
public:
    explicit KxTaskGUIPut(KxCOMObject& component);
    void Undo(void* components) override;
    void Redo(void* components) override;
};

// A top-level component deleted.
class KxTaskGUIDelete : public KxTaskTopLevel {
public:
    explicit KxTaskGUIDelete(KxCOMObject& component);
    void Undo(void* components) override;
    void Redo(void* components) override;
};

// A mounted component or a wire end moved to another place.
class KxTaskMove : public KxTask {
public:
    KxTaskMove(KxCOMObject& component, int remember);
    void Undo(void* components) override;
    void Redo(void* components) override;
    void SetWireFlag(BYTE flag) { m_wireFlag = flag; }

private:
    // Only a wire's second end moved: the same anchor and the same first-end terminal.
    bool OnlySecondEndMoved(const KxCOMObject& before, const KxCOMObject& after) const;
    // Attaches the component where the task's paths say: the second end only, or mounted on
    // anchor at the last element of path.
    void Reattach(KxCOMObject& component, KxCOMObject& anchor, const KxCOMObject& after,
                  const KxUIntArray& path, void* components);

    BYTE m_wireFlag = 0;
};

// A component placed onto another component, or a new wire.
class KxTaskPut : public KxTask {
public:
    explicit KxTaskPut(KxCOMObject& component);
    void Undo(void* components) override;
    void Redo(void* components) override;

private:
    std::string m_progId;
    LONG m_end1Terminal = 0;
    LONG m_end2Terminal = 0;
};

// A mounted component or a wire deleted.
class KxTaskDelete : public KxTask {
public:
    KxTaskDelete(KxCOMObject& parent, KxCOMObject& component, int kind = kxSnapshotStateAndPlacement);
    void Undo(void* components) override;
    void Redo(void* components) override;
    void RefreshSharedEndPath();

private:
    std::string m_progId;
    LONG m_end1Terminal = 0;
    LONG m_end2Terminal = 0;
    KxCOMObject m_sharedEndComponent;
    LONG m_sharedEnd = 0;
};

// A component rotated.
class KxTaskRotate : public KxTask {
public:
    explicit KxTaskRotate(KxCOMObject& component);
    void Undo(void* components) override { Run(components, true); }
    void Redo(void* components) override { Run(components, false); }

private:
    void Run(void* components, bool undoing);
};

template <class T, class... Args> T* KxTask::New(Args&&... args) {
    void* memory = CoTaskMemAlloc(sizeof(T));
    if (!memory) throw std::bad_alloc();
    try {
        return new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        CoTaskMemFree(memory);
        throw;
    }
}
