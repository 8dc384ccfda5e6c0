#include "workbench/app/KxSingleApp.h"

#include "framework/app/KxDocTemplate.h"
#include "framework/app/KxMessageBox.h"
#include "framework/core/KxException.h"
#include "platform/runtimefolder.h"
#include "workbench/app/KxHandOverServer.h"
#include "workbench/app/KxInstalledTree.h"
#include "workbench/app/KxShellRegistration.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {
// How soon a request that the program could not take yet is handed to it again.
constexpr int kRetryMs = 250;

// A line on the error output, where a start that ends without a window says why.
void Tell(const std::string& text) {
    std::cerr << program_invocation_short_name << ": " << text << std::endl;
}

// A start from the desktop has no terminal to read its error output: where a display is there, what
// it could not do shows in a message window too.
void TellInWindow(const std::string& text) {
    Tell(text);
    const QString platform = QGuiApplication::platformName();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform == "offscreen" ||
        platform == "minimal" || !QGuiApplication::primaryScreen())
        return;
    QString sentence = QString::fromStdString(text);
    sentence[0] = sentence[0].toUpper();
    KxMessageBox(nullptr, QGuiApplication::applicationDisplayName(), sentence + '.', QMessageBox::Warning);
}
} // namespace

std::string KxSingleApp::RuntimeFolder() {
    const pf::RuntimeFolder folder = pf::UserRuntimeFolder();
    return folder.fault.empty() ? folder.path : std::string();
}

KxSingleApp::KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                         Receiver receive)
    : m_message(message), m_receive(std::move(receive)) {
    const pf::RuntimeFolder folder = pf::UserRuntimeFolder();
    if (!folder.fault.empty()) {
        Tell(folder.usual + " " + folder.fault + ": running without the single-instance guard");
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
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(kRetryMs);
        connect(m_retry, &QTimer::timeout, this, [this] { Deliver(); });
        m_server = std::make_unique<KxHandOverServer>(m_socketPath, message, [this] {
            QMetaObject::invokeMethod(
                this, [this] { Deliver(); }, Qt::QueuedConnection);
        });
        return;
    }
    close(m_lock);
    m_lock = -1;
    HandOver(documentPath);
}

// The server's thread ends before the lock goes, and with it any call it posted here.
KxSingleApp::~KxSingleApp() {
    m_server.reset();
    if (m_lock >= 0) close(m_lock);
}

bool KxSingleApp::IsListening() const {
    return m_server && m_server->IsListening();
}

void KxSingleApp::SetConnectionTime(int ms) {
    if (m_server) m_server->SetConnectionTime(ms);
}

// A receiver that runs the event loop cannot come back here and hand the same request twice.
void KxSingleApp::Deliver() {
    if (m_delivering) return;
    const QScopedValueRollback delivering(m_delivering, true);
    while (const std::optional<std::string> path = m_server->Oldest()) {
        if (m_receive && !m_receive(*path)) return m_retry->start();
        m_server->RemoveOldest();
    }
}

void KxSingleApp::HandOver(const std::string& documentPath) {
    std::string path = documentPath;
    if (!path.empty()) {
        // The running instance has a current folder of its own.
        std::error_code unknown;
        path = std::filesystem::absolute(documentPath, unknown).string();
        if (unknown) {
            TellInWindow(documentPath +
                         " was not handed to the running instance: the current folder is gone");
            throw new KxException(notHandedOver);
        }
    }
    switch (KxHandOverServer::Ask(m_socketPath, m_message, path)) {
    case KxHandOverServer::Outcome::taken:
        throw new KxException(KxException::alreadyRunning);
    case KxHandOverServer::Outcome::refused:
        TellInWindow("the running instance refused " + path + ": too many documents wait to open there");
        break;
    case KxHandOverServer::Outcome::none:
        TellInWindow("the running instance did not answer" +
                     (path.empty() ? std::string() : ", so " + path + " was not opened"));
        break;
    }
    throw new KxException(notHandedOver);
}

// The desktop reads its file types from the XDG data folders, not from the registry. A DDE command
// has no counterpart there: a second start reaches the running instance through its socket. An
// installation ships the program's desktop entry and file type, so only a tree without them (a build
// tree) registers per user; an installed program takes away the per-user registration it makes
// needless, which would otherwise outlive a removed program, claiming the files for a dead command.
void KxSingleApp::RegisterShellOpen(KxApp*, KxDocTemplate* docTemplate, BOOL compat, BOOL) {
    if (!docTemplate) return;
    KxShellRegistration::DocumentType type;
    docTemplate->GetDocString(type.id, KxDocTemplate::regFileTypeId);
    docTemplate->GetDocString(type.name, KxDocTemplate::regFileTypeName);
    docTemplate->GetDocString(type.extension, KxDocTemplate::filterExt);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (KxInstalledTree::ShipsDesktopEntry())
        KxShellRegistration::Unregister(type, program);
    else
        KxShellRegistration::Register(type, program, compat != FALSE);
}
