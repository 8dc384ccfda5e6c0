#include "workbench/app/KxHandOverServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// Connecting to the running instance, writing the request and confirming each wait at most this
// long, so that a hung instance cannot hold up the second start.
constexpr int kAskWaitMs = 200;
// The answer comes from the running instance's own thread for it, whatever else it does: a wait
// beyond this is a hung or stopped instance.
constexpr int kAnswerWaitMs = 3000;
// How often the running instance looks whether its socket still listens.
constexpr int kWatchMs = 1000;
// The longest path a request carries: room beyond the system's own limit, so that the running
// instance can say that a path is too long rather than drop it.
constexpr qsizetype kMostPathBytes = 4 * PATH_MAX;
// A request's head line: the message id, a space and the path's length.
constexpr qsizetype kMostHeadBytes = 32;
constexpr char kRefused[] = " refused";

QByteArray Request(UINT message, const std::string& documentPath) {
    QByteArray head = QByteArray::number(message);
    if (!documentPath.empty()) head += ' ' + QByteArray::number(static_cast<qsizetype>(documentPath.size()));
    return head + '\n' + QByteArray::fromStdString(documentPath);
}

// The answer, and for a taken one the second start's confirmation too.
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

// A connection of another user is not served, whatever reached the socket.
bool IsFromThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == geteuid();
}

// Where one connection's request stands.
struct Connection {
    // The length of the path the request carries once its head line is read.
    qsizetype pathLength = -1;
    // The path answered as taken, until the second start confirms it.
    std::optional<std::string> answered;
    bool counted = true;
};
} // namespace

// Lives and works on the server's thread.
class KxHandOverServer::Listener : public QObject {
public:
    explicit Listener(KxHandOverServer& owner) : m_owner(owner) {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&m_server, &QLocalServer::newConnection, this, [this] { Answer(); });
        Listen();
        connect(&m_watch, &QTimer::timeout, this, [this] { KeepListening(); });
        m_watch.start(kWatchMs);
    }
    // The connections go first, told nothing more: their ends would call back into a listener
    // half gone.
    ~Listener() override {
        m_owner.m_listening = false;
        m_server.close();
        for (QLocalSocket* socket : m_server.findChildren<QLocalSocket*>()) {
            socket->disconnect(this);
            delete socket;
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    void Listen();
    // Listens again when the socket stopped listening or its file is not the one it made.
    void KeepListening();
    void Answer();
    void Serve(QLocalSocket* socket);
    void Read(QLocalSocket* socket, Connection& connection);
    void Confirm(QLocalSocket* socket, Connection& connection);
    void End(QLocalSocket* socket, Connection& connection);

    KxHandOverServer& m_owner;
    QLocalServer m_server;
    QTimer m_watch;
    // The socket file the server made, to tell it from one put in its place.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    int m_connections = 0;
};

void KxHandOverServer::Listener::Listen() {
    m_server.close();
    const QString path = QString::fromStdString(m_owner.m_socketPath);
    // The guard's lock is ours, so a socket left behind by an instance that died is stale.
    QLocalServer::removeServer(path);
    m_owner.m_listening = m_server.listen(path);
    struct stat status {};
    if (!m_owner.m_listening || lstat(m_owner.m_socketPath.c_str(), &status) != 0) return;
    m_socketDevice = status.st_dev;
    m_socketInode = status.st_ino;
}

void KxHandOverServer::Listener::KeepListening() {
    struct stat status {};
    const bool made = lstat(m_owner.m_socketPath.c_str(), &status) == 0 && status.st_dev == m_socketDevice &&
                      status.st_ino == m_socketInode;
    if (!made || !m_server.isListening()) Listen();
}

void KxHandOverServer::Listener::Answer() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_connections < kMostConnections && IsFromThisUser(*socket)) {
            Serve(socket);
            continue;
        }
        socket->abort();
        socket->deleteLater();
    }
}

void KxHandOverServer::Listener::Serve(QLocalSocket* socket) {
    ++m_connections;
    auto connection = std::make_shared<Connection>();
    connect(socket, &QLocalSocket::disconnected, this,
            [this, socket, connection] { End(socket, *connection); });
    QTimer::singleShot(m_owner.m_connectionMs.load(), socket, [this, socket, connection] {
        socket->abort();
        End(socket, *connection);
    });
    // Nothing is read beyond what a request may hold.
    socket->setReadBufferSize(kMostHeadBytes + kMostPathBytes);
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, connection] { Read(socket, *connection); });
}

