// The main program Quor. A registering run ("-RegServer", as an installation starts it) writes the
// program's own text pack into the machine's registry and an unregistering run ("-UnregServer")
// removes it; both end at once and need no display.
#include "framework/app/KxApp.h"
#include "framework/app/KxCmdLineInfo.h"
#include "framework/app/KxEndingSignals.h"
#include "framework/app/KxProgramOptions.h"
#include "platform/runtimefolder.h"
#include "workbench/app/KxProfile.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/VoltageFrequencyBlock.h"
#include "workbench/desktop/QuorProgramIcon.h"
#include "workbench/program/QuorProgramParts.h"
#include "workbench/views/KxOpenGLRC.h"

#include <QApplication>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace {
const KxProgramUsage kUsage{
    "Quor",
    "Quor, a virtual training laboratory for hydraulics and its electrical control.",
    {{"RegServer", "Registers the program's texts in the installation's machine registry, and ends.", ""},
     {"UnregServer", "Removes the program's texts from the machine registry, and ends.", ""},
     {"p", "Opens the bench file to be printed (File > Print prints it).", ""}},
    "file",
    "A bench file (.qrf) to open; a running Quor opens it in its own window."};

// Runs the registered messages of every thread on the user-interface thread.
void InstallDispatcher() {
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });
}

int Run() {
    QuorApp app(std::make_unique<QuorProgramParts>());
    if (!app.InitInstance()) {
        app.DestroyMainFrame();
        app.ExitInstance();
        // A second start whose request the running program took has done what it was asked, and so
        // has a start a signal asked to end.
        return app.IsHandedOver() || KxEndAskedWhileStarting() ? 0 : 1;
    }
    KxRunEventLoop();
    app.DestroyMainFrame();
    return app.ExitInstance();
}
} // namespace

int main(int argc, char* argv[]) {
    // Past the file-size limit a write fails with EFBIG, which its writer reports, rather than the
    // limit's signal ending the program: the program's own files hold it off as they are written
    // (platform/filesizelimit.h), but others write too (at the first start, Mesa's shader cache grows
    // its index past a small limit). The programs it starts inherit this.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const std::optional<int> answered = KxAnswerHelpOrVersion(argc, argv, kUsage)) return *answered;
    CCommandLineInfo command;
    KxParseCommandLine(command, std::vector<std::string>(argv + 1, argv + argc));
    if (command.m_nShellCommand == CCommandLineInfo::AppRegister)
        return RegisterOwnTextPack() && QuorRegisterCategories(true) ? 0 : 1;
    if (command.m_nShellCommand == CCommandLineInfo::AppUnregister)
        return UnregisterOwnTextPack() && QuorRegisterCategories(false) ? 0 : 1;
    // A signal that comes while the program starts is kept until its loops can end.
    KxCatchEndingSignals();
    // Chosen before any thread runs: where the usual folder is not the user's alone, the choice sets
    // the environment that the programs started later inherit.
    pf::UserRuntimeFolder();
    // The rendering contexts' format depends on this setting and must be fixed before Qt starts.
    const KxProfile profile("Quandrel", "Quor");
    KxOpenGLRC::PrepareProgram(profile.GetProfileInt("Settings", "UseHWAcceleration", 0));
    KxHoldForTest("application");
    std::optional<pf::RuntimeFolderLent> lent(std::in_place);
    QApplication application(argc, argv);
    lent.reset();
    KxApp::KeepArguments(argc, argv);
    KxEndOnSignals();
    QApplication::setApplicationName("Quor");
    // Every window of the program, the equipment's own windows among them, bears it.
    QApplication::setWindowIcon(QuorProgramIcon());
    InstallDispatcher();
    const int result = Run();
    pf::SetDispatcher({});
    return result;
}
