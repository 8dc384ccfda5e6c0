// The tools managers' common base: the list of tools (outside instrument programs found by
// component category, visual tours, built-in tools), how tools are started, brought back, re-targeted,
// reset, told the language and closed, the tool and toolbar command ranges, and the shared procedures
// that merge the tools' menus into the main menu and put their buttons on the managers' toolbars.
// Each manager (KxToolsMgrEms, KxToolsMgrCom, KxToolsMgrMisc) gives its ids, menus and pictures.
// Everything runs on the user-interface thread; calls into instrument programs cross processes and
// block until the program answers. A tool that lacks an interface an operation needs makes that
// operation throw KxException (code 18) at that tool.
#pragma once

#include "platform/categories.h"
#include "workbench/app/QuorAppParts.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KxToolBarEx;
class QImage;
class QMenu;
namespace pf {
class File;
}

// One tool of a manager's list.
struct KxDamData {
    // The instrument program's ProgID; for built-in tools a display name or the tour's key name.
    std::string progId;
    // The acquisition server the instrument works on; empty for tools without one.
    std::string source;
    // The command that opens the tool; 0: no command, no button.
    UINT commandId = 0;
    // The category kind that produced the entry (1, 2, 3, 5, 6, 7, 8); 2 for the analog-output
    // entry and the calculator, 4 for the analog-output settings, -1 for visual tours.
    int kind = -1;
    std::string stateFile;
    int running = 0;
};

// A tool as a document's or configuration's section stored it.
struct KxLoadedTool {
    std::string source;
    std::string progId;
    bool running = false;
    std::vector<char> state;
};

class KxToolsMgr : public QuorToolsSeam {
public:
    // The tool and toolbar command ranges.
    static constexpr UINT kFirstToolCommand = 42700;
    static constexpr UINT kLastToolCommand = 42899;
    static constexpr UINT kFirstBarCommand = 42900;
    static constexpr UINT kLastBarCommand = 42950;
    // The menu positions SetOption takes.
    static constexpr int kComMenuOption = 3;
    static constexpr int kToolsMenuOption = 4;
    static constexpr int kEmsMenuOption = 5;
    static constexpr int kSettingsMenuOption = 6;

    // What a manager gives the shared procedures.
    struct BuiltInTool {
        UINT commandId;
        // The menu resource holding the tool's item; 0 for none.
        UINT menuId;
        int menuOption;
        // The button's picture and tooltip; no button when the picture is 0 and the tooltip 0.
        UINT bitmapId;
        UINT tipId;
    };
    struct ToolBarText {
        UINT barId;
        UINT titleId;
        UINT menuTextId;
    };

    // The mode follows the first system id: 1 or 3 acquisition hardware (6), 5 or 8 simulation (7),
    // any other 2; none leaves -1.
    explicit KxToolsMgr(const std::vector<UINT>& systemIds);
    // Closes the tools that run and destroys the toolbars.
    ~KxToolsMgr() override;
    KxToolsMgr(const KxToolsMgr&) = delete;
    KxToolsMgr& operator=(const KxToolsMgr&) = delete;

