#include "workbench/app/KxSingleApp.h"

#include "framework/app/KxDocTemplate.h"
#include "framework/core/KxException.h"
#include "workbench/app/KxShellRegistration.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Connecting to the running instance and writing the request each wait at most this long, so that a
// hung instance cannot hold up the second start.
constexpr int kAskWaitMs = 200;
// The answer may wait for a running instance that is busy a while (opening a bench), not for ever.
constexpr int kAnswerWaitMs = 3000;
// How often the running instance looks whether its socket still listens.
constexpr int kWatchMs = 1000;
// The longest path a request carries: room beyond the system's own limit, so that the running
// instance can say that a path is too long rather than drop it.
constexpr qsizetype kMostPathBytes = 4 * PATH_MAX;
// A request's head line: the message id, a space and the path's length.
constexpr qsizetype kMostHeadBytes = 32;
constexpr char kRefused[] = " refused";

QByteArray Request(UINT message, const std::string& documentPath = {}) {
    QByteArray head = QByteArray::number(message);
    if (!documentPath.empty()) head += ' ' + QByteArray::number(static_cast<qsizetype>(documentPath.size()));
    return head + '\n' + QByteArray::fromStdString(documentPath);
}

QByteArray ReplyLine(UINT message, bool taken) {
    return QByteArray::number(message) + (taken ? "" : kRefused) + '\n';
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

// A line on the error output, where a start that ends without a window says why.
void Tell(const std::string& text) {
    std::cerr << program_invocation_short_name << ": " << text << std::endl;
}

// The runtime folder and what makes it unfit for the guard (empty when nothing does): another user
// who made it first could hold the lock and receive every path.
struct Folder {
    std::string path;
    std::string fault;
};

std::string FolderFault(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::string("cannot be made: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return "is a link";
    if (!S_ISDIR(status.st_mode)) return "is not a folder";
    if (status.st_uid != geteuid()) return "belongs to another user";
    if (status.st_mode & (S_IRWXG | S_IRWXO)) return "is open to other users";
    return {};
}

Folder PrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* temp = std::getenv("TMPDIR");
    const std::string path = runtime && *runtime ? std::string(runtime) + "/quor"
                                                 : std::string(temp && *temp ? temp : "/tmp") + "/quor-" +
                                                       std::to_string(geteuid());
    mkdir(path.c_str(), 0700);
    return {path, FolderFault(path)};
}

// A connection of another user is not served, whatever reached the socket.
bool IsFromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == geteuid();
}
} // namespace

std::string KxSingleApp::RuntimeFolder() {
    const Folder folder = PrivateFolder();
    return folder.fault.empty() ? folder.path : std::string();
}

KxSingleApp::KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                         Receiver receive)
    : m_message(message), m_receive(std::move(receive)) {
    const Folder folder = PrivateFolder();
    if (!folder.fault.empty()) {
        Tell(folder.path + " " + folder.fault + ": running without the single-instance guard");
        return;
    }
    m_lockPath = folder.path + "/" + mutexName + ".lock";
    m_socketPath = folder.path + "/" + mutexName + ".socket";
    m_lock = open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        Tell(m_lockPath + ": " + std::strerror(errno) + ": running without the single-instance guard");
        return;
    }
    if (flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        m_server = new QLocalServer;
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] { Answer(); });
        Listen();
        m_watch = new QTimer(this);
        connect(m_watch, &QTimer::timeout, this, [this] { KeepListening(); });
        m_watch->start(kWatchMs);
        return;
    }
    close(m_lock);
    m_lock = -1;
    HandOver(documentPath);
}

KxSingleApp::~KxSingleApp() {
    if (m_server) {
        m_server->close();
        delete m_server;
    }
    if (m_lock >= 0) close(m_lock);
}

bool KxSingleApp::IsListening() const {
    return m_server && m_server->isListening();
}

