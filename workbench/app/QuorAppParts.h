// The parts of the program that start-up, shutdown and the language change call but that other
// areas build: the main frame, the documents, the tools managers, the equipment catalogue and bar,
// the splash screen and the About box. QuorApp reaches each through one of these seams, made by the
// parts object it is handed; the program's own parts (QuorProgramParts) make the real ones, and each
// default here does the least start-up needs, so the program starts and stops before the real part
// exists.
#pragma once

#include "framework/app/KxDocTemplate.h"
#include "platform/messages.h"
#include "platform/types.h"
#include "workbench/app/VoltageFrequencyBlock.h"

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;
class QuorApp;
class QuorDoc;
struct KxGuiComponent;

// The main frame, as start-up and the settings use it.
class QuorMainFrameSeam {
public:
    virtual ~QuorMainFrameSeam() = default;
    // Creates the window with the menu resource of that id; FALSE ends the start.
    virtual BOOL LoadFrame(UINT resourceId) = 0;
    virtual QWidget* GetWindow() = 0;
    // The receiver of the calculator's notifications.
    virtual pf::ReceiverId GetReceiver() = 0;
    // The menu the tools managers and the catalogue insert into.
    virtual QMenu* GetMenu() = 0;
    // The standard toolbar, next to which the tools managers dock theirs; may be null.
    virtual QWidget* GetStandardToolBar() = 0;
    virtual KxDocument* GetActiveDocument() = 0;
    virtual void LayoutColorBar() = 0;
    virtual void MigrateToolBarIds() = 0;
    virtual void LoadToolBarState(const char* section) = 0;
    virtual void SaveToolBarState(const char* section) = 0;
    virtual void EnableAllToolTips(BOOL enable) = 0;
    // Rewrites the mains pane of the status bar from the application's mains index.
    virtual void UpdateStatusPanes() = 0;
    // Hands a new language to the documents, dialogs and bars; clears the tools toolbars and the
    // Default Colors component types.
    virtual void ChangeLanguage(char letter) = 0;
    virtual void DragAcceptFiles(BOOL accept) = 0;
    // True while the user places, drags or turns a piece or leads a line's end in one of the
    // documents: closing the document then would pull it from under the mouse.
    virtual bool IsMouseOperationInProgress() { return false; }
};

// One tools manager (electromechanical, communications or miscellaneous).
class QuorToolsSeam {
public:
    virtual ~QuorToolsSeam() = default;
    virtual void SetTempFileExtension(const std::string& extension) = 0;
    virtual void BuildToolList() = 0;
    // Sets entry index of the manager's eight options; answers index. An index outside the table
    // throws pf::InvalidArgException.
    virtual int SetOption(int index, int value) = 0;
    virtual void BuildMenu(QMenu* mainMenu) = 0;
    virtual void BuildToolBars(QWidget* standardToolBar) = 0;
    virtual void AddToolBarsToViewMenu(QMenu* menu) = 0;
    virtual void TranslateTools() = 0;
    virtual void UpdateToolsLanguage() = 0;
    // TRUE when the manager ran the command.
    virtual BOOL OnCmdMsg(UINT id) = 0;
    // The state of the manager's command's items: true when the manager answered for it.
    virtual bool OnUpdateCommand(UINT, bool&, int&) { return false; }
    // Drops the saved toolbar layout when it names bars the manager will not have.
    virtual void CleanToolbarRegistry() {}
    // Closes the tools of the manager that run.
    virtual void CloseAllTools() {}
};

// The splash screen, shown from its start until CloseSplash.
class QuorSplashSeam {
public:
    virtual ~QuorSplashSeam() = default;
    virtual void BringSplashToFront() = 0;
    virtual void CloseSplash() = 0;
};

// The equipment catalogue, its menus and the equipment bar.
class QuorCatalogueSeam {
public:
    virtual ~QuorCatalogueSeam() = default;
    // Fills the catalogue with the registered equipment.
    virtual void Load(QuorApp& app, std::vector<KxGuiComponent*>& catalogue) = 0;
    virtual void BuildMenus(QuorApp& app) = 0;
    virtual void RebuildMenus(QuorApp& app, UINT menuId, int mode) = 0;
    // FALSE when no bar was made (an empty catalogue makes none).
    virtual BOOL CreateEquipmentBar(QuorApp& app) = 0;
    // Saves the bar's size and destroys it.
    virtual void DestroyEquipmentBar() = 0;
    virtual void OnPlaceComponent(QuorApp& app, UINT id) = 0;
    virtual void OnInstrumentCommand(QuorApp& app, UINT id) = 0;
};

