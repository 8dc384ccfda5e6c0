// The main program's application object: its start-up sequence, single-instance guard, calculator
// client, settings and shutdown sequence, and the application-level commands. The parts that other
// areas build are reached through the seams of QuorAppParts.
#pragma once

#include "framework/app/KxApp.h"
#include "framework/com/KxCoObject.h"
#include "platform/categories.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxProfile.h"
#include "workbench/app/QuorAppParts.h"
#include "workbench/app/VoltageFrequencyBlock.h"

#include <memory>
#include <string>
#include <vector>

class KxSCalcDll;
class KxSingleApp;
class QuorDoc;
struct KxGuiComponent;

// The process names and ProgIDs of the outside acquisition simulators.
inline constexpr char kD723AcqSim[] = "KxD723AcqSim";
inline constexpr char kD733AcqSim[] = "KxD733AcqSim";

class QuorApp : public KxApp, public QuorSettingsSeam {
public:
    explicit QuorApp(std::unique_ptr<QuorAppParts> parts = std::make_unique<QuorAppParts>());
    ~QuorApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Offers the command to the Ems, Com and Misc tools managers, then handles its own.
    BOOL OnCmdMsg(UINT id) override;
    // Every way a file opens (the start, File > Open, a second start, a help link, a drop): the file
    // checked whole without a window, the bench offered for saving and closed, then the file read as
    // the disk holds it now and its windows shown. The document that is the bench afterwards.
    KxDocument* OpenDocumentFile(const char* path) override;
    KxDocument* OpenHeldDocumentFile(const char* path, int held) override;
    void OpenChosenDocument(const std::string& path) override;
    // A missing path, or one that is no regular file, is said so; a file is then checked by the
    // documents.
    BOOL CheckDocumentFile(const char* path) override;
    KxDocument* GetActiveDocument() override;
    void WinHelp(DWORD_PTR data, UINT command) override;
    // The stopwatch's help page (the help-file name "Stopwatch"), at the anchor of data, in the
    // program's help window: the stopwatch asks for it, so that it opens where the program's own
    // help does, clear of the menus, rather than where the stopwatch's process could put it, and
    // clear of the stopwatch's window where its packed spot (KxPackWindowSpot) tells where that is.
    void ShowStopwatchHelp(DWORD_PTR data, LPARAM spot = 0);
    void OnMenuLoaded() override;
    void AddAcquisitionMenus() override;
    void BuildFileFilter(std::string& out) override;
    // Not before the start is over, nor while a piece is placed, dragged or turned: a document handed
    // in meanwhile waits for the main window and for the mouse.
    BOOL CanOpenDocumentNow() const override;
    // True after a start that ended because the running instance took over what it was given.
    bool IsHandedOver() const { return m_handedOver; }

    // The main window, after InitInstance created it; destroyed when the message loop has ended.
    QWidget* GetMainWnd() const;
    void DestroyMainFrame();

    int RegisterCategories(BOOL registering);
    void ChangeLanguage(char letter) override;
    void SetCurrentDocument(QuorDoc* document) { m_currentDocument = document; }
    QuorDoc* GetCurrentDocument() const { return m_currentDocument; }
    void OnFileNew();
    void OnAppAbout();
    // CLSIDFromProgID's answer: at least 0 when registered.
    static HRESULT LookUpProgID(const char* progId);

    // Settings.
    void ReadSettings();
    void WriteGeneralSettings() override;
    void WriteGraphicSettings() override;
    void SetGraphicSetting(UINT kind, const int& value) override;
    BOOL GetUseHWAcceleration() const override { return m_useHWAcceleration; }
    void SetUseHWAcceleration(BOOL use) override { m_useHWAcceleration = use; }
    void SetACNetwork(int index) override;
    void SetUnits(int units) override;
    void SetFrequency(int hertz) override { m_frequency = hertz; }
    void SetToolTips(BOOL toolTips) override { m_toolTips = toolTips; }
    void SetUseD723(BOOL use) override { m_useD723 = use; }
    void SetAcquisitionLanguage(const std::string& letter);
    void SetDefaultFolder(const std::string& folder) override;