void KxSingleApp::Listen() {
    m_server->close();
    // The lock is ours, so a socket left behind by an instance that died is stale.
    QLocalServer::removeServer(QString::fromStdString(m_socketPath));
    if (!m_server->listen(QString::fromStdString(m_socketPath))) return;
    struct stat status {};
    if (lstat(m_socketPath.c_str(), &status) != 0) return;
    m_socketDevice = status.st_dev;
    m_socketInode = status.st_ino;
}

void KxSingleApp::KeepListening() {
    struct stat status {};
    const bool made = lstat(m_socketPath.c_str(), &status) == 0 && status.st_dev == m_socketDevice &&
                      status.st_ino == m_socketInode;
    if (!made || !m_server->isListening()) Listen();
}

void KxSingleApp::Answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_connections < kMostConnections && IsFromThisUser(*socket)) {
            Serve(socket);
            continue;
        }
        socket->abort();
        socket->deleteLater();
    }
}

void KxSingleApp::Serve(QLocalSocket* socket) {
    ++m_connections;
    // Counted out once, whether it ends by itself or by time.
    const auto end = [this, socket, counted = std::make_shared<bool>(true)] {
        if (std::exchange(*counted, false)) --m_connections;
        socket->deleteLater();
    };
    connect(socket, &QLocalSocket::disconnected, this, end);
    QTimer::singleShot(m_connectionMs, socket, [socket, end] {
        socket->abort();
        end();
    });
    // Nothing is read beyond what a request may hold.
    socket->setReadBufferSize(kMostHeadBytes + kMostPathBytes);
    // The length of the path the request carries once its head line is read.
    auto pathLength = std::make_shared<qsizetype>(-1);
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, pathLength] { Read(socket, *pathLength); });
}

// One request a connection: once it is answered, or once it cannot be one, the connection closes.
void KxSingleApp::Read(QLocalSocket* socket, qsizetype& pathLength) {
    if (socket->state() != QLocalSocket::ConnectedState) return;
    if (pathLength < 0) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMostHeadBytes) socket->disconnectFromServer();
            return;
        }
        pathLength = PathLength(socket->readLine(), m_message);
        if (pathLength < 0) return socket->disconnectFromServer();
    }
    if (socket->bytesAvailable() < pathLength) return;
    const QByteArray path = socket->read(pathLength);
    if (!path.isEmpty() && !IsHandedPath(path)) return socket->disconnectFromServer();
    const bool taken = !m_receive || m_receive(path.toStdString());
    socket->write(ReplyLine(m_message, taken));
    socket->disconnectFromServer();
}

void KxSingleApp::HandOver(const std::string& documentPath) {
    std::string path = documentPath;
    if (!path.empty()) {
        // The running instance has a current folder of its own.
        std::error_code unknown;
        path = std::filesystem::absolute(documentPath, unknown).string();
        if (unknown) {
            Tell(documentPath + " was not handed to the running instance: the current folder is gone");
            throw new KxException(notHandedOver);
        }
    }
    switch (AskRunningInstance(m_socketPath, m_message, path)) {
    case Outcome::taken:
        throw new KxException(KxException::alreadyRunning);
    case Outcome::refused:
        Tell("the running instance refused " + path + ": too many documents wait to open there");
        break;
    case Outcome::none:
        Tell("the running instance did not answer" + (path.empty() ? std::string() : " about " + path));
        break;
    }
    throw new KxException(notHandedOver);
}

KxSingleApp::Outcome KxSingleApp::AskRunningInstance(const std::string& socketPath, UINT message,
                                                     const std::string& documentPath) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(kAskWaitMs)) return Outcome::none;
    socket.write(Request(message, documentPath));
    if (!socket.waitForBytesWritten(kAskWaitMs)) return Outcome::none;
    // One bound for the whole answer, however it arrives.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    while (!socket.canReadLine())
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Outcome::none;
    const QByteArray answer = socket.readLine();
    if (answer == ReplyLine(message, true)) return Outcome::taken;
    return answer == ReplyLine(message, false) ? Outcome::refused : Outcome::none;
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
