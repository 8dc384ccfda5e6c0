#include "workbench/document/QuorDoc.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/core/KxException.h"
#include "platform/exceptions.h"
#include "workbench/app/KxUndoMgrDll.h"
#include "workbench/document/KxTask.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <filesystem>

namespace {

// The platform's string of an unnamed document's title, and its English text.
constexpr UINT IDS_UNTITLED = 61443;
constexpr char kUntitled[] = "Untitled";
constexpr char kOutOfMemory[] = "Out of memory.";
constexpr char kSaveQuestion[] = "Save changes to";
constexpr char kCaption[] = "Quor";

std::vector<QuorDoc*>& LiveDocuments() {
    static std::vector<QuorDoc*> documents;
    return documents;
}

bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ShowWarning(const std::string& text) {
    if (auto& hook = QuorDoc::Hooks().showWarning) return hook(text);
    if (HasWidgets()) QMessageBox::warning(KxGetMainWnd(), kCaption, QString::fromStdString(text));
}

QuorDocHooks::SaveAnswer AskSaveChanges(const std::string& name) {
    if (auto& hook = QuorDoc::Hooks().askSaveChanges) return hook(name);
    if (!HasWidgets()) return QuorDocHooks::answerCancel;
    const QString question = QString("%1 %2?").arg(kSaveQuestion, QString::fromStdString(name));
    switch (QMessageBox::question(KxGetMainWnd(), kCaption, question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return QuorDocHooks::answerYes;
    case QMessageBox::No:
        return QuorDocHooks::answerNo;
    default:
        return QuorDocHooks::answerCancel;
    }
}

// "name|pattern|name|pattern||" as Qt's "name (pattern)" entries.
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QString("%1 (%2)").arg(parts[i], parts[i + 1]);
    return filters;
}

bool ChooseSavePath(const std::string& filter, const std::string& proposed, const std::string& folder,
                    std::string& path) {
    if (auto& hook = QuorDoc::Hooks().chooseSavePath) return hook(filter, proposed, folder, path);
    if (!HasWidgets()) return false;
    QFileDialog dialog(KxGetMainWnd());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(NameFilters(filter));
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

template <class Hook, class... Args> void Call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

// A task taken back from the manager is the caller's: it goes whatever its run does.
class TakenTask {
public:
    explicit TakenTask(ITask* task) : m_task(task) {}
    ~TakenTask() { m_task->Destroy(1); }
    TakenTask(const TakenTask&) = delete;
    TakenTask& operator=(const TakenTask&) = delete;

private:
    ITask* m_task;
};

} // namespace

QuorDocHooks& QuorDoc::Hooks() {
    static QuorDocHooks hooks;
    return hooks;
}

QuorDoc* QuorDoc::FromComponents(void* components) {
    for (QuorDoc* document : LiveDocuments())
        if (&document->m_components == components) return document;
    return nullptr;
}

int QuorDoc::UnitsSetting() {
    return Hooks().units ? Hooks().units() : 0;
}

int QuorDoc::LanguageLetter() {
    return Hooks().languageLetter ? Hooks().languageLetter() : '0';
}

QuorDoc::QuorDoc() {
    QuorDocHooks& hooks = Hooks();
    Call(hooks.resetChildPlacement);
    try {
        m_undoManager = std::make_unique<KxUndoMgrDll>();
    } catch (KxException* e) {
        // Without the manager Undo and Redo stay disabled; the document works on.
        if (e->GetCode() == KxException::serverMissing) Call(hooks.disableUndo);
        e->Delete();
    } catch (const std::exception&) {
        // Any other failure to bind leaves the document without a manager as well.
    }
    Call(hooks.setCurrentDocument, this);
    LiveDocuments().push_back(this);
}

QuorDoc::~QuorDoc() {
    Call(Hooks().resetChildPlacement);
    m_undoManager.reset();
    std::erase(LiveDocuments(), this);
}

const char* QuorDoc::DefaultTitle() {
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
        ShowWarning(kOutOfMemory);
    } catch (KxException* e) {
        const bool outOfMemory = e->GetCode() == KxException::outOfMemory;
        e->Delete();
        if (outOfMemory) ShowWarning(kOutOfMemory);
    } catch (const std::exception& e) {
        // What the command routing reports: a bad index, a file that could not be written.
        ShowWarning(e.what());
    }
    return TRUE;
}