    // QuorToolsSeam
    void SetTempFileExtension(const std::string& extension) override { m_extension = extension; }
    int SetOption(int index, int value) override;
    // The procedures stop at a tool that does not answer as an instrument program must; the tools
    // before it keep what they got.
    void BuildMenu(QMenu* mainMenu) override;
    void BuildToolBars(QWidget* standardToolBar) override;
    void AddToolBarsToViewMenu(QMenu* mainMenu) override;
    void TranslateTools() override;
    void UpdateToolsLanguage() override;
    BOOL OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, bool& enabled, int& checked) override;
    void CleanToolbarRegistry() override;
    void CloseAllTools() override;

    // Runs the tool whose entry has the command; nothing when none has it.
    virtual void OnToolCommand(UINT id) = 0;
    // Marks the active document modified, then OnToolCommand.
    virtual void OnToolCommandRange(UINT id);
    void OnToggleToolBar(UINT id);
    void SetToolsLanguage();
    // True at the first running tool of that kind with unsaved changes.
    bool IsAnyToolModified(int kind) const;
    bool HasToolOfKind(int kind) const;

    // Opens a visual tour: its HTML page, or its script with the tour player.
    static void StartVisualTour(const std::string& keyName, const std::string& fileStem);

    // The tool section at the file's position (standard layout), written or read and the tools
    // restored; the electromechanical one also reads its older layout. The state files lie in a
    // private folder of the user below folder. TRUE; a section cut short or holding an impossible
    // count or length throws pf::ArchiveException before anything of it is written.
    BOOL SerializeTools(pf::File& file, int loading, const std::string& folder);
    BOOL SerializeToolsSection(pf::File& file, int loading, const std::string& folder);
    // Reading and applying apart, so that a document's sections are all checked before any applies.
    std::vector<KxLoadedTool> ReadTools(pf::File& file, bool olderLayout) const;
    // What could not be kept (tools this installation lacks, state files that could not be
    // written), for the user; empty when everything was.
    std::string ApplyTools(const std::vector<KxLoadedTool>& loaded, const std::string& folder);
    // Asks each running instrument to write its state first. What could not be kept (an instrument
    // that could not write its state, or whose state file is no plain file), a message for the user
    // naming the instrument and the file; empty when everything was.
    std::string WriteTools(pf::File& file, const std::string& folder);
    // Each tool of the list brought in line with the loaded running tools: started on the loaded
    // source, reset when it runs, closed when the list has it not.
    void RestoreTools(const std::vector<KxLoadedTool>& loaded);
    // A data-acquisition file (".vii", ".dai"): the manager's binary form (its header text, a
    // version of at least 0.99999, a block, its sections), else a settings file whose "Tag" in
    // "FILES" starts with "KxDAM-COM". State files go below folder. A refused file shows one
    // message and gives false: "Invalid file header", "Invalid file version", or "Invalid File
    // Format" for a binary file cut short or claiming more than it holds, which changes nothing.
    using ShowText = std::function<void(const std::string&)>;
    bool ImportDataFile(const std::string& path, const std::string& folder, const ShowText& showError);
    // The settings-file form: the instruments its sections ask for, given the file's path.
    void ImportIniFile(const std::string& path);
    void LoadToolFromIni(const char* section, const char* progId, const std::string& path);
    // -1 when no instance runs; 0 when one runs (the programs answer no source question).
    int IsSourceOpen(const std::string& progId, const std::string& wanted) const;
    void StartTool(const std::string& progId, const std::string& source);
    void CloseTool(const std::string& progId);
    void ResetTool(const std::string& progId);

    // Stored names in the manager's mode.
    std::string MapSourceToMode(const std::string& source) const;
    std::string MapOldProgId(const std::string& progId) const;
    static std::string GetGenericProgId(const std::string& progId);
    static std::string GetVersionIndependentProgID(const std::string& progId);
    // The name of the tool's state file in the private folder: chosen from the registry, never read.
    std::string StateFileName(const std::string& progId) const;

    int GetMode() const { return m_mode; }
    int GetOption(int index) const { return m_options.at(static_cast<size_t>(index)); }
    const std::vector<UINT>& GetSystemIds() const { return m_systemIds; }
    // The manager's toolbar with that window title; null when none.
    KxToolBarEx* FindToolBar(const std::string& title) const;
    KxToolBarEx* FindToolBarById(UINT id) const;

