// Stand-in for the outside undo manager "KxCOMUndoMgr": an in-process server keeping the undo and
// redo lists of the workbench's tasks. A new user action empties the redo list. Tasks handed over
// inside a group get, on the last one of each list, the number of the group's tasks on that list,
// so that whoever takes that task first knows how many follow; every other task counts 1.
#include "contracts/KxUndoInterfaces.h"
#include "platform/classfactory.h"
#include "platform/comregister.h"
#include "platform/moduleexports.h"
#include "platform/modulestate.h"
#include "platform/refcounted.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr CLSID CLSID_KxCOMUndoMgr = pf::MakeGuid("{8E5B3A61-2C47-4F1D-A9B2-6D0E4C7F3A18}");

// Counts managers, factory references and LockServer locks together; DllCanUnloadNow agrees to
// unloading only at 0.
std::atomic<long> g_locks{0};

using TaskList = std::vector<ITask*>;

// Tasks on a list belong to the manager: those not taken by Undo or Redo end here.
void DestroyAll(TaskList& tasks) {
    for (ITask* task : tasks)
        task->Destroy(1);
    tasks.clear();
}

class KxUndoManager final : public pf::SingleInterface<KxUndoManager, IUndoManager, IID_IUndoManager> {
public:
    KxUndoManager() { ++g_locks; }
    ~KxUndoManager() {
        DestroyAll(m_undo);
        DestroyAll(m_redo);
        // Lowered last, so that the library still counts as in use while the tasks' Destroy runs.
        --g_locks;
    }

    // The manager answers and goes in its module's state.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return SingleInterface::QueryInterface(iid, object);
    }
    static void Destroy(KxUndoManager* manager) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        delete manager;
    }

    // Groups nest: only the outermost BeginGroup starts fresh group lists and only its matching
    // EndGroup sizes the group, so inner pairs join the outer one.
    HRESULT BeginGroup() override {
        if (m_groupDepth++ == 0) {
            m_groupUndo.clear();
            m_groupRedo.clear();
        }
        return S_OK;
    }

    HRESULT EndGroup() override {
        // An EndGroup without a BeginGroup is ignored, which keeps the depth from going below 0.
        if (m_groupDepth == 0) return S_OK;
        if (--m_groupDepth == 0) {
            SizeGroup(m_undo, m_groupUndo);
            SizeGroup(m_redo, m_groupRedo);
        }
        return S_OK;
    }

    HRESULT PushTask(ITask* task, LONG* newAction) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (!task) return E_POINTER;
        return pf::Guarded([&] {
            // Only a value of exactly 1 empties the redo list. With null or another value it
            // stays, so a task can be put on the undo list without losing the tasks still to be
            // redone.
            if (newAction && *newAction == 1) DestroyAll(m_redo);
            Add(task, m_undo, m_groupUndo);
            return S_OK;
        });
    }

    HRESULT AddRedoTask(ITask* task) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (!task) return E_POINTER;
        return pf::Guarded([&] {
            Add(task, m_redo, m_groupRedo);
            return S_OK;
        });
    }

    HRESULT Undo(ITask** task) override { return Take(m_undo, task); }
    HRESULT Redo(ITask** task) override { return Take(m_redo, task); }

    HRESULT ClearUndo() override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        DestroyAll(m_undo);
        return S_OK;
    }
    HRESULT ClearRedo() override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        DestroyAll(m_redo);
        return S_OK;
    }

    HRESULT IsUndoEmpty(boolean* empty) override { return IsEmpty(m_undo, empty); }
    HRESULT IsRedoEmpty(boolean* empty) override { return IsEmpty(m_redo, empty); }

private:
    void Add(ITask* task, TaskList& list, TaskList& group) {
        // Room is made in both lists before anything changes: if memory runs out, reserve throws
        // while the task is on neither list, and the push_back calls below need no allocation.
        list.reserve(list.size() + 1);
        if (m_groupDepth > 0) group.reserve(group.size() + 1);
        // Replaces a size the task may still carry from an earlier group.
        task->SetGroupSize(1);
        list.push_back(task);
        if (m_groupDepth > 0) group.push_back(task);
    }

    // The group's tasks still on the list lie at its top, the last one handed over first.
    static void SizeGroup(const TaskList& list, const TaskList& group) {
        // Tasks A, B and C handed over in one group each start at 1, and at its end C gets 3. Had
        // the list been cleared after A, only B and C would be found and C would get 2.
        const auto still = std::count_if(group.begin(), group.end(), [&](ITask* task) {
            return std::find(list.begin(), list.end(), task) != list.end();
        });
        // If the last task handed over is no longer on top, no size is set. A count above 0 also
        // proves that neither list is empty before back is called.
        if (still > 0 && list.back() == group.back()) list.back()->SetGroupSize(static_cast<LONG>(still));
    }

    // The newest task leaves the list and the manager no longer destroys it: that passes to the
    // caller. An empty list is no error but gives S_OK with a null task, so callers must test the
    // pointer.
    static HRESULT Take(TaskList& list, ITask** task) {
        if (!task) return E_POINTER;
        *task = nullptr;
        if (list.empty()) return S_OK;
        *task = list.back();
        list.pop_back();
        return S_OK;
    }

    static HRESULT IsEmpty(const TaskList& list, boolean* empty) {
        if (!empty) return E_POINTER;
        *empty = list.empty() ? 1 : 0;
        return S_OK;
    }

    TaskList m_undo;
    TaskList m_redo;
    int m_groupDepth = 0;
    // The current group's tasks, used only to compare addresses; m_undo and m_redo own them.
    TaskList m_groupUndo;
    TaskList m_groupRedo;
};

class KxUndoManagerFactory final : public pf::ClassFactory<KxUndoManagerFactory> {
public:
    // The factory is a static object: its references only keep the library in use, and reaching 0
    // deletes nothing.
    ULONG AddRef() override { return static_cast<ULONG>(++g_locks); }
    ULONG Release() override { return static_cast<ULONG>(--g_locks); }

    HRESULT Make(IUnknown*, REFIID iid, void** object) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        KxUndoManager* manager = new (std::nothrow) KxUndoManager;
        if (!manager) return E_OUTOFMEMORY;
        return Answer(manager, iid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            ++g_locks;
        else
            --g_locks;
        return S_OK;
    }
};

KxUndoManagerFactory theFactory;

} // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_KxCOMUndoMgr) return CLASS_E_CLASSNOTAVAILABLE;
    return theFactory.QueryInterface(iid, object);
}

HRESULT DllCanUnloadNow() {
    return g_locks == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The address of an object inside this library leads to the library's own file, which is the
    // path to register.
    const std::string path = pf::ModulePathOf(&theFactory);
    if (path.empty()) return SELFREG_E_CLASS;
    return pf::RegisterInprocServer(CLSID_KxCOMUndoMgr, kKxCOMUndoMgrProgId, kKxCOMUndoMgrProgId,
                                    path.c_str());
}

HRESULT DllUnregisterServer() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return pf::UnregisterInprocServer(CLSID_KxCOMUndoMgr, kKxCOMUndoMgrProgId);
}
