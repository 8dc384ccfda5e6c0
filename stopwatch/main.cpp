// The stopwatch program KxStopWatch. A registering or unregistering run needs no display; a serving
// run shows its window when a client asks for it.
#include "KxStopWatchApp.h"
#include "framework/app/KxEndingSignals.h"
#include "platform/com.h"
#include "platform/messages.h"
#include "platform/runtimefolder.h"

#include <QApplication>

#include <optional>
#include <string>
#include <vector>

namespace {
int ServerActionOf(int argc, char* argv[]) {
    KxStopWatchCmdLineInfo command;
    KxParseCommandLine(command, std::vector<std::string>(argv + 1, argv + argc));
    return command.serverAction;
}

int Run() {
    KxStopWatchApp app;
    if (app.InitInstance()) KxRunEventLoop();
    return app.ExitInstance();
}
} // namespace

int main(int argc, char* argv[]) {
    if (ServerActionOf(argc, argv) != 0) {
        // Registration writes no per-user settings and sets up no language.
        pf::SetRegistrationMode(true);
        QCoreApplication application(argc, argv);
        return Run();
    }
    KxCatchEndingSignals();
    std::optional<pf::RuntimeFolderLent> lent(std::in_place);
    QApplication application(argc, argv);
    lent.reset();
    // Ended by the session as the program it serves is, it still leaves the folder they met in.
    KxEndOnSignals();
    QApplication::setApplicationName("Stopwatch");
    // The calls of clients, and the registered messages, run on the user interface thread.
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });
    const int result = Run();
    pf::SetDispatcher({});
    return result;
}
