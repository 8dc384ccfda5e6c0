#include "workbench/app/KxSingleApp.h"

#include "framework/app/KxDocTemplate.h"
#include "framework/core/KxException.h"
#include "workbench/app/KxShellRegistration.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each step of asking the running instance waits at most this long, so a hung instance cannot
// hold up the second start.
constexpr int kAnswerWaitMs = 200;

QByteArray Request(UINT message) {
    return QByteArray::number(message) + '\n';
}
} // namespace

std::string KxSingleApp::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime ? std::string(runtime) + "/quor" : "/tmp/quor-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

KxSingleApp::KxSingleApp(const std::string& mutexName, UINT message, std::function<void()> bringForward)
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
    AskRunningInstance(m_socketPath, m_message);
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() != Request(m_message)) return socket->disconnectFromServer();
            socket->write(Request(m_message));
            socket->flush();
            if (m_bringForward) m_bringForward();
        });
    }
}

bool KxSingleApp::AskRunningInstance(const std::string& socketPath, UINT message) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(Request(message));
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerWaitMs)) return false;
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