// Counted out once, whether it ends by itself or by time; a request answered but not confirmed
// gives its place back.
void KxHandOverServer::Listener::End(QLocalSocket* socket, Connection& connection) {
    if (connection.answered) m_owner.Unreserve();
    connection.answered.reset();
    if (std::exchange(connection.counted, false)) --m_connections;
    socket->deleteLater();
}

// One request a connection: once it is answered and confirmed, or once it cannot be one, the
// connection closes.
void KxHandOverServer::Listener::Read(QLocalSocket* socket, Connection& connection) {
    if (socket->state() != QLocalSocket::ConnectedState) return;
    if (connection.answered) return Confirm(socket, connection);
    if (connection.pathLength < 0) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMostHeadBytes) socket->disconnectFromServer();
            return;
        }
        connection.pathLength = PathLength(socket->readLine(), m_owner.m_message);
        if (connection.pathLength < 0) return socket->disconnectFromServer();
    }
    if (socket->bytesAvailable() < connection.pathLength) return;
    const QByteArray path = socket->read(connection.pathLength);
    if (!path.isEmpty() && !IsHandedPath(path)) return socket->disconnectFromServer();
    const bool taken = m_owner.Reserve(path.toStdString());
    socket->write(ReplyLine(m_owner.m_message, taken));
    if (!taken) return socket->disconnectFromServer();
    socket->flush();
    connection.answered = path.toStdString();
    // The confirmation may have come with the request.
    Confirm(socket, connection);
}

void KxHandOverServer::Listener::Confirm(QLocalSocket* socket, Connection& connection) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMostHeadBytes) socket->disconnectFromServer();
        return;
    }
    const bool confirmed = socket->readLine() == ReplyLine(m_owner.m_message, true);
    const std::string path = *std::exchange(connection.answered, std::nullopt);
    if (confirmed)
        m_owner.Queue(path);
    else
        m_owner.Unreserve();
    socket->disconnectFromServer();
}

void KxHandOverServer::Thread::run() {
    Listener listener(m_owner);
    m_owner.m_started.release();
    exec();
}

KxHandOverServer::KxHandOverServer(std::string socketPath, UINT message, std::function<void()> arrived)
    : m_socketPath(std::move(socketPath)), m_message(message), m_arrived(std::move(arrived)) {
    m_thread.start();
    m_started.acquire();
}

KxHandOverServer::~KxHandOverServer() {
    m_thread.quit();
    m_thread.wait();
}

std::optional<std::string> KxHandOverServer::Oldest() const {
    const std::lock_guard guard(m_lock);
    return m_waiting.empty() ? std::nullopt : std::optional<std::string>(m_waiting.front());
}

void KxHandOverServer::RemoveOldest() {
    const std::lock_guard guard(m_lock);
    if (!m_waiting.empty()) m_waiting.pop_front();
}

bool KxHandOverServer::Reserve(const std::string& path) {
    const std::lock_guard guard(m_lock);
    const bool waiting = std::find(m_waiting.begin(), m_waiting.end(), path) != m_waiting.end();
    if (!waiting && m_waiting.size() + m_reserved >= kMostWaiting) return false;
    ++m_reserved;
    return true;
}

// A path already waiting is not queued twice.
void KxHandOverServer::Queue(const std::string& path) {
    {
        const std::lock_guard guard(m_lock);
        --m_reserved;
        if (std::find(m_waiting.begin(), m_waiting.end(), path) != m_waiting.end()) return;
        m_waiting.push_back(path);
    }
    if (m_arrived) m_arrived();
}

void KxHandOverServer::Unreserve() {
    const std::lock_guard guard(m_lock);
    --m_reserved;
}

KxHandOverServer::Outcome KxHandOverServer::Ask(const std::string& socketPath, UINT message,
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
    if (answer == ReplyLine(message, false)) return Outcome::refused;
    if (answer != ReplyLine(message, true)) return Outcome::none;
    socket.write(ReplyLine(message, true));
    return socket.waitForBytesWritten(kAskWaitMs) ? Outcome::taken : Outcome::none;
}
