#include "workbench/app/QuorApp.h"

#include "contracts/KxCategories.h"
#include "framework/app/KxEndingSignals.h"
#include "framework/app/KxFileDialog.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "platform/categories.h"
#include "platform/desktop.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "platform/taskmem.h"
#include "workbench/app/KxDesktop.h"
#include "workbench/app/KxFileUtils.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/KxInstalledTree.h"
#include "workbench/app/KxInstruments.h"
#include "workbench/app/KxProcessUtils.h"
#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/KxSingleApp.h"
#include "workbench/document/QuorDocFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
QuorApp* g_quorApp = nullptr;

constexpr char kMutexName[] = "MutexQuor";
constexpr char kQuorAppMessage[] = "KX_QUOR_APP";
constexpr char kCompany[] = "Quandrel";
constexpr char kToolTempExtension[] = ".vtp";
constexpr char kBarStateSection[] = "Toolbars\\QB";
constexpr char kD723Entry[] = "KxD723";
constexpr char kD733Entry[] = "KxD733";
constexpr int kSplashPauseMs = 1000;
constexpr int kMinimumColorBits = 16;
constexpr int kRequiredDpi = 96;
constexpr int kRebuildAllMenus = 2;
constexpr DWORD_PTR kMainFrameHelp = 0x20080;
// A path too long to open is shown by its first and last characters.
constexpr size_t kShownPathEnd = 60;

// The tools managers' own command ids.
const std::vector<UINT> kEmsToolIds = {5, 42712, 42718, 42719, 42720, 42710};
const std::vector<UINT> kComToolIds = {8, 42709, 42711};
const std::vector<UINT> kMiscToolIds = {42706, 2, 42707, 42708};

// The three component categories the program's tools and language packs are listed in.
constexpr std::array<KxCategory, 3> kCategories = {kKxDamComCategory, kKxToolsCategory, kKxLanguageCategory};

QMessageBox::StandardButton ShowMessage(const std::string& text, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons) {
    return KxMessageBox(KxGetMainWnd(), QString::fromStdString(KxLoadText(IDS_APP_NAME)),
                        QString::fromStdString(text), icon, buttons);
}

