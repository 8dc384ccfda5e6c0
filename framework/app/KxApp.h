// The application base of every deliverable: each equipment module's application object, the main
// program's and the stopwatch's. A module's application object is constructed when the module is
// loaded; InitInstance runs right after the module's own set-up and ExitInstance just before it is
// unloaded. It brings COM initialisation, the language object, the options key, help by language,
// the owner-drawn application menu, the File Open command and the command line.
#pragma once

#include "framework/app/KxCmdLineInfo.h"
#include "framework/app/KxCustomMenu.h"
#include "framework/app/KxDocTemplate.h"
#include "framework/app/KxLanguage.h"
#include "framework/app/KxWindow.h"
#include "platform/types.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QMenu;

constexpr UINT ID_FILE_OPEN = 57601;

class KxApp {
public:
    // moduleName: the deliverable's module name ("KxH414"; "Quor" in the main program), which names
    // its options key, language packs and registry settings. helpFiles: its help-file names,
    // separated by ';' or ',' ("Hydraulics").
    KxApp(std::string moduleName, std::string helpFiles);
    // A deliverable that names neither is known by its file title and has no help of its own.
    KxApp();
    KxApp(const KxApp&) = delete;
    KxApp& operator=(const KxApp&) = delete;
    virtual ~KxApp();

    // FALSE stops the deliverable from starting: only when COM cannot be initialised.
    virtual BOOL InitInstance();
    // Deletes the language object and uninitialises COM.
    virtual int ExitInstance();
    // Help by language: the first of the help-file names whose page exists in the help folder
    // ($QUOR_HELP_DIR, else share/quor/help one or two folders above the module's folder, the first
    // that exists) as <name><language letter>.html, else
    // the last name's page, shown in the help window at the anchor of the context id data (none for
    // 0); a missing page is reported in a message box. The command plays no part.
    virtual void WinHelp(DWORD_PTR data, UINT command);
    // The application's commands: ID_FILE_OPEN. FALSE for a command it does not handle.
    virtual BOOL OnCmdMsg(UINT id);
    // Opening a document and the main frame's active document belong to the program; here there is
    // neither.
    virtual KxDocument* OpenDocumentFile(const char* path);
    // OpenDocumentFile with the document read from the file open on held (kept the caller's), not from
    // its name; -1 for none. Here: OpenDocumentFile.
    virtual KxDocument* OpenHeldDocumentFile(const char* path, int held);
    // Whether the file at path opens as a document, asked before anything is closed for it; a file
    // that does not is said so. Here any file does.
    virtual BOOL CheckDocumentFile(const char* path);
    virtual KxDocument* GetActiveDocument();
    // Opens a document handed in from outside the program's own commands (a help page's link, a second
    // start) with OpenDocumentFile, as File > Open does, once the program can take it, the main window
    // brought forward first: paths handed in meanwhile wait their turn, in order, a path already
    // waiting once, and at most kMostHandedPaths of them.
    void OpenDocumentFileWhenFree(const std::string& path);
    // The same for a file held open since it was checked (a help page's example), which the
    // application takes over: what opens is that file, whatever its name holds by then; -1 for a name
    // where nothing was, which opens nothing.
    void OpenHeldDocumentFileWhenFree(const std::string& path, int held);
    // What a second start hands over: an empty path brings the main window forward (its dialog or
    // menu kept in front of it), a document waits its turn to open. FALSE when it cannot wait: too
    // many wait already.
    BOOL TakeHandedDocument(const std::string& path);
    static constexpr size_t kMostHandedPaths = 16;

