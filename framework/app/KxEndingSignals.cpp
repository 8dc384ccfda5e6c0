#include "framework/app/KxEndingSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
// The application's own loop runs (KxRunEventLoop): quitting goes through it.
bool g_loopRuns = false;
bool g_askedWhileStarting = false;
std::function<void()> g_ask;

// Async-signal-safe: a write, errno kept.
void OnEndingSignal(int) {
    const int error = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = error;
}

// Before the application's loop runs, quitting would do nothing, and a loop of the start (the splash's
// pause, a message box waiting for an answer) would keep the process: the exit ends every loop running,
// and those started after it end at once, until the application's loop runs and quits.
void End() {
    // Quitting would close every window in turn, the small ones before the main window could ask.
    if (g_ask) return g_ask();
    if (g_loopRuns) return QCoreApplication::quit();
    g_askedWhileStarting = true;
    QCoreApplication::exit(0);
}

} // namespace

void KxCatchEndingSignals() {
    if (g_pipe[0] >= 0) return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) {
        // A signal the program was started to ignore (SIGHUP under nohup, SIGINT in the background)
        // stays ignored.
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void KxEndOnSignals() {
    static bool watched = false;
    if (watched || !QCoreApplication::instance()) return;
    KxCatchEndingSignals();
    if (g_pipe[0] < 0) return;
    watched = true;
    // A signal that came before this reads at the loop's first look.
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        End();
    });
}

int KxRunEventLoop() {
    // Nothing is read from the pipe before the loop runs: from here on a signal quits it.
    g_loopRuns = true;
    if (g_askedWhileStarting) QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    const int result = QCoreApplication::exec();
    g_loopRuns = false;
    return result;
}

bool KxEndAskedWhileStarting() {
    return g_askedWhileStarting;
}

void KxAskToEndBy(std::function<void()> ask) {
    g_ask = std::move(ask);
}

void KxHoldForTest(const char* moment) {
    const char* wanted = std::getenv("QUOR_TEST_HOLD");
    if (wanted && std::strcmp(wanted, moment) == 0) std::raise(SIGSTOP);
}
