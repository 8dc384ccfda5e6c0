#include "framework/app/KxApp.h"

#include "framework/app/KxFileDialog.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxRegKey.h"
#include "framework/app/KxSmallWindow.h"
#include "platform/com.h"
#include "platform/modulestate.h"
#include "platform/tree.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>

namespace {

// Each program and module has its own copy of the framework, and so its own application object.
KxApp* g_app = nullptr;

constexpr REGSAM kOptionsAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
constexpr char kHelpFolderVariable[] = "QUOR_HELP_DIR";
// The help folder is share/quor/help of the tree: one folder up from a program of bin/ (and from
// everything of a built tree), two from a module of lib/quor/ or a program of libexec/quor/ of an
// installation (cmake/QuorInstall.cmake).
constexpr const char* kInstalledHelpFolders[] = {"../share/quor/help", "../../share/quor/help"};
constexpr char kHelpExtension[] = ".html";
// The language packs are data of the tree, in share/quor/languages (cmake/QuorInstall.cmake).
constexpr char kLanguageFolder[] = "/languages/";
// While registering there is no language object, and the help is not used.
constexpr char kNoLanguageLetter = '0';
// How often a handed document looks again whether the program can take it.
constexpr int kHandOverRetryMs = 250;

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The user's documents folder, or the home folder on an account that has none yet: a default folder
// that does not exist could not even be kept as it is in the Options sheet.
std::string DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdString();
    return QDir::homePath().toStdString();
}

// Where the packs of the module named moduleName, in moduleFolder, are: the tree's language folder
// where it holds a pack of the module's, else beside the module (a module whose tree ships none).
std::string LanguageFolder(const std::string& moduleFolder, const std::string& moduleName) {
    const std::string data = pf::DataFolder();
    if (data.empty()) return moduleFolder;
    const QDir languages(QString::fromStdString(data + kLanguageFolder));
    const QString packs = QString::fromStdString(moduleName) + "RC?.rc";
    const bool shipped = !languages.entryList({packs}, QDir::Files | QDir::CaseSensitive).isEmpty();
    return shipped ? data + kLanguageFolder : moduleFolder;
}

bool FileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

bool Holds(const std::deque<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The main window restored and made the active one, the bench's small windows still over it; a dialog waiting
// for an answer, or a menu that is up, stays in front of it, where the user can still reach it.
void BringMainWindowForward() {
    QWidget* window = KxGetMainWnd();
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    KxRaiseSmallWindows();
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->raise();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->raise();
    modal->activateWindow();
}

} // namespace

KxApp::KxApp(std::string moduleName, std::string helpFiles) : m_helpFileNames(std::move(helpFiles)) {
    SetModuleName(std::move(moduleName));
    g_app = this;
}

KxApp::KxApp() : KxApp(std::string(), std::string()) {}

KxApp::~KxApp() {
    // The menu the application holds goes with it while the widgets' world is still there; the
    // custom menu alone only lets go of it.
    if (QCoreApplication::instance()) m_appMenu.DestroyMenu();
    if (g_app == this) g_app = nullptr;
    for (const auto& [path, held] : m_heldFiles)
        if (held >= 0) ::close(held);
}

void KxApp::SetModuleName(std::string moduleName) {
    m_moduleName = std::move(moduleName);
    m_optionsKey = "Software\\Quandrel\\" + m_moduleName + "\\Options";
}

BOOL KxApp::InitInstance() {
    if (FAILED(CoInitialize(nullptr))) return FALSE;
    m_helpFiles = m_helpFileNames;
    const pf::ModuleHandle& module = *AfxGetStaticModuleState();
    if (m_moduleName.empty()) SetModuleName(module.Name());
    const std::string folder = module.Path().substr(0, module.Path().rfind('/') + 1);
    if (m_cmdInfo.m_nRegisterMode == 0 && !pf::InRegistrationMode())
        m_pLanguage = std::make_unique<KxLanguage>(LanguageFolder(folder, m_moduleName) + m_moduleName);
    m_moduleFolder = folder;
    KxRegisterHelpWindow();
    KxKeepOutsideTextPlain();
    return TRUE;
}

int KxApp::ExitInstance() {
    m_pLanguage.reset();
    CoUninitialize();
    return 0;
}

std::string KxApp::HelpFolder() const {
    const char* folder = std::getenv(kHelpFolderVariable);
    if (folder && *folder) return folder;
    std::error_code unreadable;
    for (const char* below : kInstalledHelpFolders)
        if (std::filesystem::is_directory(m_moduleFolder + below, unreadable)) return m_moduleFolder + below;
    return m_moduleFolder + kInstalledHelpFolders[0];
}

