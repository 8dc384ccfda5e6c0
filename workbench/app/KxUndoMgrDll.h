// The document's client of the outside undo manager: binds it by ProgID and forwards each call.
// Every forwarder does nothing when the manager is missing; the managers' answers are not checked.
#pragma once

#include "contracts/KxUndoInterfaces.h"

class KxUndoMgrDll {
public:
    // KxException 8 when the manager's class is not registered or cannot be created.
    KxUndoMgrDll();
    ~KxUndoMgrDll();
    KxUndoMgrDll(const KxUndoMgrDll&) = delete;
    KxUndoMgrDll& operator=(const KxUndoMgrDll&) = delete;

    void BeginGroup();
    void EndGroup();
    void PushTask(ITask* task, LONG newAction);
    // Null when the list is empty or the manager is missing.
    ITask* Undo();
    ITask* Redo();
    void AddRedoTask(ITask* task);
    void ClearUndo();
    void ClearRedo();
    // TRUE also when the manager is missing: there is nothing to undo.
    BOOL IsUndoEmpty() const;
    BOOL IsRedoEmpty() const;

private:
    void Bind();

    IUndoManager* m_manager = nullptr;
};