// The sentence of a message: its first letter a capital, a full stop at its end.
std::string Sentence(std::string text) {
    if (text.empty()) return text;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text.back() == '.' ? text : text + ".";
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Lets the splash paint while start-up waits; the user's input waits too.
void PauseForSplash() {
    QEventLoop loop;
    QTimer::singleShot(kSplashPauseMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The main window's place before it is maximised, which Restore gives back. Without a window manager
// a maximised state is only a hint: the work area's size makes it so. With one, the window keeps a
// margin of the work area all round for its frame: at the work area's size its title bar sat above
// the screen, or its status bar below it, where neither could be reached.
void PlaceMainWindow(QWidget& window, const QRect& workArea) {
    if (!pf::WindowManagerRuns()) return window.setGeometry(workArea);
    constexpr int kShownPercent = 85;
    const QSize size = workArea.size() * kShownPercent / 100;
    window.resize(size);
    // Where the frame's corner goes, not the window's inside.
    window.move(workArea.topLeft() +
                QPoint(workArea.width() - size.width(), workArea.height() - size.height()) / 2);
}

} // namespace

QuorApp* QuorGetApp() {
    return g_quorApp;
}

QuorApp::QuorApp(std::unique_ptr<QuorAppParts> parts) : KxApp("Quor", "Quor"), m_parts(std::move(parts)) {
    g_quorApp = this;
    m_toolsEms = m_parts->CreateToolsManager(QuorToolsKind::ems, kEmsToolIds);
    m_toolsCom = m_parts->CreateToolsManager(QuorToolsKind::com, kComToolIds);
    m_toolsMisc = m_parts->CreateToolsManager(QuorToolsKind::misc, kMiscToolIds);
    for (QuorToolsSeam* tools : {m_toolsEms.get(), m_toolsCom.get(), m_toolsMisc.get()})
        tools->SetTempFileExtension(kToolTempExtension);
}

QuorApp::~QuorApp() {
    KxAskToEndBy({});
    if (m_equipmentBar) m_parts->catalogue->DestroyEquipmentBar();
    DestroyMainFrame();
    if (g_quorApp == this) g_quorApp = nullptr;
}

BOOL QuorApp::InitInstance() {
    if (!KxApp::InitInstance()) return FALSE;
    pf::ReturnKeyboard(KxGetMainWnd);
    KxHintSmallWindows();
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // A second start given a document hands it to the running program, which opens it as File > Open
    // does once it has started and the user is in the middle of nothing.
    const std::string handedPath =
        commandLine.m_nShellCommand == CCommandLineInfo::FileOpen ? commandLine.m_strFileName : std::string();
    try {
        m_singleApp = std::make_unique<KxSingleApp>(
            kMutexName, RegisterWindowMessageA(kQuorAppMessage), handedPath,
            [this](const std::string& path) { return TakeHandedDocument(path) != FALSE; });
    } catch (KxException* exception) {
        m_handedOver = exception->GetCode() == KxException::alreadyRunning;
        exception->Delete();
        return FALSE;
    }
    const std::string programName = KxLoadText(IDS_APP_NAME);
    m_profile = KxProfile(kCompany, programName.empty() ? GetModuleName() : programName);
    RegisterCategories(TRUE);
    if (!CheckDisplay()) return FALSE;
    AddDocTemplate(m_parts->documents->CreateTemplate(IDR_QUORTYPE));
    m_mainFrame = m_parts->CreateMainFrame(*this);
    if (!m_mainFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    m_splash = m_parts->StartSplash();
    KxHoldForTest("splash");
    PauseForSplash();
    KxHoldForTest("paused");
    WaitCursor wait;
    m_useD723 = m_profile.GetProfileInt("Settings", "UseD723", 0);
    LoadComponentCatalogue();
    m_parts->catalogue->BuildMenus(*this);
    CreateToolsMenus();
    m_mainFrame->LayoutColorBar();
    m_equipmentBar = m_parts->catalogue->CreateEquipmentBar(*this);
    ClearStaleSimulators();
    SetAcquisitionLanguage(std::string(1, GetLanguageLetter()));
    m_mainFrame->MigrateToolBarIds();
    m_mainFrame->LoadToolBarState(kBarStateSection);
    ReadSettings();
    if (!BindCalculator()) return FALSE;
    SetACNetwork(m_acNetwork);
    KxHoldForTest("document");
    if (!ProcessShellCommand(commandLine)) return FALSE;
    QWidget* window = GetMainWnd();
    if (const QScreen* screen = window->screen()) PlaceMainWindow(*window, screen->availableGeometry());
    window->showMaximized();
    // The bench read from the command line showed its small windows before the main window.
    KxRaiseSmallWindows();
    m_splash->BringSplashToFront();
    m_mainFrame->DragAcceptFiles(TRUE);
    m_splash->CloseSplash();
    m_splash.reset();
    // The splash, brought to the front, took the keyboard; without a window manager its going leaves
    // it to no window.
    pf::GiveKeyboardBack(window);
    window->update();
    m_mainFrame->UpdateStatusPanes();
    m_singleApp->RegisterShellOpen(this, GetDocTemplates().front().get(), FALSE, FALSE);
    // A copy or a move of an installation that was not registered again runs the modules and programs
    // of the one it came from, which may be of another version: the user is told what to run.
    const std::string foreign =
        KxInstalledTree::ForeignRegistrationsWarning(KxInstalledTree::ForeignRegistrations());
    if (!foreign.empty()) {
        std::fprintf(stderr, "Quor: %s\n", foreign.c_str());
        ShowMessage(foreign, QMessageBox::Warning, QMessageBox::Ok);
    }
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew) m_parts->documents->LoadUserConfig();
    m_started = true;
    // From here on a signal asks to end as File > Exit does: the bench is offered for saving first.
    KxAskToEndBy([this] {
        if (GetMainWnd()) return static_cast<void>(OnCmdMsg(ID_APP_EXIT));
        QCoreApplication::quit();
    });
    return TRUE;
}

BOOL QuorApp::CanOpenDocumentNow() const {
    return m_started && KxApp::CanOpenDocumentNow() && !m_mainFrame->IsMouseOperationInProgress();
}

BOOL QuorApp::CheckDisplay() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return TRUE;
    if (screen->depth() < kMinimumColorBits &&
        ShowMessage(KxLoadText(IDS_COLOR_MODE), QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return FALSE;
    // What the display reports at scale 1: Qt's logical dots per inch are divided by its scale.
    const double dpi = screen->logicalDotsPerInchX() * screen->devicePixelRatio();
    if (qRound(dpi) == kRequiredDpi) return TRUE;
    ShowMessage(KxLoadText(IDS_FONT_SIZE), QMessageBox::Warning, QMessageBox::Ok);
    return FALSE;
}

void QuorApp::LoadComponentCatalogue() {
    m_parts->catalogue->Load(*this, m_catalogue);
    ReadMainsChoices(m_mainsList);
}

BOOL QuorApp::IsCatalogued(const char* progId) const {
    for (const KxGuiComponent* entry : m_catalogue)
        if (entry->GetProgID() == progId) return TRUE;
    return FALSE;
}

HRESULT QuorApp::LookUpProgID(const char* progId) {
    CLSID clsid{};
    return CLSIDFromProgID(progId, &clsid);
}

QuorToolsSeam* QuorApp::GetToolsManager(QuorToolsKind kind) const {
    switch (kind) {
    case QuorToolsKind::ems:
        return m_toolsEms.get();
    case QuorToolsKind::com:
        return m_toolsCom.get();
    case QuorToolsKind::misc:
        return m_toolsMisc.get();
    }
    return nullptr;
}

BOOL QuorApp::QualifiesForTools(QuorToolsKind kind) const {
    switch (kind) {
    case QuorToolsKind::ems:
        return LookUpProgID(kD723AcqSim) >= 0 && IsCatalogued(kD723Entry);
    case QuorToolsKind::com:
        return LookUpProgID(kD733AcqSim) >= 0 && IsCatalogued(kD733Entry);
    case QuorToolsKind::misc:
        return TRUE;
    }
    return FALSE;
}

void QuorApp::CreateToolsMenus() {
    for (QuorToolsSeam* tools : {m_toolsEms.get(), m_toolsCom.get(), m_toolsMisc.get()})
        tools->BuildToolList();
    if (m_toolsMenuPosition == -1)
        m_toolsMenuPosition = m_equipmentMenuPosition == -1 ? 3 : m_equipmentMenuPosition + 1;
    const int p = m_toolsMenuPosition;
    m_toolsEms->SetOption(5, p);
    m_toolsEms->SetOption(6, p + 1);
    m_toolsEms->SetOption(4, p + 2);
    m_toolsCom->SetOption(3, p);
    m_toolsCom->SetOption(6, p + 1);
    m_toolsCom->SetOption(4, p + 2);
    m_toolsMisc->SetOption(4, p + 2);
    for (QuorToolsKind kind : {QuorToolsKind::ems, QuorToolsKind::com, QuorToolsKind::misc}) {
        if (!QualifiesForTools(kind)) continue;
        GetToolsManager(kind)->BuildMenu(m_mainFrame->GetMenu());
        GetToolsManager(kind)->BuildToolBars(m_mainFrame->GetStandardToolBar());
    }
}

void QuorApp::AddAcquisitionMenus() {
    for (QuorToolsKind kind : {QuorToolsKind::ems, QuorToolsKind::com, QuorToolsKind::misc}) {
        if (!QualifiesForTools(kind)) continue;
        GetToolsManager(kind)->BuildMenu(GetAppMenu().GetMenu());
        GetToolsManager(kind)->AddToolBarsToViewMenu(GetAppMenu().GetMenu());
    }
}

void QuorApp::OnMenuLoaded() {
    for (QuorToolsSeam* tools : {m_toolsEms.get(), m_toolsCom.get(), m_toolsMisc.get()})
        tools->TranslateTools();
}

void QuorApp::ClearStaleSimulators() {
    QMenu* menu = GetAppMenu().GetMenu();
    if (LookUpProgID(kD723AcqSim) >= 0) {
        if (IsServerRunning(kD723AcqSim)) EndProcessByName(kD723AcqSim);
        m_acquisition = std::make_unique<KxCoObject>(kD723AcqSim, IsServerRunning(kD723AcqSim));
        if (!IsServerRunning(kD723AcqSim)) m_acquisition.reset();
        if (IsCatalogued(kD723Entry)) m_toolsEms->AddToolBarsToViewMenu(menu);
    }
    if (LookUpProgID(kD733AcqSim) >= 0) {
        if (IsServerRunning(kD733AcqSim)) EndProcessByName(kD733AcqSim);
        if (IsCatalogued(kD733Entry)) m_toolsCom->AddToolBarsToViewMenu(menu);
    }
    m_toolsMisc->AddToolBarsToViewMenu(menu);
}

BOOL QuorApp::BindCalculator() {
    try {
        m_calculator = std::make_unique<KxSCalcDll>();
    } catch (KxException* exception) {
        exception->Delete();
        // A registry that does not read is the likeliest cause, and no reinstallation mends it.
        std::string text = KxLoadText(IDS_CANNOT_FIND_COMPONENTS);
        const std::string damage = pf::RegHiveDamage(pf::MachineHivePath());
        if (!damage.empty()) text += "\n" + Sentence(damage);
        ShowMessage(text, QMessageBox::Warning, QMessageBox::Ok);
        return FALSE;
    }
    m_calculator->SetNotifyWindow(m_mainFrame->GetReceiver());
    m_calculator->SetAlwaysNotify(m_animationRate);
    m_calculator->SetACNetwork(m_acNetwork);
    return TRUE;
}

BOOL QuorApp::ProcessShellCommand(const CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
        return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    }
    return FALSE;
}

int QuorApp::ExitInstance() {
    KxAskToEndBy({});
    CloseRunningInstruments();
    m_toolsEms.reset();
    m_toolsCom.reset();
    m_toolsMisc.reset();
    m_acquisition.reset();
    m_calculator.reset();
    m_singleApp.reset();
    RegisterCategories(FALSE);
    return KxApp::ExitInstance();
}

void QuorApp::CloseRunningInstruments() {
    for (KxGuiComponent* entry : m_catalogue) {
        if (entry->commandId >= ID_INSTRUMENT_FIRST && entry->commandId <= ID_INSTRUMENT_LAST)
            CloseRunningInstrument(entry->GetProgID().c_str());
        delete entry;
    }
    m_catalogue.clear();
}

// Only the categories this start added go again at its exit: another program's registration of one
// stays, and a start that handed its file over to the running program added none, so it takes nothing
// of that program's away.
int QuorApp::RegisterCategories(BOOL registering) {
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    try {
        KxInterface<ICatRegister, IID_ICatRegister> categories(manager);
        if (!registering) {
            if (!m_addedCategories.empty())
                categories->UnRegisterCategories(static_cast<ULONG>(m_addedCategories.size()),
                                                 m_addedCategories.data());
            m_addedCategories.clear();
            return 1;
        }
        KxInterface<ICatInformation, IID_ICatInformation> known(manager);
        std::array<CATEGORYINFO, kCategories.size()> infos{};
        for (size_t i = 0; i < kCategories.size(); ++i) {
            infos[i] = KxCategoryInfo(kCategories[i]);
            LPOLESTR description = nullptr;
            if (known->GetCategoryDesc(infos[i].catid, infos[i].lcid, &description) == CAT_E_CATIDNOEXIST)
                m_addedCategories.push_back(infos[i].catid);
            CoTaskMemFree(description);
        }
        categories->RegisterCategories(static_cast<ULONG>(infos.size()), infos.data());
    } catch (KxException* exception) {
        exception->Delete();
    }
    return 1;
}

bool QuorRegisterCategories(bool registering) {
    KxCoObject manager(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    try {
        KxInterface<ICatRegister, IID_ICatRegister> categories(manager);
        std::array<CATEGORYINFO, kCategories.size()> infos{};
        std::array<CATID, kCategories.size()> ids{};
        for (size_t i = 0; i < kCategories.size(); ++i) {
            infos[i] = KxCategoryInfo(kCategories[i]);
            ids[i] = infos[i].catid;
        }
        const HRESULT result =
            registering ? categories->RegisterCategories(static_cast<ULONG>(infos.size()), infos.data())
                        : categories->UnRegisterCategories(static_cast<ULONG>(ids.size()), ids.data());
        return SUCCEEDED(result);
    } catch (KxException* exception) {
        exception->Delete();
        return false;
    }
}

BOOL QuorApp::OnCmdMsg(UINT id) {
    BOOL handled = FALSE;
    for (QuorToolsSeam* tools : {m_toolsEms.get(), m_toolsCom.get(), m_toolsMisc.get()})
        if (tools->OnCmdMsg(id)) handled = TRUE;
    if (handled) return TRUE;
    if (id >= ID_PLACE_FIRST && id <= ID_PLACE_LAST) {
        m_parts->catalogue->OnPlaceComponent(*this, id);
        return TRUE;
    }
    if (id >= ID_INSTRUMENT_FIRST && id <= ID_INSTRUMENT_LAST) {
        m_parts->catalogue->OnInstrumentCommand(*this, id);
        return TRUE;
    }
    switch (id) {
    case ID_APP_ABOUT:
        OnAppAbout();
        return TRUE;
    case ID_FILE_NEW:
        OnFileNew();
        return TRUE;
    case ID_HELP_FINDER:
        WinHelp(0, HELP_FINDER);
        return TRUE;
    case ID_APP_EXIT:
        // Closing the main window asks the documents first and then ends the message loop.
        if (QWidget* window = GetMainWnd()) window->close();
        return TRUE;
    case ID_VIEW_STATUS_BAR:
        if (auto* frame = qobject_cast<QMainWindow*>(GetMainWnd()))
            frame->statusBar()->setVisible(!frame->statusBar()->isVisible());
        return TRUE;
    case ID_FILE_PRINT_SETUP: {
        QPrinter printer;
        QPrintDialog(&printer, GetMainWnd()).exec();
        return TRUE;
    }
    default:
        return KxApp::OnCmdMsg(id);
    }
}

void QuorApp::OnAppAbout() {
    m_parts->ShowAbout(*this);
}

KxDocument* QuorApp::GetActiveDocument() {
    return m_mainFrame ? m_mainFrame->GetActiveDocument() : nullptr;
}

QWidget* QuorApp::GetMainWnd() const {
    return m_mainFrame ? m_mainFrame->GetWindow() : nullptr;
}

void QuorApp::DestroyMainFrame() {
    m_mainFrame.reset();
}

void QuorApp::OnFileNew() {
    WaitCursor wait;
    KxDocument* active = GetActiveDocument();
    if (active) {
        if (!active->SaveModified()) return;
        active->OnCloseDocument();
    }
    m_parts->documents->NewDocument();
}

KxDocument* QuorApp::OpenDocumentFile(const char* path) {
    WaitCursor wait;
    KxDocument* active = GetActiveDocument();
    // Read whole, with no window, before the bench is offered for saving: a file that cannot be
    // opened, its header or anything after it, leaves the bench as it was.
    if (!CheckDocumentFile(path)) return active;
    if (active && !active->SaveModified()) return active;
    if (active) active->OnCloseDocument();
    // Read as the disk holds it after the answer, which may have saved the bench over this very file;
    // its windows show once it is read whole.
    if (std::unique_ptr<QuorReadDocument> read = m_parts->documents->ReadDocument(path)) return read->Adopt();
    // Changed since the check, and said so: the program is not left without a bench.
    return m_parts->documents->NewDocument();
}

// Every read of the open, the checks and the read for good, is of the held file.
KxDocument* QuorApp::OpenHeldDocumentFile(const char* path, int held) {
    const QuorDocFile::HeldRead read(path ? path : "", held);
    return OpenDocumentFile(path);
}

void QuorApp::OpenChosenDocument(const std::string& path) {
    OpenDocumentFile(path.c_str());
}

BOOL QuorApp::CheckDocumentFile(const char* path) {
    // Opened, such a file would be read, shown and saved under another name.
    if (path && !KxIsTextName(QByteArray(path))) {
        ShowMessage(KxNotTextNameMessage(QByteArray(path)).toStdString(), QMessageBox::Warning,
                    QMessageBox::Ok);
        return FALSE;
    }
    if (!path || !FileExists(path)) {
        // Something that is there but no file (a folder, a named pipe) is said to be what it is.
        struct stat status {};
        const bool found = path && ::stat(path, &status) == 0;
        const bool tooLong = path && !found && errno == ENAMETOOLONG;
        const char* notAFile = found ? pf::NotAFile(status.st_mode) : nullptr;
        std::string shown = path ? path : "";
        std::string problem = notAFile ? notAFile : KxLoadText(IDS_FILE_NOT_FOUND);
        if (tooLong) {
            // Shown whole, a path this long would make the box wider than any screen.
            problem = "the path is too long (" + std::to_string(shown.size()) + " characters)";
            if (shown.size() > 2 * kShownPathEnd)
                shown = shown.substr(0, kShownPathEnd) + "..." + shown.substr(shown.size() - kShownPathEnd);
        }
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        ShowMessage(shown + "\n" + problem, QMessageBox::Warning, QMessageBox::Ok);
        return FALSE;
    }
    return m_parts->documents->CheckFile(path) ? TRUE : FALSE;
}

void QuorApp::WinHelp(DWORD_PTR data, UINT command) {
    // The main frame's help and the contents both open the program's overview page.
    if (data == kMainFrameHelp || command == HELP_FINDER) return KxApp::WinHelp(0, HELP_FINDER);
    KxApp::WinHelp(data, command);
}

void QuorApp::ShowStopwatchHelp(DWORD_PTR data, LPARAM spot) {
    const std::string own = m_helpFiles;
    m_helpFiles = kStopWatchHelpFile;
    // Opened over the stopwatch, the help hid its menu bar and buttons.
    const KxWindowSpot at = KxUnpackWindowSpot(spot);
    m_helpKeepClear = QRect(at.left, at.top, at.width, at.height);
    KxApp::WinHelp(data, HELP_CONTEXT);
    m_helpKeepClear = QRect();
    m_helpFiles = own;
}

void QuorApp::BuildFileFilter(std::string& out) {
    KxApp::BuildFileFilter(out);
    for (UINT id : {IDR_ACOMTYPE, IDR_EMSTYPE}) {
        const std::unique_ptr<KxDocTemplate> older = m_parts->documents->CreateTemplate(id);
        std::string name, extension;
        older->GetDocString(name, KxDocTemplate::filterName);
        older->GetDocString(extension, KxDocTemplate::filterExt);
        out += name + "|*" + extension + "|";
    }
}

void QuorApp::ChangeLanguage(char letter) {
    SetAcquisitionLanguage(std::string(1, letter));
    if (m_pLanguage) m_pLanguage->SetLanguage(letter);
    for (QuorToolsSeam* tools : {m_toolsCom.get(), m_toolsEms.get(), m_toolsMisc.get()})
        tools->UpdateToolsLanguage();
    if (!m_mainFrame) return;
    m_mainFrame->ChangeLanguage(letter);
    m_mainFrame->SaveToolBarState(kBarStateSection);
    m_parts->catalogue->RebuildMenus(*this, IDR_MAINFRAME, kRebuildAllMenus);
    m_mainFrame->LoadToolBarState(kBarStateSection);
}

char QuorApp::GetLanguageLetter() const {
    return m_pLanguage ? m_pLanguage->GetLanguage() : '0';
}