    int GetACNetwork() const override { return m_acNetwork; }
    int GetFrequency() const override { return m_frequency; }
    int GetUnits() const override { return m_units; }
    BOOL GetToolTips() const override { return m_toolTips; }
    BOOL GetUseD723() const override { return m_useD723; }
    const std::string& GetFilesPath() const override { return m_filesPath; }
    int GetLightSource() const override { return m_lightSource; }
    int GetWalls() const override { return m_walls; }
    int GetFloor() const override { return m_floor; }
    int GetSmoothness() const override { return m_smoothness; }
    int GetHosesSize() const { return m_hosesSize; }
    int GetAnimationRate() const override { return m_animationRate; }
    BOOL GetFastMove4MouseOp() const override { return m_fastMove4MouseOp; }
    std::vector<VoltageFrequencyBlock>& GetMainsList() override { return m_mainsList; }
    char GetLanguageLetter() const override;

    std::vector<KxGuiComponent*>& GetCatalogue() override { return m_catalogue; }
    BOOL IsUndoEnabled() const { return m_undoEnabled; }
    void SetUndoEnabled(BOOL enabled) { m_undoEnabled = enabled; }
    BOOL GetD723Pair() const override { return m_d723Pair; }
    void SetD723Pair(BOOL pair) { m_d723Pair = pair; }
    int GetEquipmentMenuPosition() const { return m_equipmentMenuPosition; }
    void SetEquipmentMenuPosition(int position) { m_equipmentMenuPosition = position; }
    KxSCalcDll* GetCalculator() const { return m_calculator.get(); }
    QuorMainFrameSeam* GetMainFrame() const { return m_mainFrame.get(); }
    QuorCatalogueSeam& GetCatalogueSeam() const { return *m_parts->catalogue; }
    QuorToolsSeam* GetToolsManager(QuorToolsKind kind) const;
    BOOL IsCatalogued(const char* progId) const;
    const KxProfile& GetProfile() const { return m_profile; }

private:
    BOOL CheckDisplay();
    void LoadComponentCatalogue();
    void CreateToolsMenus();
    void ClearStaleSimulators();
    BOOL BindCalculator();
    BOOL ProcessShellCommand(const CCommandLineInfo& info);
    void CloseRunningInstruments();
    void SetAcquisitionProperty(LONG id, int value);
    BOOL QualifiesForTools(QuorToolsKind kind) const;

    std::unique_ptr<QuorAppParts> m_parts;
    std::unique_ptr<KxSCalcDll> m_calculator;
    std::unique_ptr<KxCoObject> m_acquisition;

    // General settings.
    std::vector<VoltageFrequencyBlock> m_mainsList;
    int m_acNetwork = 0;
    int m_frequency = 60;
    int m_units = 0;
    BOOL m_toolTips = TRUE;
    BOOL m_useD723 = FALSE;
    std::string m_filesPath;

    BOOL m_d723Pair = FALSE;
    BOOL m_equipmentBar = FALSE;

    // Graphic settings.
    int m_lightSource = 1;
    int m_walls = 1;
    int m_floor = 0;
    int m_smoothness = 1;
    int m_hosesSize = 1;
    int m_animationRate = 1;
    BOOL m_fastMove4MouseOp = FALSE;
    BOOL m_useHWAcceleration = FALSE;

    std::vector<KxGuiComponent*> m_catalogue;
    BOOL m_undoEnabled = TRUE;
    std::unique_ptr<KxSingleApp> m_singleApp;
    bool m_started = false;
    bool m_handedOver = false;
    // The component categories this start registered, which were not there before it.
    std::vector<CATID> m_addedCategories;
    std::unique_ptr<QuorToolsSeam> m_toolsEms;
    std::unique_ptr<QuorToolsSeam> m_toolsCom;
    std::unique_ptr<QuorToolsSeam> m_toolsMisc;
    int m_equipmentMenuPosition = -1;
    int m_toolsMenuPosition = -1;
    QuorDoc* m_currentDocument = nullptr;

    std::unique_ptr<QuorMainFrameSeam> m_mainFrame;
    std::unique_ptr<QuorSplashSeam> m_splash;
    // The per-user profile, "Software\Quandrel\Quor\".
    KxProfile m_profile{"Quandrel", "Quor"};
};

// The one application object of the program; null before it is constructed and after it is gone.
QuorApp* QuorGetApp();
// The registering run's part: the program's component categories registered for good, so that a start
// finds them and neither it nor its exit writes the machine's settings; or, unregistering, removed.
bool QuorRegisterCategories(bool registering);
