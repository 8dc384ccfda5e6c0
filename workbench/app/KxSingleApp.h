// The single-instance guard of the main program, per user: a lock file in the user's runtime folder
// says that an instance runs, and that instance listens on a local socket beside it
// (KxHandOverServer). A second start asks the running instance to come forward, handing it the
// document it was given, and stops.
//
// The folder of the lock and the socket is the user's alone (it is checked, not trusted: where it is
// not, the program runs unguarded, in a runtime folder of its own), the socket takes only the user's
// own connections, and a request carries only an absolute path, which the running instance opens as
// File > Open does: nothing in it is run.
#pragma once

#include "platform/types.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KxApp;
class KxDocTemplate;
class KxHandOverServer;
class QTimer;

class KxSingleApp : public QObject {
public:
    // What the running instance does with a request: true when it took the document (an empty
    // path: only came forward), false when it refuses it.
    using Receiver = std::function<bool(const std::string& documentPath)>;

    // The code of the KxException a second start throws when the running instance did not take its
    // request (17, KxException::alreadyRunning, when it did).
    static constexpr int32_t notHandedOver = 19;

    // Takes the lock named mutexName; when another instance holds it, that instance is asked to come
    // forward and to open documentPath (none when empty; a relative path is taken from this process's
    // current folder), a bounded wait, and KxException 17 is thrown when it took the request, 19 when
    // not, after saying why on the error output and, where there is a display, in a message window.
    // Without a folder of the user's own, the guard is skipped (said on the error output) and
    // construction ends normally. The running instance answers a request as soon as it has queued it
    // and hands it, on this thread once it is free, to receive with the document's absolute path
    // (empty for none); a request that receive refuses waits and is handed again a little later.
    KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                Receiver receive);
    // Stops listening and releases the lock.
    ~KxSingleApp() override;
    KxSingleApp(const KxSingleApp&) = delete;
    KxSingleApp& operator=(const KxSingleApp&) = delete;

    // Registers the documents' file type with the desktop to open with this program
    // (KxShellRegistration); compat adds the print command. dde has no counterpart on the desktop.
    void RegisterShellOpen(KxApp* app, KxDocTemplate* docTemplate, BOOL compat, BOOL dde);

    // The folder of the lock file and the socket: the user's runtime folder (pf::UserRuntimeFolder).
    // Empty when that is not shared by the user's starts: the usual one was not the user's alone.
    static std::string RuntimeFolder();
    // The time a connection may stay open (KxHandOverServer::kConnectionMs), shorter for a test.
    void SetConnectionTime(int ms);
    // True while the guard is taken and its socket listens.
    bool IsListening() const;

private:
    // Hands the queued requests to m_receive, oldest first, while it takes them.
    void Deliver();
    // Throws KxException 17 when the running instance took the request, else says why and throws 19.
    [[noreturn]] void HandOver(const std::string& documentPath);

    UINT m_message;
    Receiver m_receive;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lock = -1;
    std::unique_ptr<KxHandOverServer> m_server;
    // Hands a refused request again.
    QTimer* m_retry = nullptr;
    bool m_delivering = false;
};
