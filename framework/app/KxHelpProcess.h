// The help program, QuorHelp, beside the program that asks for help: the help window runs in a process
// of its own, so that a page that costs the viewer minutes costs that process, never the bench's menus,
// simulation or save. The program starts it at its first request, from the folder of its own binary,
// and talks to it over its standard input and output, one line a message (KxHelpWire.h):
// - each page asked for is sent with the place a new help window takes (KxHelpWindowPlace);
// - the help program says at once that it took a request, and then that the page shows;
// - it hands back the example benches whose links the reader followed, which open here when they
//   are examples beside the pages asked for (KxOpenHelpProgramExample); any other is refused and said.
// The program never waits on it, not even to end it. A help program that is not ready within kStartMs
// of its start, that has not taken a request within kAnswerMs of its sending, or whose messages break
// the rules, is ended, the main window's status bar says which of these it was, and a fresh one shows
// that request, once. One that could not show a page (KxHelpWire::kMostShowSeconds) ends itself, and the
// status bar names the page. One that ends on its own (its window closed) starts again at the next
// request.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

class QProcess;
class QWidget;

class KxHelpProcess : public QObject {
public:
    // How long a running help program may take to take a request, and a starting one to be ready.
    static constexpr int kAnswerMs = 4000;
    static constexpr int kStartMs = 30000;
    // The help program's file, beside the program's own binary.
    static constexpr char kProgramName[] = "QuorHelp";

    // The program's one connection, made at its first use and ended with the application.
    static KxHelpProcess& Program();
    // The program's connection if help was asked for; null before.
    static KxHelpProcess* Find();

    KxHelpProcess();
    ~KxHelpProcess() override;
    KxHelpProcess(const KxHelpProcess&) = delete;
    KxHelpProcess& operator=(const KxHelpProcess&) = delete;

    // Asks for the page; a new help window takes the place given (empty: the help program's default),
    // and an open one moves off keepClear.
    void Show(const QUrl& page, const QRect& place, const QRect& keepClear = {});
    // Ends the help program, with its window.
    void End();

    // The help program's process id; 0 while none runs.
    qint64 ProcessId() const;
    // A request sent that the help program has not taken yet.
    bool Waiting() const { return m_waiting; }
    // A request taken whose page does not show yet: the help program is busy with it.
    bool Busy() const { return m_busy; }
    // The page the help program last said it shows, with what its status bar says of it; empty while
    // none runs.
    QUrl Shown() const { return m_shown; }
    QString ShownStatus() const { return m_shownStatus; }
    // How many pages were asked for, and how many help programs were ended for not starting, not
    // answering or breaking the rules.
    int Requests() const { return m_requests; }
    int Ended() const { return m_ended; }

    // Takes one line the help program sent, without its line break.
    void Take(const QByteArray& line);

private:
    struct Request {
        QUrl page;
        QRect place;
        QRect keepClear;
    };

    // Why a help program was ended.
    enum class Failure { notStarting, notAnswering, brokenLine };

    bool Start();
    void NotStarted();
    void Send();
    void Read();
    void Failed(Failure failure);
    void Finished();
    bool SendAgain(bool waiting);
    void Drop();
    static void Tell(const QString& text);

    std::unique_ptr<QProcess> m_process;
    QTimer m_deadline;
    QByteArray m_input;
    Request m_request;
    quint64 m_sequence = 0;
    bool m_ready = false;
    bool m_waiting = false;
    bool m_busy = false;
    // The latest request was sent again to a fresh help program: once only, so that a help program
    // that never answers does not start without end.
    bool m_resent = false;
    QUrl m_shown;
    QString m_shownStatus;
    // The folders of the pages asked for (KxHelpFolderOf): the examples beside them open.
    QStringList m_helpFolders;
    // The page the help program said it could not show, before it ended; empty while none.
    QUrl m_unshown;
    quint64 m_unshownSequence = 0;
    int m_requests = 0;
    int m_ended = 0;
};
