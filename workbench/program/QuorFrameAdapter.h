// The workbench main frame as start-up and the settings use it, wired into the program: the frame's
// links to the application, its workbench views (QuorView) and close-up windows (QuorViewDlg); the
// site of every document (the calculator, the settings, the catalogue, the frame's views and
// close-up windows, the user's answers) and the site of every 3-D window (the frame's modes, cursors
// and windows, the settings and the catalogue). Documents and windows get the site when they are
// made, and none outlives the frame.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/document/QuorDocSite.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/tools/KxToolsMgr.h"
#include "workbench/views/QuorViewSite.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KxChildFrame;
class QuorDoc;
class KxCatalogue;
class QuorDocuments;
class QuorView;

class QuorFrameAdapter : public QuorMainFrameSeam,
                         public KxMainFrame::Links,
                         public QuorDocSite,
                         public QuorViewSite {
public:
    QuorFrameAdapter(QuorApp& app, QuorDocuments& documents);
    // The documents still open go first, without a question, then the frame.
    ~QuorFrameAdapter() override;
    QuorFrameAdapter(const QuorFrameAdapter&) = delete;
    QuorFrameAdapter& operator=(const QuorFrameAdapter&) = delete;

    KxMainFrame& GetFrame() const { return *m_frame; }

    // What a bench's file holds beyond its document: the instruments' states, as the tool sections
    // read them, and the close-up windows.
    using LoadedTools = std::vector<std::pair<KxToolsMgr*, std::vector<KxLoadedTool>>>;
    struct ToolStates {
        LoadedTools tools;
        std::optional<std::vector<char>> acquisition;
        std::string path;
        std::string tempFolder;
    };
    struct FileSections {
        std::optional<ToolStates> tools;
        KxMainFrame::CloseUpWindows closeUps;
    };
    // While a document is read or checked, what its file holds beyond the document goes into these
    // sections, away from the tools and the frame until it is adopted; the close-up windows it holds
    // look for their components on that document. Nulls end that.
    void ReadSectionsInto(FileSections* sections, QuorDoc* document) {
        m_readInto = sections;
        m_reading = document;
    }
    // The sections join the program: the frame takes the windows, the tools the states.
    void ApplySections(FileSections& sections);
    // The document is the program's bench: the application's current one, the one the calculator
    // runs, its window the active one.
    void MakeBench(QuorDoc& document);

    BOOL LoadFrame(UINT resourceId) override;
    QWidget* GetWindow() override { return m_frame.get(); }
    pf::ReceiverId GetReceiver() override { return m_frame->GetReceiver(); }
    QMenu* GetMenu() override;
    QWidget* GetStandardToolBar() override;
    KxDocument* GetActiveDocument() override { return m_frame->GetActiveDoc(); }
    void LayoutColorBar() override { m_frame->LayoutColorBar(); }
    void MigrateToolBarIds() override { m_frame->MigrateToolBarIds(); }
    void LoadToolBarState(const char* section) override { m_frame->LoadToolBarState(section); }
    void SaveToolBarState(const char* section) override { m_frame->SaveToolBarState(section); }
    void EnableAllToolTips(BOOL enable) override { m_frame->EnableAllToolTips(enable); }
    void UpdateStatusPanes() override { m_frame->UpdateStatusPanes(); }
    void ChangeLanguage(char letter) override;
    void DragAcceptFiles(BOOL accept) override { m_frame->DragAcceptFiles(accept); }
    bool IsMouseOperationInProgress() override;

    // KxMainFrame::Links (and the documents' units)
    int GetMainsIndex() override;
    int GetUnits() override;
    void FileNew() override;
    void SaveUserConfig() override;
    QWidget* GetEquipmentBar() override;
    void ShowStopwatchHelp(DWORD_PTR context, LPARAM spot) override;
    KxFrameView* CreateView(KxFrameDocument* document) override;
    std::unique_ptr<KxCloseUpWindow> CreateCloseUpWindow(int framed) override;
    std::string GetCatalogueProgId(UINT commandId) override;

    // QuorDocSite
    bool IsCatalogued(const std::string& progId) override;
    void SetComponents(const std::vector<KxCOMObject>& components) override;
    void PauseCalculator() override;
    void ResumeCalculator() override;
    int GetLanguageLetter() override;
    int GetACNetwork() override;
    void DisableUndo() override;
    void DocumentCreated(QuorDoc& document) override;
    void DocumentDestroyed(QuorDoc& document) override;
    void MarkCatalogueEntry(const std::string& progId, int available) override;
    void UpdateAllViews(QuorDoc& document) override;
    void RedrawCloseUpWindows() override;
    void ShowStatusText(const std::string& text) override { m_frame->ShowStatusText(text); }
    void CloseComponentViews(QuorDoc& document, const KxCOMObject& component) override;
    void DestroyExtraViews(QuorDoc& document) override;
    void ResetMode() override;
    int CountWorkbenchViews(QuorDoc& document) override;
    void DocumentClosed(QuorDoc& document) override;
    void SaveEnded(QuorDoc& document, bool saved) override;
    void CloseAllTools() override;
    bool IsDataTableBusy() override;
    bool ToolsModified() override;
    // The tools managers' sections. A document's tool sections are all read and checked before any
    // of them applies, with its last section (the acquisition state), so that a damaged one refuses
    // the document without having touched a file or an instrument.
    BOOL SerializeSection(FileSection section, pf::File& file, int loading,
                          const std::string& tempFolder) override;
    int GetViewCount(QuorDoc& document) override;
    void StoreView(QuorDoc& document, int index, pf::Archive& archive) override;
    bool LoadFirstView(QuorDoc& document, pf::Archive& archive) override;
    bool LoadNextView(QuorDoc& document, pf::Archive& archive) override;
    void RestoreWindowComponents(QuorDoc& document) override;
    void SerializeCloseUpWindows(pf::Archive& archive) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    SaveAnswer AskSaveChanges(const std::string& name) override;
    // The question as the program's other replace questions ask it: a warning, No the default.
    SaveAnswer AskReplaceChanged(const std::string& path) override;
    SaveAnswer AskSaveElsewhere(const std::string& question) override;
    bool ChooseSavePath(const std::string& filter, const std::string& proposed, const std::string& folder,
                        std::string& path) override;
    std::string GetDefaultFolder() override;

    // QuorViewSite
    int GetMode() override;
    void SetMode(int mode) override;
    void SetChosenMode(int mode) override;
    void SwitchMode(int mode) override;
    void RestoreMode() override;
    void ResetToolBarState() override;
    void RefreshToolsToolBars() override;
    void SetCursor(QWidget* window, int id) override;
    void SetMouseOperationActive(BOOL active) override;
    void FrameCommand(UINT id) override;
    void ShowGraphicDetails() override;
    void OpenViewWindow(const KxCloseUpRequest& request) override;
    void ShowCloseUpWindow(const KxCloseUpRequest& request) override;
    KxFrameView* GetDynamicCloseUpView() override;
    void SetDynamicCloseUpView(KxFrameView* view) override;
    QuorDoc* GetActiveWorkbenchDoc() override;
    int GetActiveViewKind() override;
    int GetGraphicSetting(const char* name, int programDefault) override;
    bool GetToolTips() override;
    bool IsUndoEnabled() override;
    KxGuiComponent* GetCatalogueEntry(UINT commandId) override;
    void RepaintEquipmentTree() override;

private:
    void ApplyToolStates(const ToolStates& states);

    void LayOutAtFullSize();
    // The document's child frames and views, in the order they were made.
    std::vector<KxChildFrame*> FramesOf(const QuorDoc& document) const;
    std::vector<KxFrameView*> ViewsOf(const QuorDoc& document) const;
    std::vector<QuorView*> WorkbenchViewsOf(const QuorDoc& document) const;
    // The application's catalogue, asked each time rather than kept, since whoever made the
    // application may have put another in its place; null when it is not the program's (a test's). It
    // owns the equipment bar the frame lays out.
    KxCatalogue* Catalogue() const;

    QuorApp& m_app;
    LoadedTools m_pendingTools;
    FileSections* m_readInto = nullptr;
    QuorDoc* m_reading = nullptr;
    // While a document is written: the instruments' states its tool sections could not keep, told
    // once the file is in place.
    std::string m_unkeptStates;
    QuorDocuments& m_documents;
    std::unique_ptr<KxMainFrame> m_frame;
};
