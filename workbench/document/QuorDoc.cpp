/*
 * Keeps the component list, selection, file name and undo record of one bench, and carries out the
 * menu commands that work on them. OnCmdMsg dispatches a command and turns its exceptions into
 * warnings. Undo and redo share RunUndoCommand, which takes tasks from the undo manager and runs
 * them on the address of the component list; FromComponents leads from that address back to the
 * document. Saving ends in DoSave, which alone takes over the new name and clears the modified
 * flag after a successful write. The site is the way out to views, dialogs and the calculator, and
 * must outlive the document.
 */
#include "workbench/document/QuorDoc.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/core/KxException.h"
#include "platform/com.h"
#include "platform/exceptions.h"
#include "workbench/app/KxUndoMgrDll.h"
#include "workbench/document/KxTask.h"
#include "workbench/document/QuorDocFile.h"

#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

namespace {

// The platform's string of an unnamed document's title, and its English text.
constexpr UINT IDS_UNTITLED = 61443;
constexpr char kUntitled[] = "Untitled";
constexpr char kOutOfMemory[] = "Out of memory.";

// The constructor adds to this list, the destructor removes from it and FromComponents searches
// it. Being static inside a function, it exists from the first call on, whichever document comes
// first.
std::vector<QuorDoc*>& LiveDocuments() {
    static std::vector<QuorDoc*> documents;
    return documents;
}

// A task taken back from the manager is the caller's: it goes whatever its run does.
class TakenTask {
public:
    explicit TakenTask(ITask* task) : m_task(task) {}
    // Runs also when Undo or Redo throws, so a taken task is not leaked. There is no null check:
    // the caller must pass a real task.
    ~TakenTask() { m_task->Destroy(1); }
    TakenTask(const TakenTask&) = delete;
    TakenTask& operator=(const TakenTask&) = delete;

private:
    ITask* m_task;
};

} // namespace

// An exception that left a destructor during unwinding would end the program, so a failed resume
// is swallowed here. KxException arrives as a pointer and has to be deleted by whoever catches it.
QuorCalculatorPause::~QuorCalculatorPause() {
    try {
        m_site.ResumeCalculator();
    } catch (KxException* e) {
        e->Delete();
    } catch (...) {
    }
}

// The pointer is only compared, never followed, so an address that belongs to no live document
// simply gives null. The address of the vector object stays the same while its entries come and
// go.
QuorDoc* QuorDoc::FromComponents(void* components) {
    for (QuorDoc* document : LiveDocuments())
        if (&document->m_components == components) return document;
    return nullptr;
}

bool QuorDoc::MayCreate(const std::string& progId) const {
    return m_site.IsCatalogued(progId);
}

KxCOMObject QuorDoc::CreateComponent(const std::string& progId) {
    KxCOMObject component;
    CLSID clsid{};
    // MayCreate is asked first: a refused ProgID gets as far as neither the class lookup nor the
    // creation.
    if (!MayCreate(progId) || CLSIDFromProgID(progId.c_str(), &clsid) != S_OK) return component;
    IUnknown* created = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&created))) ||
        !created)
        return component;
    component.Attach(created, 0);
    // CoCreateInstance returned a reference that belongs to this function; it is given up here,
    // once the component has been attached.
    created->Release();
    component.Initialize();
    return component;
}

QuorDoc::QuorDoc(QuorDocSite& site) : m_site(site) {
    try {
        m_undoManager = std::make_unique<KxUndoMgrDll>();
    } catch (KxException* e) {
        // Without the manager Undo and Redo stay disabled; the document works on.
        if (e->GetCode() == KxException::serverMissing) m_site.DisableUndo();
        e->Delete();
    } catch (const std::exception&) {
        // Any other failure to bind leaves the document without a manager as well.
    }
    m_site.DocumentCreated(*this);
    // Registered as the last step: if anything before it throws, the destructor does not run, and
    // an entry made earlier would stay in the list as a dangling pointer.
    LiveDocuments().push_back(this);
}

QuorDoc::~QuorDoc() {
    m_site.DocumentDestroyed(*this);
    m_undoManager.reset();
    // After this FromComponents no longer finds the document. The manager is released first, while
    // the document can still be found.
    std::erase(LiveDocuments(), this);
}

