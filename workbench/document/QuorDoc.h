// The workbench document: the top-level components standing on the bench, the selection, the word
// that tells which user action is in progress, the component labels and the client of the undo
// manager. Every change of the bench goes through it, and after every change of the top-level list
// the calculator gets the whole list again. Runs on the user-interface thread only.
#pragma once

#include "framework/app/KxDocTemplate.h"
#include "framework/com/KxCOMObject.h"
#include "framework/core/KxUIntArray.h"
#include "workbench/QuorIds.h"
#include "workbench/document/KxLabelMgr.h"
#include "workbench/document/KxViewDocument.h"
#include "workbench/document/QuorDocSite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KxListDelete;
class KxUndoMgrDll;
class QMenu;
struct ITask;

// Operation flags: the user action in progress (the views' protocol names the other bits).
constexpr int kOpPlacing = 0x1;
constexpr int kOpDragging = 0x2;
constexpr int kOpLinkEndFollowing = 0x20;
constexpr int kOpNodeHighlight = 0x400;

class QuorDoc : public KxDocument, public KxViewDocument {
public:
    using ComponentList = std::vector<KxCOMObject>;

    // site: the program around the document; it outlives the document.
    explicit QuorDoc(QuorDocSite& site);
    ~QuorDoc() override;
    QuorDoc(const QuorDoc&) = delete;
    QuorDoc& operator=(const QuorDoc&) = delete;

    QuorDocSite& GetSite() const { return m_site; }
    // The live document whose component list is at that address (what a task is handed); null
    // when none.
    static QuorDoc* FromComponents(void* components);
    // The one check of what a document may create, from a file or an undo task: what the catalogue
    // holds (the site's answer).
    bool MayCreate(const std::string& progId) const;
    // A new component of the ProgID, initialised, when the document may create it, and only as an
    // in-process server: nothing else is loaded or started because a file says so. Empty when
    // refused or when creation fails.
    KxCOMObject CreateComponent(const std::string& progId);

    // Commands: TRUE when the id is one of the document's (it then ran).
    BOOL OnCmdMsg(UINT id);
    void OnEditUndo();
    void OnEditRedo();
    void OnFileSave();
    // TRUE when a file was chosen and written.
    BOOL OnFileSaveAs();
    void OnDeleteAllWires();

    // Platform overrides.
    BOOL OnNewDocument();
    void DeleteContents();
    // activeViewKind: the window kind of the closing frame's active view.
    BOOL CanCloseFrame(int activeViewKind);
    BOOL SaveModified() override;
    void OnCloseDocument() override;
    QMenu* GetDefaultMenu() const { return m_defaultMenu; }
    void SetDefaultMenu(QMenu* menu) { m_defaultMenu = menu; }

    // The template whose strings name the file type; the application's first one when not set.
    void SetDocTemplate(const KxDocTemplate* docTemplate) { m_docTemplate = docTemplate; }

    // The platform document's own state.
    BOOL IsModified() const { return m_modified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_modified = modified; }
    std::string GetPathName() const override { return m_pathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    // The title of a document that was never named.
    static const char* DefaultTitle();
    // Whether the document was saved to or opened from a file of its own.
    bool HasOwnFile() const;
    // The file the bench was last read from or written to, as the disk held it then (QuorDocFile): a
    // save over that file asks first once the disk holds something else at its name.
    struct DiskFile {
        // The bench's name, its folder resolved; then every name passed from it to the file, folders
        // resolved: the name itself, each link's target in turn, the file's own name last. Empty when
        // the name no longer led to the file read or written.
        std::string path;
        std::vector<std::string> chain;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const DiskFile&) const = default;
    };
    const std::optional<DiskFile>& GetDiskFile() const { return m_diskFile; }
    void SetDiskFile(std::optional<DiskFile> file) { m_diskFile = std::move(file); }
    // Writes the document to path and takes path as its name; where it may not be written, to where
    // the user chooses instead, when they want to.
    BOOL DoSave(const std::string& path);
    // The file dialog of Save As; true with path set when the user chose one.
    bool ChooseSavePath(std::string& path);

