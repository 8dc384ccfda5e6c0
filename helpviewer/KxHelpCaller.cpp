#include "KxHelpCaller.h"

#include "framework/app/KxHelpWindow.h"

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kReadChunk = 4096;
// How often the watch looks at the interface thread's work on a page.
constexpr auto kWatchEvery = std::chrono::milliseconds(250);
// The help program's status when it ended for a page it could not show.
constexpr int kUnshownStatus = 3;

// Answers go out whole: the reader, the watch and the interface thread each write to the caller.
std::mutex g_output;

double SecondsBetween(const timespec& from, const timespec& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

// Runs task on the interface thread, in turn with the requests.
void OnInterfaceThread(QObject* receiver, std::function<void()> task) {
    QMetaObject::invokeMethod(receiver, std::move(task), Qt::QueuedConnection);
}

} // namespace

KxHelpCaller::KxHelpCaller() {
    pthread_getcpuclockid(pthread_self(), &m_interfaceClock);
    if (pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
    Answer(KxHelpWire::ReadyLine());
    m_reader = std::thread([this] { ReadInput(); });
    m_watch = std::thread([this] { Watch(); });
}

KxHelpCaller::~KxHelpCaller() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
    m_reader.join();
    m_watch.join();
    for (const int fd : m_wake)
        if (fd >= 0) ::close(fd);
}

// The reader thread: each request is taken at once and goes to the interface thread. The end of the
// input, or input that breaks the rules, ends the program.
void KxHelpCaller::ReadInput() {
    QByteArray read;
    int status = 0;
    for (;;) {
        pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(waits, m_wake[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents) return;
        char chunk[kReadChunk];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The caller is gone: the window goes with it.
        if (count <= 0) break;
        read.append(chunk, count);
        const std::optional<QList<QByteArray>> lines = KxHelpWire::TakeLines(read);
        if (!lines) {
            status = 1;
            break;
        }
        for (const QByteArray& line : *lines) {
            const std::optional<KxHelpWire::ShowRequest> request = KxHelpWire::ParseShow(line);
            if (!request) continue;
            Answer(KxHelpWire::TakenLine(request->sequence));
            OnInterfaceThread(this, [this, shown = *request] { Show(shown); });
        }
    }
    OnInterfaceThread(this, [status] { QCoreApplication::exit(status); });
}

void KxHelpCaller::Show(const KxHelpWire::ShowRequest& request) {
    Showing showing{request.sequence, request.page, {}};
    clock_gettime(m_interfaceClock, &showing.began);
    {
        std::lock_guard lock(m_mutex);
        m_showing = showing;
    }
    KxHelpWindow* window = KxShowHelpWindow(request.page, request.place, request.keepClear);
    // The example benches its pages link to open in the caller.
    window->Browser()->OnExample([](const QString& bench) { Answer(KxHelpWire::OpenLine(bench)); });
    Answer(KxHelpWire::ShownLine(request.sequence, window->Browser()->source(), window->Status()));
    // What the window still lays out as it is painted counts to the page: it has shown once the events
    // the showing posted are done.
    OnInterfaceThread(this, [this, sequence = request.sequence] { Shown(sequence); });
}

void KxHelpCaller::Shown(quint64 sequence) {
    std::lock_guard lock(m_mutex);
    if (m_showing && m_showing->sequence == sequence) m_showing.reset();
}

// The watch thread: a page that holds the interface thread past its bound ends the program, which
// says which page it was; nothing of the held thread is waited for.
void KxHelpCaller::Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_changed.wait_for(lock, kWatchEvery, [this] { return m_ending; })) {
        if (!m_showing) continue;
        timespec now{};
        if (clock_gettime(m_interfaceClock, &now) != 0) continue;
        if (SecondsBetween(m_showing->began, now) < KxHelpWire::MostShowSeconds()) continue;
        Answer(KxHelpWire::UnshownLine(m_showing->sequence, m_showing->page));
        ::_exit(kUnshownStatus);
    }
}

// Whole, at once: the caller reads what it is sent as it comes.
void KxHelpCaller::Answer(const QByteArray& line) {
    std::lock_guard lock(g_output);
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t count = ::write(STDOUT_FILENO, line.constData() + written, line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += count;
    }
}