void QuorDoc::OnEditUndo() {
    RunUndoCommand(&QuorDoc::TakeUndoTask, [](ITask* task, void* components) { task->Undo(components); });
}

void QuorDoc::OnEditRedo() {
    RunUndoCommand(&QuorDoc::TakeRedoTask, [](ITask* task, void* components) { task->Redo(components); });
}

void QuorDoc::RunUndoCommand(void (QuorDoc::*take)(ITask*&), RunTask run) {
    ITask* task = nullptr;
    (this->*take)(task);
    if (task) {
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
    UpdateAllViews();
    RedrawCloseUpWindows();
}

void QuorDoc::RunTaken(ITask* task, RunTask run) {
    TakenTask taken(task);
    run(task, &m_components);
}

void QuorDoc::OnFileSave() {
    // A document without a path has nowhere to go but where the user says.
    if (m_title == DefaultTitle() || m_pathName.empty()) {
        OnFileSaveAs();
        return;
    }
    DoSave(m_pathName);
}

BOOL QuorDoc::OnFileSaveAs() {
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
    const std::string filter = filterName + "|*" + extension + "||";
    std::string proposed = m_title;
    if (proposed.find('.') == std::string::npos && !extension.empty()) proposed += extension;
    // The application keeps the current directory on its default folder.
    const std::string folder =
        app && !app->GetDefaultFolder().empty()
            ? std::filesystem::current_path().string()
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    std::string path;
    if (!ChooseSavePath(filter, proposed, folder, path)) return FALSE;
    // A save that failed is no reason to let the document go.
    return DoSave(path);
}

BOOL QuorDoc::DoSave(const std::string& path) {
    auto& write = Hooks().writeDocument;
    if (!write || !write(*this, path)) return FALSE;
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Platform overrides

BOOL QuorDoc::OnNewDocument() {
    Call(Hooks().closeAllTools);
    DeleteContents();
    SetModifiedFlag(FALSE);
    m_pathName.clear();
    m_title = DefaultTitle();
    Call(Hooks().resetMode);
    return TRUE;
}

void QuorDoc::DeleteContents() {
    Call(Hooks().destroyExtraViews, *this);
    if (m_undoManager) {
        ClearUndo();
        ClearRedo();
    }
    for (size_t i = m_components.size(); i-- > 0;) {
        if (i >= m_components.size()) continue;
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
    if (activeViewKind != 0 && activeViewKind != 1) return TRUE;
    const int views = Hooks().countWorkbenchViews ? Hooks().countWorkbenchViews(*this) : 0;
    if (views > 1) return TRUE;
    return SaveModified();
}

BOOL QuorDoc::SaveModified() {
    QuorDocHooks& hooks = Hooks();
    if (hooks.isDataTableBusy && hooks.isDataTableBusy()) return FALSE;
    const bool changes = IsModified() || (hooks.toolsModified && hooks.toolsModified());
    if (!changes) return TRUE;
    std::string name = m_pathName.substr(m_pathName.find_last_of("/\\") + 1);
    if (m_pathName.empty()) name = m_title.empty() ? DefaultTitle() : m_title;
    if (!m_saveDialogName) m_saveDialogName = name;
    switch (AskSaveChanges(*m_saveDialogName)) {
    case QuorDocHooks::answerYes:
        return OnFileSaveAs();
    case QuorDocHooks::answerCancel:
        return FALSE;
    default:
        return TRUE;
    }
}

void QuorDoc::OnCloseDocument() {
    DeleteContents();
    Call(Hooks().documentClosed, *this);
}

// Component list and selection

void QuorDoc::AddComponent(const KxCOMObject& component) {
    m_components.push_back(component);
    m_components.back().SetDocumentIndex(static_cast<int>(m_components.size()) - 1);
}

BOOL QuorDoc::InsertComponent(const KxCOMObject& component) {
    try {
        AddComponent(component);
        UpdateCalculator();
    } catch (const std::bad_alloc&) {
        ShowWarning(kOutOfMemory);
        return FALSE;
    } catch (KxException* e) {
        if (e->GetCode() != KxException::outOfMemory) throw;
        e->Delete();
        ShowWarning(kOutOfMemory);
        return FALSE;
    }
    UpdateAllViews();
    return TRUE;
}

void QuorDoc::RemoveTopLevelEntry(const KxCOMObject& component) {
    if (!component.GetUnknown()) return;
    const KxCOMObject removed = component;
    for (size_t i = m_components.size(); i-- > 0;)
        if (m_components[i] == removed) m_components.erase(m_components.begin() + static_cast<ptrdiff_t>(i));
    UpdateCalculator();
    RenumberComponents();
    SetSelectedComponent(KxCOMObject());
}

void QuorDoc::RenumberComponents() {
    for (size_t i = 0; i < m_components.size(); ++i)
        m_components[i].SetDocumentIndex(static_cast<int>(i));
}

void QuorDoc::UpdateCalculator() {
    Call(Hooks().setComponents, m_components);
}

BOOL QuorDoc::SetSelectedComponent(const KxCOMObject& component) {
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
    m_selection = selected;
    if (group) m_selection.SelectEx(1, 1);
    SetModifiedFlag(TRUE);
    UpdateAllViews();
    RedrawCloseUpWindows();
    return TRUE;
}

void QuorDoc::SelectByPath(KxUIntArray path) {
    if (path.empty() || path.front() >= m_components.size()) throw pf::InvalidArgException();
    KxCOMObject entry = m_components[path.front()];
    SetCurrentComponent(entry);
    path.erase(path.begin());
    entry.SelectPath(path);
}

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
    m_operationFlags &= ~kOpNodeHighlight;
    for (KxCOMObject& entry : m_components)
        entry.ClearHighlight();
    SetSelectedComponent(KxCOMObject());
}

void QuorDoc::MarkCatalogueEntry(const KxCOMObject& component, int available) {
    Call(Hooks().markCatalogueEntry, component.GetName(), available == 1 ? 1 : 0);
}

void QuorDoc::CloseComponentViews(const KxCOMObject& component) {
    Call(Hooks().closeComponentViews, *this, component);
}

void QuorDoc::UpdateAllViews() {
    Call(Hooks().updateAllViews, *this);
}

void QuorDoc::RedrawCloseUpWindows() {
    Call(Hooks().redrawCloseUpWindows);
}

// Undo

void QuorDoc::PushTask(ITask* task, int newAction) {
    if (!task) return;
    if (!m_undoManager) return task->Destroy(1);
    m_undoManager->PushTask(task, newAction);
}

void QuorDoc::AddRedoTask(ITask* task) {
    if (!task) return;
    if (!m_undoManager) return task->Destroy(1);
    m_undoManager->AddRedoTask(task);
}

void QuorDoc::TakeUndoTask(ITask*& task) {
    task = m_undoManager ? m_undoManager->Undo() : nullptr;
}

void QuorDoc::TakeRedoTask(ITask*& task) {
    task = m_undoManager ? m_undoManager->Redo() : nullptr;
}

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

BOOL QuorDoc::IsUndoEmpty() const {
    return m_undoManager ? m_undoManager->IsUndoEmpty() : TRUE;
}

BOOL QuorDoc::IsRedoEmpty() const {
    return m_undoManager ? m_undoManager->IsRedoEmpty() : TRUE;
}