void KxApp::WinHelp(DWORD_PTR data, UINT command) {
    std::string names = m_helpFiles;
    if (names.empty() || (names.back() != ';' && names.back() != ',')) names += ';';
    const std::string folder = HelpFolder() + "/";
    const char letter = m_pLanguage ? m_pLanguage->GetLanguage() : kNoLanguageLetter;
    std::string path;
    do {
        const size_t cut = names.find_first_of(";,");
        path = folder + names.substr(0, cut) + letter + kHelpExtension;
        names = cut == std::string::npos ? std::string() : names.substr(cut + 1);
    } while (!FileExists(path) && !names.empty());
    m_helpFilePath = path;
    if (!FileExists(path)) return KxReportMissingHelpPage(QString::fromStdString(path), KxGetMainWnd());
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (data) url.setFragment(QString::number(data));
    KxShowHelpPage(url, m_helpKeepClear);
}

BOOL KxApp::OnCmdMsg(UINT id) {
    if (id != ID_FILE_OPEN) return FALSE;
    ShowOpenFileDialog();
    return TRUE;
}

KxDocument* KxApp::OpenDocumentFile(const char* path) {
    return nullptr;
}

KxDocument* KxApp::OpenHeldDocumentFile(const char* path, int) {
    return OpenDocumentFile(path);
}

BOOL KxApp::CheckDocumentFile(const char*) {
    return TRUE;
}

KxDocument* KxApp::GetActiveDocument() {
    return nullptr;
}

BOOL KxApp::CanOpenDocumentNow() const {
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
           QGuiApplication::mouseButtons() == Qt::NoButton;
}

BOOL KxApp::TakeHandedDocument(const std::string& path) {
    if (path.empty()) {
        BringMainWindowForward();
        return TRUE;
    }
    if (!Holds(m_handedPaths, path) && m_handedPaths.size() >= kMostHandedPaths) return FALSE;
    OpenDocumentFileWhenFree(path);
    return TRUE;
}

// The open runs from the event loop, never inside the caller: a link's click or a socket's read
// handler would otherwise run the save prompt's loop and close the document under itself.
void KxApp::OpenDocumentFileWhenFree(const std::string& path) {
    if (m_handedPaths.size() >= kMostHandedPaths || Holds(m_handedPaths, path)) return;
    m_handedPaths.push_back(path);
    if (m_handedPaths.size() > 1) return; // already on its way
    if (!m_handOver) m_handOver = std::make_unique<QObject>();
    QTimer::singleShot(0, m_handOver.get(), [this] { OpenHandedDocuments(); });
}

void KxApp::OpenHeldDocumentFileWhenFree(const std::string& path, int held) {
    const bool waiting = Holds(m_handedPaths, path);
    OpenDocumentFileWhenFree(path);
    // A path already waiting keeps what it was handed with; one refused holds nothing.
    if (waiting || !Holds(m_handedPaths, path)) {
        if (held >= 0) ::close(held);
        return;
    }
    m_heldFiles[path] = held;
}

void KxApp::OpenHandedDocuments() {
    if (m_handedPaths.empty()) return;
    if (!CanOpenDocumentNow()) {
        QTimer::singleShot(kHandOverRetryMs, m_handOver.get(), [this] { OpenHandedDocuments(); });
        return;
    }
    // Kept in front while it opens, whose prompts run the event loop: a path handed in meanwhile
    // queues behind it and waits for the next turn.
    const std::string path = m_handedPaths.front();
    // In front before a prompt of the open shows, never raised over it.
    BringMainWindowForward();
    if (const auto held = m_heldFiles.find(path); held != m_heldFiles.end()) {
        const int file = held->second;
        m_heldFiles.erase(held);
        OpenHeldDocumentFile(path.c_str(), file);
        if (file >= 0) ::close(file);
    } else {
        OpenDocumentFile(path.c_str());
    }
    m_handedPaths.pop_front();
    if (!m_handedPaths.empty()) QTimer::singleShot(0, m_handOver.get(), [this] { OpenHandedDocuments(); });
}

BOOL KxApp::LoadAppMenu(UINT menuId) {
    m_appMenu.Detach();
    return m_appMenu.LoadMenu(menuId);
}

void KxApp::ShowMenuHelp(QMenu* menu, const HELPINFO* info) {
    const int id = info->iCtrlId;
    const auto context = static_cast<DWORD_PTR>(static_cast<UINT>(id));
    if (id == 0) return WinHelp(0, HELP_INDEX);
    if (info->iContextType != HELPINFO_MENUITEM || !menu) return WinHelp(context, HELP_CONTEXT);
    const UINT state = KxMenu::GetMenuState(menu, static_cast<UINT>(id));
    // An id that no item has is no pop-up.
    if (state != 0xFFFFFFFF && (state & MF_POPUP)) return WinHelp(0, HELP_INDEX);
    WinHelp(context, HELP_CONTEXT);
}

