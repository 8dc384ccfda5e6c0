#include "framework/app/KxEndingSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
// While the start still runs, the loop is looked for again this often.
constexpr int kLoopWaitMs = 50;

int g_pipe[2] = {-1, -1};

// Async-signal-safe: a write, errno kept.
void OnEndingSignal(int) {
    const int error = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = error;
}

// Quitting before the loop runs would be forgotten once it starts.
void EndLoop() {
    if (QThread::currentThread()->loopLevel() > 0) return QCoreApplication::quit();
    QTimer::singleShot(kLoopWaitMs, QCoreApplication::instance(), EndLoop);
}

} // namespace

void KxEndOnSignals() {
    if (g_pipe[0] >= 0 || !QCoreApplication::instance()) return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        EndLoop();
    });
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
