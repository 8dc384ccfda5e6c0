// The single-instance guard of the main program, per user: a lock file in the user's runtime folder
// says that an instance runs, and that instance listens on a local socket beside it. A second start
// asks the running instance to come forward, handing it the document it was given, and stops.
//
// A request is one line, the message id, and for a document " " and the length of its path, followed
// by the path's bytes; the answer is the message id's line when the running instance took it, the id
// and " refused" when it could not. The folder of the lock and the socket is the user's alone (it is
// checked, not trusted: without such a folder the program runs unguarded), the socket takes only the
// user's own connections, and a request carries only an absolute path, which the running instance
// opens as File > Open does: nothing in it is run.
//
// The running instance serves few connections at once, each for one request and a short time, and
// reads no more than a request holds: a program that connects and says nothing, or says too much,
// costs it nothing lasting. Should its socket go (an accept error closes it, someone removes its
// file), it listens again.
#pragma once

#include "platform/types.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

class KxApp;
class KxDocTemplate;
class QLocalServer;
class QLocalSocket;
class QTimer;

class KxSingleApp : public QObject {
public:
    // What the running instance does with a request: true when it took the document (an empty
    // path: only came forward), false when it refuses it.
    using Receiver = std::function<bool(const std::string& documentPath)>;

    // The code of the KxException a second start throws when the running instance did not take its
    // request (17, KxException::alreadyRunning, when it did).
    static constexpr int32_t notHandedOver = 19;
    // The connections served at once; more are closed as they come.
    static constexpr int kMostConnections = 16;
    // How long a connection may stay open, its request answered or not.
    static constexpr int kConnectionMs = 5000;

    // Takes the lock named mutexName; when another instance holds it, that instance is asked to come
    // forward and to open documentPath (none when empty; a relative path is taken from this process's
    // current folder), a bounded wait, and KxException 17 is thrown when it took the request, 19 when
    // not, after saying why on the error output. Without a folder of the user's own, the guard is
    // skipped (said on the error output) and construction ends normally. The running instance answers
    // a request with what receive answers for the document's absolute path (empty for none).
    KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                Receiver receive);
    // Stops listening and releases the lock.
    ~KxSingleApp() override;
    KxSingleApp(const KxSingleApp&) = delete;
    KxSingleApp& operator=(const KxSingleApp&) = delete;

    // Registers the documents' file type with the desktop to open with this program
    // (KxShellRegistration); compat adds the print command. dde has no counterpart on the desktop.
    void RegisterShellOpen(KxApp* app, KxDocTemplate* docTemplate, BOOL compat, BOOL dde);

    // The folder of the lock file and the socket, made when missing: in $XDG_RUNTIME_DIR, else in the
    // temporary folder ($TMPDIR, else /tmp) with the user's id in its name. Empty, said on the error
    // output, when what is there is not a folder of this user's alone (a link, another owner, access
    // for others).
    static std::string RuntimeFolder();
    // The time a connection may stay open (kConnectionMs), shorter for a test.
    void SetConnectionTime(int ms) { m_connectionMs = ms; }
    // True while the guard is taken and its socket listens.
    bool IsListening() const;

private:
    enum class Outcome { taken, refused, none };

    void Listen();
    // Listens again when the socket stopped listening or its file is not the one it made.
    void KeepListening();
    void Answer();
    void Serve(QLocalSocket* socket);
    void Read(QLocalSocket* socket, qsizetype& pathLength);
    static Outcome AskRunningInstance(const std::string& socketPath, UINT message,
                                      const std::string& documentPath);
    // Throws KxException 17 when the running instance took the request, else says why and throws 19.
    [[noreturn]] void HandOver(const std::string& documentPath);

    UINT m_message;
    Receiver m_receive;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lock = -1;
    QLocalServer* m_server = nullptr;
    QTimer* m_watch = nullptr;
    // The socket file the server made, to tell it from one put in its place.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    int m_connections = 0;
    int m_connectionMs = kConnectionMs;
};
