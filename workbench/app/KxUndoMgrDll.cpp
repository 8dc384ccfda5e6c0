/*
 * Holds one COM reference to an in-process undo manager for the object's lifetime and turns its
 * HRESULT and out-parameter calls into plain return values.
 */
#include "workbench/app/KxUndoMgrDll.h"

#include "framework/core/KxException.h"

KxUndoMgrDll::KxUndoMgrDll() {
    Bind();
}

KxUndoMgrDll::~KxUndoMgrDll() {
    if (m_manager) m_manager->Release();
}

void KxUndoMgrDll::Bind() {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(kKxCOMUndoMgrProgId, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUndoManager,
                                reinterpret_cast<void**>(&m_manager)))) {
        m_manager = nullptr;
        // Thrown as a pointer, so the catcher must call Delete on it; thrown out of the
        // constructor, it also means the destructor never runs.
        throw new KxException(KxException::serverMissing);
    }
}

void KxUndoMgrDll::BeginGroup() {
    if (m_manager) m_manager->BeginGroup();
}

void KxUndoMgrDll::EndGroup() {
    if (m_manager) m_manager->EndGroup();
}

void KxUndoMgrDll::PushTask(ITask* task, LONG newAction) {
    // The manager gets the address of this call's own copy, valid only until PushTask returns.
    if (m_manager) m_manager->PushTask(task, &newAction);
}

ITask* KxUndoMgrDll::Undo() {
    ITask* task = nullptr;
    // After a failure, whatever the call left in task is dropped.
    if (m_manager && FAILED(m_manager->Undo(&task))) task = nullptr;
    return task;
}

ITask* KxUndoMgrDll::Redo() {
    ITask* task = nullptr;
    if (m_manager && FAILED(m_manager->Redo(&task))) task = nullptr;
    return task;
}

void KxUndoMgrDll::AddRedoTask(ITask* task) {
    if (m_manager) m_manager->AddRedoTask(task);
}

void KxUndoMgrDll::ClearUndo() {
    if (m_manager) m_manager->ClearUndo();
}

void KxUndoMgrDll::ClearRedo() {
    if (m_manager) m_manager->ClearRedo();
}

BOOL KxUndoMgrDll::IsUndoEmpty() const {
    // Preset to 1, so a call that fails without writing an answer reads as empty.
    boolean empty = 1;
    if (m_manager) m_manager->IsUndoEmpty(&empty);
    return empty ? TRUE : FALSE;
}

BOOL KxUndoMgrDll::IsRedoEmpty() const {
    boolean empty = 1;
    if (m_manager) m_manager->IsRedoEmpty(&empty);
    return empty ? TRUE : FALSE;
}
