#include "KxHelpCaller.h"

#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxHelpWire.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

namespace {
constexpr int kReadChunk = 4096;
}

KxHelpCaller::KxHelpCaller() : m_input(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_input, &QSocketNotifier::activated, this, [this] { Read(); });
    Answer(KxHelpWire::ReadyLine());
}

void KxHelpCaller::Read() {
    char chunk[kReadChunk];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // The caller is gone, or broke the rules: the window goes with it.
    if (count <= 0) {
        m_input.setEnabled(false);
        return QCoreApplication::exit(0);
    }
    m_read.append(chunk, count);
    const std::optional<QList<QByteArray>> lines = KxHelpWire::TakeLines(m_read);
    if (!lines) {
        m_input.setEnabled(false);
        return QCoreApplication::exit(1);
    }
    for (const QByteArray& line : *lines)
        Take(line);
}

void KxHelpCaller::Take(const QByteArray& line) {
    const std::optional<KxHelpWire::ShowRequest> request = KxHelpWire::ParseShow(line);
    if (!request) return;
    Answer(KxHelpWire::TakenLine(request->sequence));
    KxHelpWindow* window = KxShowHelpWindow(request->page, request->place, request->keepClear);
    // The example benches its pages link to open in the caller.
    window->Browser()->OnExample([](const QString& bench) { Answer(KxHelpWire::OpenLine(bench)); });
    Answer(KxHelpWire::ShownLine(request->sequence, window->Browser()->source(), window->Status()));
}

// Whole, at once: the caller reads what it is sent as it comes.
void KxHelpCaller::Answer(const QByteArray& line) {
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t count = ::write(STDOUT_FILENO, line.constData() + written, line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += count;
    }
}
