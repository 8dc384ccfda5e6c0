// The single-instance guard of the main program, per user: a lock file in the user's runtime folder
// says that an instance runs, and that instance listens on a local socket beside it. A second start
// asks the running instance to come forward and stops.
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
    // forward (a bounded wait) and KxException 17 is thrown. The running instance answers a request
    // with the message id and calls bringForward.
    KxSingleApp(const std::string& mutexName, UINT message, std::function<void()> bringForward);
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
    static bool AskRunningInstance(const std::string& socketPath, UINT message);

    UINT m_message;
    std::function<void()> m_bringForward;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lock = -1;
    QLocalServer* m_server = nullptr;
};
