// The single-instance guard of the main program, per user: a lock file in the user's runtime folder
// says that an instance runs, and that instance listens on a local socket beside it. A second start
// asks the running instance to come forward, handing it the document it was given, and stops.
//
// A request is one line, the message id, and for a document " " and the length of its path, followed
// by the path's bytes; the answer is the message id's line. The socket is the user's own (its folder
// is), and a request carries only an absolute path, which the running instance opens as File > Open
// does: nothing in it is run.
#pragma once

#include "platform/types.h"

#include <QObject>
#include <functional>
#include <string>

class KxApp;
class KxDocTemplate;
class QLocalServer;

class KxSingleApp : public QObject {
public:
    // Takes the lock named mutexName; when another instance holds it, that instance is asked to come
    // forward and to open documentPath (none when empty; a relative path is taken from this process's
    // current folder), a bounded wait, and KxException 17 is thrown. The running instance answers a
    // request with the message id and calls bringForward with the document's absolute path (empty for
    // none).
    KxSingleApp(const std::string& mutexName, UINT message, const std::string& documentPath,
                std::function<void(const std::string& documentPath)> bringForward);
    // Stops listening and releases the lock.
    ~KxSingleApp() override;
    KxSingleApp(const KxSingleApp&) = delete;
    KxSingleApp& operator=(const KxSingleApp&) = delete;

    // Registers the documents' file type with the desktop to open with this program
    // (KxShellRegistration); compat adds the print command. dde has no counterpart on the desktop.
    void RegisterShellOpen(KxApp* app, KxDocTemplate* docTemplate, BOOL compat, BOOL dde);

    // The folder of the lock file and the socket.
    static std::string RuntimeFolder();

private:
    void Listen();
    void Answer();
    // TRUE when the running instance confirmed the request.
    static bool AskRunningInstance(const std::string& socketPath, UINT message,
                                   const std::string& documentPath);

    UINT m_message;
    std::function<void(const std::string&)> m_bringForward;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lock = -1;
    QLocalServer* m_server = nullptr;
};
