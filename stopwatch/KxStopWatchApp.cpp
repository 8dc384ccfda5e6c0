#include "KxStopWatchApp.h"

#include "KxFactory.h"
#include "KxStopWatchDlg.h"
#include "KxStopWatchIds.h"
#include "KxUnknown.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxRegKey.h"
#include "framework/app/KxWindow.h"
#include "framework/core/KxException.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/modulestate.h"
#include "platform/resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <strings.h>

namespace {

constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components\\KxStopwatch";
constexpr char kMainProgramLanguageKey[] = "Software\\Quandrel\\Quor\\Language";
constexpr char kLanguageValue[] = "Language";
constexpr char kLanguagesKey[] = "Software\\Quandrel\\Kxtxt";
constexpr char kLanguageNameValue[] = "ID";
constexpr char kDefaultLanguageName[] = "English";
constexpr char kNoLanguage = '0';
constexpr UINT HELP_KEY = 0x0101;
// The main program's frame, found among the user's processes; a program that does not answer in
// this time is taken for none.
constexpr char kMainProgramReceiver[] = "KxMainFrame";
constexpr int kFindMainProgramMs = 300;

enum ServerAction { serve = 0, registerServer = 1, unregisterServer = 2 };

// No new client reaches a server that is on its way out; then the main loop ends.
void EndServing() {
    KxRevokeClassObjects();
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

// The registration callback reports a missing category manager by KxException; the registration
// ends there, as the run does.
template <class Step> void Registering(Step&& step) {
    try {
        step();
    } catch (KxException* exception) {
        exception->Delete();
    }
}

} // namespace

void KxStopWatchCmdLineInfo::ParseParam(const char* param, BOOL isSwitch, BOOL isLast) {
    if (isSwitch && param) {
        if (strcasecmp(param, "UnregServer") == 0)
            serverAction = unregisterServer;
        else if (strcasecmp(param, "RegServer") == 0)
            serverAction = registerServer;
    }
    CCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

KxStopWatchApp::KxStopWatchApp() : KxApp("KxStopWatch", "Stopwatch") {}

BOOL KxStopWatchApp::InitInstance() {
    if (FAILED(CoInitialize(nullptr))) return FALSE;
    if (!KxApp::InitInstance()) return FALSE;
    KxStopWatchCmdLineInfo command;
    ParseCommandLine(command);
    KxSetQuitAction(EndServing);
    switch (command.serverAction) {
    case unregisterServer:
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kCatalogueKey);
        Registering([] { KxUnregisterClassTable(); });
        return FALSE;
    case registerServer: {
        KxRegKey catalogue;
        catalogue.Create(HKEY_LOCAL_MACHINE, kCatalogueKey);
        catalogue.Close();
        Registering([] { KxRegisterClassTable(pf::MainModule().Path()); });
        return FALSE;
    }
    default:
        break;
    }
    // On an X server without a window manager the window is still given the keyboard, at its showing
    // and at a click, as one would give it.
    pf::ReturnKeyboard();
    KxRegisterClassObjects();
    CoResumeClassObjects();
    ApplyMainProgramLanguage();
    LoadLanguageList();
    return TRUE;
}

int KxStopWatchApp::ExitInstance() {
    KxRevokeClassObjects();
    KxApp::ExitInstance();
    CoUninitialize();
    return 0;
}

BOOL KxStopWatchApp::OnCmdMsg(UINT id) {
    switch (id) {
    case ID_HELP_CONTENTS:
        WinHelp(0, HELP_FINDER);
        return TRUE;
    case ID_HELP_INDEX:
        WinHelp(0, HELP_KEY);
        return TRUE;
    default:
        return KxApp::OnCmdMsg(id);
    }
}

void KxStopWatchApp::WinHelp(DWORD_PTR data, UINT command) {
    static const UINT message = RegisterWindowMessageA(kStopWatchHelpMessage);
    const pid_t program = pf::FindRemoteReceiver(kMainProgramReceiver, kFindMainProgramMs);
    // The help opens clear of the stopwatch's window, which the main program cannot see.
    LPARAM spot = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<const KxStopWatchDlg*>(window) && window->isVisible()) {
            const QRect frame = window->frameGeometry();
            spot = KxPackWindowSpot({frame.left(), frame.top(), frame.width(), frame.height()});
        }
    if (program > 0 && pf::PostToRemoteReceiver(program, kMainProgramReceiver, message, data, spot)) return;
    KxApp::WinHelp(data, command);
}

void KxStopWatchApp::ApplyMainProgramLanguage() {
    KxRegKey key;
    std::string value;
    if (key.Open(HKEY_CURRENT_USER, kMainProgramLanguageKey) ||
        key.Create(HKEY_CURRENT_USER, kMainProgramLanguageKey))
        key.QueryStringValue(value, kLanguageValue);
    if (m_pLanguage) m_pLanguage->SetLanguage(value.empty() ? kNoLanguage : value.front());
}

void KxStopWatchApp::LoadLanguageList() {
    m_languages.clear();
    KxRegKey languages;
    std::string name;
    if (!languages.Open(HKEY_LOCAL_MACHINE, kLanguagesKey, KEY_READ)) return;
    for (BOOL more = languages.EnumFirstSubKey(name); more; more = languages.EnumNextSubKey(name)) {
        KxRegKey language;
        if (!language.Open(HKEY_LOCAL_MACHINE, (std::string(kLanguagesKey) + "\\" + name).c_str(), KEY_READ))
            continue;
        std::string shown;
        if (!language.QueryStringValue(shown, kLanguageNameValue)) shown = kDefaultLanguageName;
        m_languages.push_back(name + shown);
    }
}
