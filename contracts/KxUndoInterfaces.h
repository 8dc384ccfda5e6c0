// The contract between the workbench and the outside undo manager: the task objects the document
// hands over and the manager's interface. The manager is another module, so the table layout of
// both is fixed: never reorder, insert or remove a method. It lives with the manager, below the
// workbench, so that the manager includes it without the program.
#pragma once

#include "platform/com.h"

inline constexpr char kKxCOMUndoMgrProgId[] = "KxCOMUndoMgr";
inline constexpr IID IID_IUndoManager = pf::MakeGuid("{0772DA10-49AC-11D3-8D84-004095045F01}");

// One undoable action. A task lives in COM task memory and frees itself; whoever holds it last
// destroys it. The manager only asks and sets group sizes and destroys tasks it drops.
struct ITask {
    // Ends the task; with freeMemory 1 it also returns its memory to the COM task allocator.
    virtual void Destroy(int freeMemory) = 0;
    // components: the address of the document's component list.
    virtual void Undo(void* components) = 0;
    virtual void Redo(void* components) = 0;
    // The number of tasks undone or redone together with this one.
    virtual void GetGroupSize(LONG* count) = 0;
    virtual void SetGroupSize(LONG count) = 0;

protected:
    ~ITask() = default;
};

// The undo and redo lists. A task handed over belongs to the manager; a task taken back belongs
// to the caller. When the caller takes the first task of a group, its group size is the number of
// tasks handed over in that group (1 outside any group) and the others follow on the same list.
struct IUndoManager : IUnknown {
    virtual HRESULT BeginGroup() = 0;
    virtual HRESULT EndGroup() = 0;
    // newAction: 1 for a new user action, 0 for the inverse built by a redo.
    virtual HRESULT PushTask(ITask* task, LONG* newAction) = 0;
    // The top of the undo list, taken off it; null when the list is empty.
    virtual HRESULT Undo(ITask** task) = 0;
    virtual HRESULT ClearUndo() = 0;
    virtual HRESULT IsUndoEmpty(boolean* empty) = 0;
    // The inverse of an undone task, on top of the redo list.
    virtual HRESULT AddRedoTask(ITask* task) = 0;
    virtual HRESULT Redo(ITask** task) = 0;
    virtual HRESULT ClearRedo() = 0;
    virtual HRESULT IsRedoEmpty(boolean* empty) = 0;
};