const char* QuorDoc::DefaultTitle() {
    // Worked out once and kept for the rest of the program, so the returned pointer stays valid. A
    // missing or empty resource string gives the English text.
    static const std::string title = [] {
        std::string text;
        return KxLoadString(IDS_UNTITLED, text) && !text.empty() ? text : std::string(kUntitled);
    }();
    return title.c_str();
}

void QuorDoc::SetPathName(const std::string& path) {
    m_pathName = path;
    m_title = std::filesystem::path(path).filename().string();
}

// Commands

BOOL QuorDoc::OnCmdMsg(UINT id) {
    // TRUE means that the id was recognised, not that the command succeeded: a command that fails
    // still returns TRUE after its handler. A KxException other than out of memory ends the
    // command without a message.
    try {
        switch (id) {
        case ID_EDIT_UNDO:
            OnEditUndo();
            return TRUE;
        case ID_EDIT_REDO:
            OnEditRedo();
            return TRUE;
        case ID_FILE_SAVE:
            OnFileSave();
            return TRUE;
        case ID_FILE_SAVE_AS:
            OnFileSaveAs();
            return TRUE;
        case ID_DELETE_ALL_WIRES:
            OnDeleteAllWires();
            return TRUE;
        default:
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        m_site.ShowWarning(kOutOfMemory);
    } catch (KxException* e) {
        const bool outOfMemory = e->GetCode() == KxException::outOfMemory;
        e->Delete();
        if (outOfMemory) m_site.ShowWarning(kOutOfMemory);
    } catch (const std::exception& e) {
        // What the command routing reports: a bad index, a file that could not be written.
        m_site.ShowWarning(e.what());
    }
    return TRUE;
}

void QuorDoc::OnEditUndo() {
    RunUndoCommand(&QuorDoc::TakeUndoTask, [](ITask* task, void* components) { task->Undo(components); });
}

void QuorDoc::OnEditRedo() {
    RunUndoCommand(&QuorDoc::TakeRedoTask, [](ITask* task, void* components) { task->Redo(components); });
}

// The take method chooses the list and run the direction, so undo and redo follow the same steps.
// With a group size of 3 the first task runs, then the loop takes two more; a size of 1 or less
// runs the first alone.
void QuorDoc::RunUndoCommand(void (QuorDoc::*take)(ITask*&), RunTask run) {
    ITask* task = nullptr;
    (this->*take)(task);
    if (task) {
        SetModifiedFlag(TRUE);
        // The selection is dropped before the tasks run, since they may remove or re-create the
        // very component that is selected.
        SetSelectedComponent(KxCOMObject());
        // The inverses built inside one group make one group on the other list.
        UndoGroup group(*this);
        LONG count = 1;
        task->GetGroupSize(&count);
        RunTaken(task, run);
        // The rest of the group follows on the same list; an exhausted list ends it early.
        for (LONG i = 1; i < count; ++i) {
            ITask* next = nullptr;
            (this->*take)(next);
            if (!next) break;
            RunTaken(next, run);
        }
    }
    // Reached also when there was nothing to take. The undo group is already closed here, because
    // its scope ended with the block above.
    UpdateAllViews();
    m_site.RedrawCloseUpWindows();
}

void QuorDoc::RunTaken(ITask* task, RunTask run) {
    TakenTask taken(task);
    // This address is what FromComponents recognises, so a task must be given the document's own
    // list and not a copy.
    run(task, &m_components);
}

bool QuorDoc::HasOwnFile() const {
    // The comparison is by characters, not by pointer. A path alone is not enough: the title must
    // differ from the default one as well.
    return m_title != DefaultTitle() && !m_pathName.empty();
}

void QuorDoc::OnFileSave() {
    // A document without a path has nowhere to go but where the user says.
    if (!HasOwnFile()) {
        OnFileSaveAs();
        return;
    }
    DoSave(m_pathName);
}

BOOL QuorDoc::OnFileSaveAs() {
    std::string path;
    // A save that failed is no reason to let the document go.
    return ChooseSavePath(path) && DoSave(path) ? TRUE : FALSE;
}

bool QuorDoc::ChooseSavePath(std::string& path) {
    const KxDocTemplate* docTemplate = m_docTemplate;
    KxApp* app = AfxGetApp();
    if (!docTemplate && app && !app->GetDocTemplates().empty())
        docTemplate = app->GetDocTemplates().front().get();
    std::string filterName;
    std::string extension;
    if (docTemplate) {
        docTemplate->GetDocString(filterName, KxDocTemplate::filterName);
        docTemplate->GetDocString(extension, KxDocTemplate::filterExt);
    }
    // A filter name "Bench" with the extension ".abc" gives "Bench|*.abc||". Without a template
    // both strings are empty and the result is "|*||".
    const std::string filter = filterName + "|*" + extension + "||";
    std::string proposed = m_title;
    // A dot anywhere in the title counts as an extension: "Untitled" becomes "Untitled.abc", while
    // "amp.v2" stays as it is.
    if (proposed.find('.') == std::string::npos && !extension.empty()) proposed += extension;
    // A bench with a file of its own starts beside that file, while its folder is there. Another
    // starts in the default folder, on which the application keeps the current directory.
    const std::filesystem::path own = std::filesystem::path(m_pathName).parent_path();
    // With an error code is_directory answers false for a folder that can't be examined, instead
    // of throwing, and the next choice applies.
    std::error_code error;
    const std::string folder =
        HasOwnFile() && std::filesystem::is_directory(own, error) ? own.string()
        : app && !app->GetDefaultFolder().empty()
            ? std::filesystem::current_path().string()
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return m_site.ChooseSavePath(filter, proposed, folder, path);
}

// A file that may not be written where it is is saved elsewhere when the user says so, as often as
// the place chosen may not be written either.
BOOL QuorDoc::DoSave(const std::string& path) {
    // A copy, because ChooseSavePath writes the next choice into it and because path may refer to
    // m_pathName itself, which SetPathName changes. If "a" can't be written and the user picks
    // "b", the second round saves to "b" and the document is then named "b".
    std::string target = path;
    for (;;) {
        QuorDocFile file(*this);
        const bool saved = file.Save(target);
        if (saved) {
            SetPathName(target);
            SetModifiedFlag(FALSE);
        }
        // The site hears of each attempt, failed ones too. On success the new name and the cleared
        // flag are already in place.
        m_site.SaveEnded(*this, saved);
        if (saved) return TRUE;
        if (!file.WantsSaveAs() || !ChooseSavePath(target)) return FALSE;
    }
}

// Platform overrides

BOOL QuorDoc::OnNewDocument() {
    m_site.CloseAllTools();
    DeleteContents();
    // Cleared after the contents are gone, so nothing the deletion does to the flag can leave the
    // new bench marked as modified.
    SetModifiedFlag(FALSE);
    m_pathName.clear();
    m_diskFile.reset();
    m_title = DefaultTitle();
    m_site.ResetMode();
    return TRUE;
}

void QuorDoc::DeleteContents() {
    m_site.DestroyExtraViews(*this);
    if (m_undoManager) {
        ClearUndo();
        ClearRedo();
    }
    // One deletion may take several entries with it, hence the second check of the index. With
    // five entries, if deleting entry 4 leaves only two, then 3 and 2 are skipped and the loop
    // goes on at 1.
    for (size_t i = m_components.size(); i-- > 0;) {
        if (i >= m_components.size()) continue;
        // A copy, not a reference: the entry in the list may be erased while the deletion still
        // works on the component.
        KxCOMObject entry = m_components[i];
        entry.Select(2);
        DeleteTopLevelComponent(entry, 1);
    }
    // A component that refused to go (a busy module, one that never said "DELETE_ME") must not stay
    // on a bench that is being emptied.
    if (m_components.empty()) return;
    m_components.clear();
    m_selection.Release();
    UpdateCalculator();
}

BOOL QuorDoc::CanCloseFrame(int activeViewKind) {
    // The question about saving comes only for view kinds 0 and 1, and only when no further
    // workbench view of the document would remain.
    if (activeViewKind != 0 && activeViewKind != 1) return TRUE;
    if (m_site.CountWorkbenchViews(*this) > 1) return TRUE;
    return SaveModified();
}

BOOL QuorDoc::SaveModified() {
    // TRUE lets the caller go on closing. A busy data table refuses that outright, even when
    // nothing was changed.
    if (m_site.IsDataTableBusy()) return FALSE;
    const bool changes = IsModified() || m_site.ToolsModified();
    if (!changes) return TRUE;
    // The bench's file as it is now, which Yes saves, as File > Save does.
    std::string name = m_pathName.substr(m_pathName.find_last_of("/\\") + 1);
    // The name so far is what follows the last separator; a path without one is kept whole, since
    // npos + 1 wraps to 0.
    if (m_pathName.empty()) name = m_title.empty() ? DefaultTitle() : m_title;
    switch (m_site.AskSaveChanges(name)) {
    // A save that fails or is cancelled returns FALSE, so the changes are not lost by closing
    // after all.
    case QuorDocSite::answerYes:
        return HasOwnFile() ? DoSave(m_pathName) : OnFileSaveAs();
    case QuorDocSite::answerCancel:
        return FALSE;
    default:
        return TRUE;
    }
}

void QuorDoc::OnCloseDocument() {
    DeleteContents();
    m_site.DocumentClosed(*this);
}

// Component list and selection

void QuorDoc::AddComponent(const KxCOMObject& component) {
    m_components.push_back(component);
    // The index is the position just filled: the third component gets 2.
    m_components.back().SetDocumentIndex(static_cast<int>(m_components.size()) - 1);
}

BOOL QuorDoc::InsertComponent(const KxCOMObject& component) {
    try {
        AddComponent(component);
        UpdateCalculator();
    } catch (const std::bad_alloc&) {
        m_site.ShowWarning(kOutOfMemory);
        return FALSE;
    } catch (KxException* e) {
        // Rethrown without Delete, because the same pointer travels on and the next handler has to
        // delete it.
        if (e->GetCode() != KxException::outOfMemory) throw;
        e->Delete();
        m_site.ShowWarning(kOutOfMemory);
        return FALSE;
    }
    UpdateAllViews();
    return TRUE;
}

void QuorDoc::RemoveTopLevelEntry(const KxCOMObject& component) {
    if (!component.GetUnknown()) return;
    // The argument may be a reference to an entry of this very list or to the selection, and both
    // change below. The copy keeps the component comparable until the end.
    const KxCOMObject removed = component;
    // Going backwards, an erase moves only entries already visited, so duplicates of the component
    // are removed too.
    for (size_t i = m_components.size(); i-- > 0;)
        if (m_components[i] == removed) m_components.erase(m_components.begin() + static_cast<ptrdiff_t>(i));
    UpdateCalculator();
    RenumberComponents();
    SetSelectedComponent(KxCOMObject());
}

// Needed after a removal: when entry 1 of four goes, the former entries 2 and 3 become 1 and 2 and
// must be told so.
void QuorDoc::RenumberComponents() {
    for (size_t i = 0; i < m_components.size(); ++i)
        m_components[i].SetDocumentIndex(static_cast<int>(i));
}

void QuorDoc::UpdateCalculator() {
    m_site.SetComponents(m_components);
}

BOOL QuorDoc::SetSelectedComponent(const KxCOMObject& component) {
    // Copied first, as the caller may pass m_selection itself. With a new component only the old
    // selection is told to change; with an empty one each top-level entry is reset, provided
    // something was selected before.
    const KxCOMObject selected = component;
    const int group = selected.GetUnknown() ? 1 : 0;
    if (m_selection.GetUnknown()) {
        if (group) {
            m_selection.SelectEx(0, group);
        } else {
            for (KxCOMObject& entry : m_components)
                entry.SelectEx(2, 0);
        }
    }
    // A selection is no part of the bench, which it leaves unchanged.
    m_selection = selected;
    if (group) m_selection.SelectEx(1, 1);
    UpdateAllViews();
    m_site.RedrawCloseUpWindows();
    return TRUE;
}

// The path is taken by value because its first element is cut off. For {2, 0, 1} entry 2 becomes
// the current component and is handed {0, 1} to follow. The check comes first, so a bad path
// leaves the selection as it was.
void QuorDoc::SelectByPath(KxUIntArray path) {
    if (path.empty() || path.front() >= m_components.size()) throw pf::InvalidArgException();
    KxCOMObject entry = m_components[path.front()];
    SetCurrentComponent(entry);
    path.erase(path.begin());
    entry.SelectPath(path);
}

// found is only ever set, never cleared, so the caller must start it at 0. A top-level name is
// compared before the search goes inside that component.
void QuorDoc::ContainsComponentNamed(const std::string& name, int& found) {
    for (KxCOMObject& entry : m_components) {
        if (entry.GetName() == name) {
            found = 1;
            return;
        }
        entry.ContainsComponent(name, found);
        if (found) return;
    }
}

void QuorDoc::AssignLabel(KxCOMObject& component) {
    std::string label;
    m_labels.GetNextLabel(label, component);
    component.SetName(label);
}

BOOL QuorDoc::BeginPlacing(const KxCOMObject& component) {
    SetSelectedComponent(component);
    // Set before the insertion, so the view update at the end of InsertComponent already sees a
    // placement in progress. The other flags stay as they are.
    m_operationFlags |= kOpPlacing;
    return InsertComponent(component);
}

// Broadcasts

void QuorDoc::SetUnits(int units) {
    for (KxCOMObject& entry : m_components)
        entry.SetUnits(units);
}

void QuorDoc::SetLanguage(int letter) {
    for (KxCOMObject& entry : m_components)
        entry.SetLanguage(letter);
}

void QuorDoc::SetACNetwork(int index) {
    for (KxCOMObject& entry : m_components)
        entry.SetACNetwork(index);
}

void QuorDoc::SetGroupSelected(int group) {
    for (KxCOMObject& entry : m_components)
        entry.SetGroupSelected(group);
}

void QuorDoc::BeginNodeHighlight() {
    m_operationFlags |= kOpNodeHighlight;
    for (KxCOMObject& entry : m_components)
        entry.HighlightNode(kxHighlightAllNodes);
    SetSelectedComponent(KxCOMObject());
}

void QuorDoc::EndNodeHighlight() {
    // Takes away this one bit only: 0x401 becomes 0x1. It happens before the selection is cleared,
    // which updates the views.
    m_operationFlags &= ~kOpNodeHighlight;
    for (KxCOMObject& entry : m_components)
        entry.ClearHighlight();
    SetSelectedComponent(KxCOMObject());
}

void QuorDoc::MarkCatalogueEntry(const KxCOMObject& component, int available) {
    // Only exactly 1 counts as available; any other value is passed on as 0.
    m_site.MarkCatalogueEntry(component.GetName(), available == 1 ? 1 : 0);
}

void QuorDoc::CloseComponentViews(const KxCOMObject& component) {
    m_site.CloseComponentViews(*this, component);
}

void QuorDoc::UpdateAllViews() {
    m_site.UpdateAllViews(*this);
}

// Undo

// What records an undo task changed the bench, also when no manager keeps the record.
void QuorDoc::PushTask(ITask* task, int newAction) {
    // Ownership passes to this method with the call: the task goes either to the manager or to
    // Destroy, and the caller must not use it afterwards.
    if (!task) return;
    SetModifiedFlag(TRUE);
    if (!m_undoManager) return task->Destroy(1);
    m_undoManager->PushTask(task, newAction);
}

// Unlike PushTask this leaves the modified flag alone; RunUndoCommand has set it before a task
// runs.
void QuorDoc::AddRedoTask(ITask* task) {
    if (!task) return;
    if (!m_undoManager) return task->Destroy(1);
    m_undoManager->AddRedoTask(task);
}

// Null stands for an empty list as well as for a missing manager. A task returned here belongs to
// the caller, who must destroy it.
void QuorDoc::TakeUndoTask(ITask*& task) {
    task = m_undoManager ? m_undoManager->Undo() : nullptr;
}

void QuorDoc::TakeRedoTask(ITask*& task) {
    task = m_undoManager ? m_undoManager->Redo() : nullptr;
}

// Each call needs its EndUndoGroup; the UndoGroup class pairs them even when an exception passes.
void QuorDoc::BeginUndoGroup() {
    if (m_undoManager) m_undoManager->BeginGroup();
}

void QuorDoc::EndUndoGroup() {
    if (m_undoManager) m_undoManager->EndGroup();
}

void QuorDoc::ClearUndo() {
    if (m_undoManager) m_undoManager->ClearUndo();
}

void QuorDoc::ClearRedo() {
    if (m_undoManager) m_undoManager->ClearRedo();
}

// Without a manager both lists count as empty, so callers need no separate check.
BOOL QuorDoc::IsUndoEmpty() const {
    return m_undoManager ? m_undoManager->IsUndoEmpty() : TRUE;
}

BOOL QuorDoc::IsRedoEmpty() const {
    return m_undoManager ? m_undoManager->IsRedoEmpty() : TRUE;
}
