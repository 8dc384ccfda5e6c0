#include "workbench/app/KxSingleApp.h"

#include "framework/app/KxDocTemplate.h"
#include "framework/core/KxException.h"
#include "workbench/app/KxShellRegistration.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each step of asking the running instance waits at most this long, so a hung instance cannot
// hold up the second start.
constexpr int kAnswerWaitMs = 200;
// The longest path a request carries: room beyond the system's own limit, so that the running
// instance can say that a path is too long rather than drop it.
constexpr qsizetype kMostPathBytes = 4 * PATH_MAX;
// A request's head line: the message id, a space and the path's length.
constexpr qsizetype kMostHeadBytes = 32;

QByteArray Request(UINT message, const std::string& documentPath = {}) {
    QByteArray head = QByteArray::number(message);
    if (!documentPath.empty()) head += ' ' + QByteArray::number(static_cast<qsizetype>(documentPath.size()));
    return head + '\n' + QByteArray::fromStdString(documentPath);
}

// The length of the path that follows a request's head line, 0 for none; -1 when the line is no
// request: another message, a length out of bounds or not written plainly in digits.
qsizetype PathLength(const QByteArray& line, UINT message) {
    const QByteArray head = QByteArray::number(message);
    if (line == head + '\n') return 0;
    if (!line.startsWith(head + ' ') || !line.endsWith('\n')) return -1;
    const QByteArray digits = line.mid(head.size() + 1).chopped(1);
    bool number = false;
    const qsizetype length = digits.toLongLong(&number);
    if (!number || length <= 0 || length > kMostPathBytes || QByteArray::number(length) != digits) return -1;
    return length;
}

// What the running instance takes for a path: absolute, and with no zero byte to cut it short.
bool IsHandedPath(const QByteArray& path) {
    return path.startsWith('/') && !path.contains('\0');
}
} // namespace

std::string KxSingleApp::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime ? std::string(runtime) + "/quor" : "/tmp/quor-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

KxSingleApp::KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                         std::function<void(const std::string&)> bringForward)
    : m_message(message), m_bringForward(std::move(bringForward)) {
    const std::string folder = RuntimeFolder();
    m_lockPath = folder + "/" + mutexName + ".lock";
    m_socketPath = folder + "/" + mutexName + ".socket";
    m_lock = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file there is no guard, and the start goes on.
    if (m_lock < 0) return;
    if (flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        Listen();
        return;
    }
    close(m_lock);
    m_lock = -1;
    // The running instance has a current folder of its own.
    AskRunningInstance(m_socketPath, m_message,
                       documentPath.empty() ? documentPath
                                            : std::filesystem::absolute(documentPath).string());
    throw new KxException(KxException::alreadyRunning);
}

KxSingleApp::~KxSingleApp() {
    if (m_server) {
        m_server->close();
        delete m_server;
    }
    if (m_lock >= 0) close(m_lock);
}

void KxSingleApp::Listen() {
    // The lock is ours, so a socket left behind by an instance that died is stale.
    QLocalServer::removeServer(QString::fromStdString(m_socketPath));
    m_server = new QLocalServer;
    if (!m_server->listen(QString::fromStdString(m_socketPath))) return;
    connect(m_server, &QLocalServer::newConnection, this, [this] { Answer(); });
}

void KxSingleApp::Answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The length of the path the request carries once its head line is read; one request a
        // connection, and nothing read after it.
        enum : qsizetype { awaitingHead = -1, answered = -2 };
        auto pathLength = std::make_shared<qsizetype>(awaitingHead);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, pathLength] {
            if (*pathLength == answered) return;
            if (*pathLength == awaitingHead) {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kMostHeadBytes) socket->disconnectFromServer();
                    return;
                }
                *pathLength = PathLength(socket->readLine(), m_message);
                if (*pathLength < 0) return socket->disconnectFromServer();
            }
            if (socket->bytesAvailable() < *pathLength) return;
            const QByteArray path = socket->read(*pathLength);
            if (!path.isEmpty() && !IsHandedPath(path)) return socket->disconnectFromServer();
            *pathLength = answered;
            socket->write(Request(m_message));
            socket->flush();
            if (m_bringForward) m_bringForward(path.toStdString());
        });
    }
}

bool KxSingleApp::AskRunningInstance(const std::string& socketPath, UINT message,
                                     const std::string& documentPath) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(Request(message, documentPath));
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
    // One bound for the whole answer, however it arrives.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    return socket.readLine() == Request(message);
}

// The desktop reads its file types from the user's XDG data folder, not from the registry. A DDE
// command has no counterpart there: a second start reaches the running instance through its socket.
void KxSingleApp::RegisterShellOpen(KxApp*, KxDocTemplate* docTemplate, BOOL compat, BOOL) {
    if (!docTemplate) return;
    KxShellRegistration::DocumentType type;
    docTemplate->GetDocString(type.id, KxDocTemplate::regFileTypeId);
    docTemplate->GetDocString(type.name, KxDocTemplate::regFileTypeName);
    docTemplate->GetDocString(type.extension, KxDocTemplate::filterExt);
    KxShellRegistration::Register(type, QCoreApplication::applicationFilePath().toStdString(),
                                  compat != FALSE);
}