// A document read whole from a file and shown nowhere yet, with all its file held beyond it (its
// windows, the instruments' states, the close-up windows, the catalogue entries it took). It has two
// outcomes: Adopt makes it the program's bench and shows its windows; going without Adopt, it goes
// with all it holds.
class QuorReadDocument {
public:
    virtual ~QuorReadDocument() = default;
    virtual KxDocument* Adopt() = 0;
};

// The workbench documents.
class QuorDocumentSeam {
public:
    virtual ~QuorDocumentSeam() = default;
    // The template of the workbench documents, or of an older format, from its string resource.
    virtual std::unique_ptr<KxDocTemplate> CreateTemplate(UINT resourceId) = 0;
    // Null when nothing was created or opened.
    virtual KxDocument* NewDocument() = 0;
    // The file read whole into a document of its own, once the open bench has closed; null when it
    // cannot be read.
    virtual std::unique_ptr<QuorReadDocument> ReadDocument(const char* path) = 0;
    // Whether the file opens as a workbench document, judged whole before anything is closed for it
    // and without a window of it showing; one that does not is said so. Documents that read no file
    // take any.
    virtual bool CheckFile(const char*) { return true; }
    // Reads the per-user configuration file.
    virtual void LoadUserConfig() = 0;
    virtual void SetACNetwork(QuorDoc* document, int index) = 0;
};

// The settings the Options sheet's pages show and change; the application keeps them and writes them
// to the user's profile.
class QuorSettingsSeam {
public:
    // The graphic settings SetGraphicSetting changes.
    enum GraphicSetting { lightSource, smoothness, walls, floorSetting, fastMove, animationRate };

    virtual ~QuorSettingsSeam() = default;

    // General settings: language and mains, units, tooltips, the D723 choice, the files' folder.
    virtual char GetLanguageLetter() const = 0;
    virtual void ChangeLanguage(char letter) = 0;
    virtual std::vector<VoltageFrequencyBlock>& GetMainsList() = 0;
    virtual int GetACNetwork() const = 0;
    virtual void SetACNetwork(int index) = 0;
    virtual int GetFrequency() const = 0;
    virtual void SetFrequency(int hertz) = 0;
    virtual int GetUnits() const = 0;
    virtual void SetUnits(int units) = 0;
    virtual BOOL GetToolTips() const = 0;
    virtual void SetToolTips(BOOL toolTips) = 0;
    virtual BOOL GetUseD723() const = 0;
    virtual void SetUseD723(BOOL use) = 0;
    // Whether the D723 pair is installed: only then is the choice offered.
    virtual BOOL GetD723Pair() const = 0;
    virtual const std::string& GetFilesPath() const = 0;
    virtual void SetDefaultFolder(const std::string& folder) = 0;
    virtual void WriteGeneralSettings() = 0;

    // Graphic settings.
    virtual int GetLightSource() const = 0;
    virtual int GetSmoothness() const = 0;
    virtual int GetWalls() const = 0;
    virtual int GetFloor() const = 0;
    virtual int GetAnimationRate() const = 0;
    virtual BOOL GetFastMove4MouseOp() const = 0;
    virtual void SetGraphicSetting(UINT kind, const int& value) = 0;
    virtual BOOL GetUseHWAcceleration() const = 0;
    virtual void SetUseHWAcceleration(BOOL use) = 0;
    virtual void WriteGraphicSettings() = 0;

    // The equipment catalogue, whose entries with default properties the sheet lists.
    virtual std::vector<KxGuiComponent*>& GetCatalogue() = 0;
};

// The program's version after a space, as the About box and the splash add it to the name.
void QuorAppendVersion(std::string& text);

enum class QuorToolsKind { ems, com, misc };

// What the application is made with: the factories of the parts it makes itself and the catalogue
// and documents it holds. By default: the plain main frame, no tools, no splash, no About box, no
// catalogue and no documents.
class QuorAppParts {
public:
    QuorAppParts();
    virtual ~QuorAppParts();
    QuorAppParts(const QuorAppParts&) = delete;
    QuorAppParts& operator=(const QuorAppParts&) = delete;

    virtual std::unique_ptr<QuorMainFrameSeam> CreateMainFrame(QuorApp& app);
    virtual std::unique_ptr<QuorToolsSeam> CreateToolsManager(QuorToolsKind kind,
                                                              const std::vector<UINT>& systemIds);
    virtual std::unique_ptr<QuorSplashSeam> StartSplash();
    virtual void ShowAbout(QuorApp& app);

    std::unique_ptr<QuorCatalogueSeam> catalogue;
    std::unique_ptr<QuorDocumentSeam> documents;
};