protected:
    void SetToolbarRegistryKey();
    void AddCategoryTools(const CATID& category, int kind, const std::string& source);
    void AddVisualTour(UINT commandId, const std::string& keyName);
    void AddToolIfFileExists(const std::string& path, const std::string& name, UINT commandId, int kind);
    void AddTool(const KxDamData& entry) { m_tools.push_back(entry); }
    // The common opening of an instrument entry: brought back when it runs, else started on the
    // entry's source (acquisition kinds only), shown and told the language.
    void OpenInstrument(const KxDamData& entry);
    const KxDamData* FindTool(UINT commandId) const;

    // The instrument's menu of that kind: entry's command from its command base; false when no
    // instance could be had.
    bool GetToolMenu(int menuKind, KxDamData& entry, std::unique_ptr<QMenu>& menu);

    virtual const std::vector<BuiltInTool>& BuiltInTools() const = 0;
    virtual const std::vector<ToolBarText>& ToolBarTexts() const = 0;
    // The instrument entries' menu kind and fallback option; kind 0 builds no instrument menus.
    virtual bool BuildsInstrumentMenu(const KxDamData& entry) const = 0;
    virtual int InstrumentMenuKind() const = 0;
    virtual int InstrumentMenuOption() const = 0;
    // The command an instrument with that command base is offered under; false: not offered.
    virtual bool OfferedCommand(const KxDamData& entry, UINT commandBase, UINT& command) const;
    virtual bool IsAcquisitionKind(int kind) const = 0;
    // The toolbar an entry's button goes on.
    virtual UINT ToolBarOf(const KxDamData& entry) const = 0;
    // A button a manager adds after an entry's own; none by default.
    virtual void AfterButton(KxToolBarEx&, const KxDamData&) {}
    // The manager's own test of a saved bar id, after the base test (45051-45999).
    virtual bool DiscardsSavedBar(UINT) const { return false; }
    const BuiltInTool* FindBuiltIn(UINT commandId) const;
    // The tooltip string of a button a manager added after an entry's own; 0 for none.
    virtual UINT ExtraButtonTip(UINT) const { return 0; }

    // The binary data file's header text; none: the manager reads settings files only.
    virtual const char* DataFileHeader() const { return nullptr; }
    // The binary data file's block and sections after its header, all read before any applies;
    // what could not be kept, empty when all was.
    virtual std::string ImportDataSections(pf::File&, const std::string&) { return {}; }
    // A settings file whose tag is right; nothing is loaded by default.
    virtual void ImportSettingsFile(const std::string&) {}
    // A data file's block: its length, then as many bytes, checked against the file.
    static std::vector<char> ReadDataBlock(pf::File& file);
    // A file of the manager's own in the user's private folder below folder; why it could not be
    // written, empty when it was.
    std::string KeepFile(const std::string& folder, const std::string& name,
                         const std::vector<char>& bytes) const;

    // The names of a version-1 section in the manager's mode; unchanged by default.
    virtual std::string ConvertSourceV1(const std::string& source) const { return source; }
    virtual std::string ConvertProgIdV1(const std::string& progId) const { return progId; }
    // Whether a tool goes into the document's section.
    virtual bool SelectForSave(const KxDamData& entry, bool stateFileExists) const = 0;
    // A name whose first count characters are prefix becomes the variant of the manager's mode.
    struct NameByPrefix {
        const char* prefix;
        size_t count;
        const char* acquisition;
        const char* simulation;
    };
    std::string MapByPrefix(const std::string& name, std::initializer_list<NameByPrefix> table) const;
    // A version-1 source of the unit ("KxD723", "KxD733"): its server of mode 6 or 7, else unchanged.
    std::string UnitSourceV1(const std::string& source, const char* unit) const;
    // The text for the manager's mode: acquisition (mode 6) or simulation.
    std::string ModeVariant(const char* acquisition, const char* simulation) const;
    static uint64_t MainWindowHandle();
    const std::string& GetTempFileExtension() const { return m_extension; }

    static QImage LoadPicture(UINT id);
    static char LanguageLetter();

private:
    void BuildMenus(QMenu* mainMenu);
    void BuildButtons(QWidget* standardToolBar);
    void TranslateButtons();
    void MergeToolMenu(QMenu* mainMenu, QMenu* menu, int option);
    KxToolBarEx* ToolBarFor(UINT barId, QWidget* standardToolBar);
    bool ButtonOf(const KxDamData& entry, std::string& tip, QImage& picture) const;
    // One pass over the saved toolbar layout: the whole layout goes when the test fires for a bar.
    void CleanPass(bool ownTest);
    void CloseAndWait(const std::string& progId);
    static bool IsInstrumentEntry(const KxDamData& entry);
    // Notes a state file that this run put in the private folder below folder; the manager removes
    // each when it goes, and the folder when that leaves it empty: a run leaves no state behind.
    void NoteStateFile(const std::string& folder, const std::string& name) const;
    void RemoveStateFiles() noexcept;

    std::vector<KxDamData> m_tools;
    // The state files this run put in the private folder, as folder and name.
    mutable std::set<std::pair<std::string, std::string>> m_stateFiles;
    std::vector<UINT> m_systemIds;
    std::vector<QPointer<KxToolBarEx>> m_toolbars;
    std::vector<int> m_options;
    std::string m_toolbarKey;
    std::string m_extension = ".tp";
    int m_mode = -1;
};