    // Component list and selection.
    ComponentList& GetComponents() { return m_components; }
    const ComponentList& GetComponents() const { return m_components; }
    void AddComponent(const KxCOMObject& component);
    // FALSE, after a warning with the message text, when memory ran out.
    BOOL InsertComponent(const KxCOMObject& component);
    void RemoveTopLevelEntry(const KxCOMObject& component);
    // Tells every entry its index.
    void RenumberComponents();
    // Hands the whole top-level list to the calculator.
    void UpdateCalculator();
    BOOL SetSelectedComponent(const KxCOMObject& component);
    void SetCurrentComponent(const KxCOMObject& component) { m_selection = component; }
    const KxCOMObject& GetSelection() const { return m_selection; }
    // An empty path or a first index outside the list: pf::InvalidArgException.
    void SelectByPath(KxUIntArray path);
    void ContainsComponentNamed(const std::string& name, int& found);
    void AssignLabel(KxCOMObject& component);
    KxLabelMgr& GetLabels() { return m_labels; }
    // Selects the component, marks a placement in progress and inserts it (what a view does when a
    // component starts following the mouse).
    BOOL BeginPlacing(const KxCOMObject& component);

    // Broadcasts to every top-level component.
    void SetUnits(int units);
    void SetLanguage(int letter);
    void SetACNetwork(int index);
    void SetGroupSelected(int group);
    void BeginNodeHighlight();
    void EndNodeHighlight();

    int GetOperationFlags() const { return m_operationFlags; }
    void SetOperationFlags(int flags) { m_operationFlags = flags; }

    void MarkCatalogueEntry(const KxCOMObject& component, int available);
    void CloseComponentViews(const KxCOMObject& component);
    // Every view of the document shows it again.
    void UpdateAllViews();

    // Deletion. mode 1 is silent (no undo record); indexPlusOne is the document index of the
    // top-level entry being deleted, plus one.
    int DeleteSelection();
    int DeleteTopLevelComponent(const KxCOMObject& component, int mode);
    int DeleteComponent(KxCOMObject& entry, int indexPlusOne, int mode);
    int DeleteComponents(KxListDelete& list, int indexPlusOne, int mode);
    BOOL IsDeletionBlocked(const KxListDelete& list);
    void PollLinkState(KxCOMObject& component);
    void ResetSharedValue(KxCOMObject& component);

    // BeginUndoGroup now, EndUndoGroup on every way out.
    class UndoGroup {
    public:
        explicit UndoGroup(QuorDoc& document) : m_document(document) { m_document.BeginUndoGroup(); }
        ~UndoGroup() { m_document.EndUndoGroup(); }
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;

    private:
        QuorDoc& m_document;
    };

    // Undo. Each does nothing without an undo manager; a task handed over is then destroyed.
    bool HasUndoManager() const { return m_undoManager != nullptr; }
    void PushTask(ITask* task, int newAction);
    void AddRedoTask(ITask* task);
    void TakeUndoTask(ITask*& task);
    void TakeRedoTask(ITask*& task);
    void BeginUndoGroup();
    void EndUndoGroup();
    void ClearUndo();
    void ClearRedo();
    BOOL IsUndoEmpty() const;
    BOOL IsRedoEmpty() const;

    // The last file header read and the file version (1.5 except during a load).
    std::array<char, 84>& GetHeader() { return m_header; }
    float GetVersion() const { return m_version; }
    void SetVersion(float version) { m_version = version; }

private:
    using RunTask = void (*)(ITask* task, void* components);
    void RunUndoCommand(void (QuorDoc::*take)(ITask*&), RunTask run);
    void RunTaken(ITask* task, RunTask run);
    void DeleteOne(KxCOMObject& component, int indexPlusOne, int mode);
    // Removes the top-level entry identical to the component, looked for at the hinted index
    // first; the index it had, -1 when it was none.
    int RemoveTopLevel(const KxCOMObject& component, int hint);
    void ClearSelection() { SetSelectedComponent(KxCOMObject()); }

    QuorDocSite& m_site;
    ComponentList m_components;
    int m_operationFlags = 0;
    QMenu* m_defaultMenu = nullptr;
    std::unique_ptr<KxUndoMgrDll> m_undoManager;
    KxCOMObject m_selection;
    KxLabelMgr m_labels;
    std::array<char, 84> m_header{};
    float m_version = 1.5f;

    const KxDocTemplate* m_docTemplate = nullptr;
    BOOL m_modified = FALSE;
    std::string m_pathName;
    std::string m_title;
    std::optional<DiskFile> m_diskFile;
};