void KxApp::GetOpenFileFilter(std::string& out) {
    out.clear();
    BuildFileFilter(out);
    std::string allFiles;
    KxLoadString(AFX_IDS_ALLFILTER, allFiles);
    out += allFiles + "|*.*||";
}

void KxApp::BuildFileFilter(std::string& out) {
    for (const auto& docTemplate : m_docTemplates) {
        std::string name;
        std::string extension;
        docTemplate->GetDocString(name, KxDocTemplate::filterName);
        docTemplate->GetDocString(extension, KxDocTemplate::filterExt);
        out += name + "|*" + extension + "|";
    }
}

void KxApp::ShowOpenFileDialog() {
    std::string filter;
    GetOpenFileFilter(filter);
    KxFileDialog dialog(KxGetMainWnd());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    KxSetFileTypes(dialog, filter);
    dialog.setDirectory(m_defaultFolder.empty() ? QString::fromStdString(DocumentsFolder())
                                                : QDir::currentPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenChosenDocument(dialog.selectedFiles().front().toStdString());
}

void KxApp::OpenChosenDocument(const std::string& path) {
    WaitCursor wait;
    // A file that cannot be opened costs the user nothing: the bench stays, unsaved changes too.
    if (!CheckDocumentFile(path.c_str())) return;
    KxDocument* active = GetActiveDocument();
    if (!m_docTemplates.empty() && m_docTemplates.front()->IsMDI() && active) {
        if (!active->SaveModified()) return;
        active->OnCloseDocument();
    }
    OpenDocumentFile(path.c_str());
}

void KxApp::LoadDefaultFolder() {
    KxRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, m_optionsKey.c_str(), kOptionsAccess))
        key.Create(HKEY_CURRENT_USER, m_optionsKey.c_str());
    std::string folder;
    if (!key.QueryStringValue(folder, m_defaultFolderValueName.c_str())) {
        folder = DocumentsFolder();
        key.SetStringValue(folder.c_str(), m_defaultFolderValueName.c_str());
    }
    key.Close();
    m_defaultFolder = folder;
    QDir::setCurrent(QString::fromStdString(folder));
}

void KxApp::AddDocTemplate(std::unique_ptr<KxDocTemplate> docTemplate) {
    m_docTemplates.push_back(std::move(docTemplate));
}

namespace {
std::vector<std::string>& KeptArguments() {
    static std::vector<std::string> kept;
    return kept;
}

// The working folder the program was started in: the settings move the program to the documents
// folder before the command line's document is opened, so a relative name is read against this one.
std::string& StartFolder() {
    static std::string folder;
    return folder;
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}
} // namespace

void KxApp::KeepArguments(int argc, char** argv) {
    KeptArguments().assign(argv + std::min(argc, 1), argv + argc);
    StartFolder() = CurrentFolder();
}

void KxApp::ParseCommandLine(CCommandLineInfo& info) const {
    if (!QCoreApplication::instance()) return;
    const QStringList decoded = QCoreApplication::arguments().mid(1);
    const std::vector<std::string>& kept = KeptArguments();
    std::vector<std::string> arguments;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        // The bytes kept where they are what the toolkit decoded (kept for another application object,
        // they are not), else its text.
        const auto at = static_cast<size_t>(i);
        const bool same = at < kept.size() && QString::fromLocal8Bit(kept[at]) == decoded[i];
        arguments.push_back(same ? kept[at] : decoded[i].toStdString());
    }
    KxParseCommandLine(info, arguments);
    // Bytes, not text: a name that is not valid UTF-8 keeps its bytes to be said to be so.
    std::string& name = info.m_strFileName;
    const bool document =
        info.m_nShellCommand == CCommandLineInfo::FileOpen || info.m_nShellCommand == CCommandLineInfo::FilePrint;
    if (document && !name.empty() && name.front() != '/') {
        const std::string folder = StartFolder().empty() ? CurrentFolder() : StartFolder();
        if (!folder.empty()) name = folder + (folder.back() == '/' ? "" : "/") + name;
    }
}

KxApp* AfxGetApp() {
    return g_app;
}

// The patterns go after the name, where the dialog reads them, and the dialog shows the name alone.
void KxSetFileTypes(QFileDialog& dialog, const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        if (filters.isEmpty() && !patterns.isEmpty() && patterns.front().startsWith(QStringLiteral("*.")) &&
            patterns.front() != QStringLiteral("*.*"))
            dialog.setDefaultSuffix(patterns.front().mid(2));
        patterns.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
}