    // Null before InitInstance, after ExitInstance, and while registering.
    KxLanguage* GetLanguage() const { return m_pLanguage.get(); }
    // Lets go of the application menu (without destroying it) and takes the menu resource of that id
    // from the running module's resources.
    virtual BOOL LoadAppMenu(UINT menuId);
    virtual void OnMenuLoaded() {}
    // FALSE while the user is in the middle of something that an open would pull the document from
    // under: a dialog waits for an answer, a menu is up, a mouse button is held.
    virtual BOOL CanOpenDocumentNow() const;
    virtual void AddAcquisitionMenus() {}
    // Help for a menu item or window: index help for id 0 and for pop-ups, else the id's context.
    virtual void ShowMenuHelp(QMenu* menu, const HELPINFO* info);
    // The templates' entries and the all-files entry, "name|pattern|...||".
    void GetOpenFileFilter(std::string& out);
    // Appends "name|*extension|" for each document template.
    virtual void BuildFileFilter(std::string& out);
    virtual void ShowOpenFileDialog();
    // The file the File Open dialog chose, opened in place of the active document: that one offered
    // for saving and closed first, when the file opens as a document at all.
    virtual void OpenChosenDocument(const std::string& path);

    void GetModuleFolder(std::string& out) const { out = m_moduleFolder; }
    QSize MeasureMenuItem(const QString& text) { return m_appMenu.MeasureItem(text); }
    // Reads "Default Folder" from the options key, or sets it to the user's documents folder, and
    // makes it the current directory.
    void LoadDefaultFolder();

    // The program's document templates, in order; the application owns them.
    void AddDocTemplate(std::unique_ptr<KxDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<KxDocTemplate>>& GetDocTemplates() const { return m_docTemplates; }
    // Hands the process's arguments, the program's name left out, to the parser: as KeepArguments kept
    // them where it did.
    void ParseCommandLine(CCommandLineInfo& info) const;
    // Keeps the arguments as the system handed them, byte for byte, for ParseCommandLine; called with
    // what the toolkit's application object left of them (its own taken out). The toolkit's list
    // decodes them as UTF-8, and a name that is not comes out of it as the name of another file.
    static void KeepArguments(int argc, char** argv);

    KxCustomMenu& GetAppMenu() { return m_appMenu; }
    KxCmdLineInfo& GetCmdLineInfo() { return m_cmdInfo; }
    const std::string& GetModuleName() const { return m_moduleName; }
    const std::string& GetOptionsKey() const { return m_optionsKey; }
    const std::string& GetDefaultFolder() const { return m_defaultFolder; }
    // The help page the last WinHelp chose.
    const std::string& GetHelpFilePath() const { return m_helpFilePath; }

protected:
    std::string m_helpFiles;
    // What the help window WinHelp shows keeps clear of (screen coordinates): the window of the
    // program that asked for the page; empty for none.
    QRect m_helpKeepClear;
    std::string m_moduleFolder; // ends with '/'
    KxCustomMenu m_appMenu;
    KxCmdLineInfo m_cmdInfo;
    std::string m_defaultFolder;
    std::string m_defaultFolderValueName = "Default Folder";
    std::string m_optionsKey;
    std::unique_ptr<KxLanguage> m_pLanguage;

private:
    void SetModuleName(std::string moduleName);
    std::string HelpFolder() const;
    void OpenHandedDocuments();

    std::string m_moduleName;
    const std::string m_helpFileNames;
    std::string m_helpFilePath;
    std::vector<std::unique_ptr<KxDocTemplate>> m_docTemplates;
    std::deque<std::string> m_handedPaths;
    // The files held open for the paths waiting that were checked (OpenHeldDocumentFileWhenFree).
    std::map<std::string, int> m_heldFiles;
    // The context of the timer that opens them: it goes with the application, and the timer with it.
    std::unique_ptr<QObject> m_handOver;
};

// The application object of the program or module whose code calls.
KxApp* AfxGetApp();

// A file dialog's types from a filter "Name|*.a;*.b|...||": each shows its name as written ("Quor
// File (*.qrf)", "All Files (*.*)") and matches its patterns, "*.*" matching every file as it does on
// the system the filters come from. A name typed without an extension takes the first type's, as the
// system's dialogs give it.
void KxSetFileTypes(QFileDialog& dialog, const std::string& filter);
