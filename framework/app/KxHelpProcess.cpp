#include "framework/app/KxHelpProcess.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxHelpWire.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>

namespace {

// The program's connection: a child of the application object, so that it and its help program go
// with the application.
QPointer<KxHelpProcess> g_program;

// How long the program's end waits for its killed help program to be gone, which the system does at
// once.
constexpr int kReapMs = 2000;

QString ProgramPath() {
    return QCoreApplication::applicationDirPath() + '/' + KxHelpProcess::kProgramName;
}

} // namespace

KxHelpProcess& KxHelpProcess::Program() {
    if (!g_program) {
        g_program = new KxHelpProcess;
        g_program->setParent(QCoreApplication::instance());
    }
    return *g_program;
}

KxHelpProcess* KxHelpProcess::Find() {
    return g_program;
}

KxHelpProcess::KxHelpProcess() {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { Failed(m_ready ? Failure::notAnswering : Failure::notStarting); });
}

KxHelpProcess::~KxHelpProcess() {
    m_deadline.stop();
    if (!m_process) return;
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(kReapMs);
}

qint64 KxHelpProcess::ProcessId() const {
    return m_process ? m_process->processId() : 0;
}

void KxHelpProcess::Show(const QUrl& page, const QRect& place, const QRect& keepClear) {
    const QString folder = KxHelpFolderOf(page);
    if (!folder.isEmpty() && !m_helpFolders.contains(folder)) m_helpFolders.append(folder);
    m_request = {page, place, keepClear};
    m_resent = false;
    ++m_requests;
    Send();
}

void KxHelpProcess::End() {
    Drop();
    m_waiting = false;
    m_busy = false;
    m_shown.clear();
    m_shownStatus.clear();
    m_unshown.clear();
}

// Sends the latest request, starting the help program first where none runs.
void KxHelpProcess::Send() {
    if (!m_process && !Start()) return;
    m_waiting = true;
    m_process->write(KxHelpWire::ShowLine({++m_sequence, m_request.place, m_request.keepClear, m_request.page}));
    // A help program still busy with a request taken before keeps the deadline it has.
    if (m_ready && !m_deadline.isActive()) m_deadline.start(kAnswerMs);
}

bool KxHelpProcess::Start() {
    m_process = std::make_unique<QProcess>();
    // What it writes to its error output is the program's; its output holds only its messages.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, [this] { Read(); });
    connect(m_process.get(), &QProcess::finished, this, [this] { Finished(); });
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) NotStarted();
    });
    m_ready = false;
    m_input.clear();
    // What is written before it runs waits for it.
    m_process->start(ProgramPath(), {});
    if (!m_process) return false;
    m_deadline.start(kStartMs);
    return true;
}

// Said from the event loop: the process object may be in the middle of its start.
void KxHelpProcess::NotStarted() {
    End();
    QTimer::singleShot(0, this, [] {
        KxMessageBox(KxGetMainWnd(), QCoreApplication::applicationName(),
                     QString::fromStdString(KxLoadText(IDS_KX_HELP_NO_PROGRAM)) + ProgramPath(),
                     QMessageBox::Warning);
    });
}

void KxHelpProcess::Read() {
    if (!m_process) return;
    m_input += m_process->readAllStandardOutput();
    const std::optional<QList<QByteArray>> lines = KxHelpWire::TakeLines(m_input);
    if (!lines) return Failed(Failure::brokenLine);
    for (const QByteArray& line : *lines) {
        Take(line);
        if (!m_process) return;
    }
}

void KxHelpProcess::Take(const QByteArray& line) {
    const QList<QByteArray> words = KxHelpWire::Words(line);
    const QByteArray& message = words.front();
    if (message == "ready") {
        m_ready = true;
        if (m_waiting) {
            m_deadline.start(kAnswerMs);
        } else {
            m_deadline.stop();
        }
    } else if (message == "taken" && words.size() == 2) {
        if (KxHelpWire::Sequence(words[1]) != m_sequence) return;
        m_waiting = false;
        m_busy = true;
        m_deadline.stop();
    } else if (message == "shown" && words.size() == 4) {
        m_shown = KxHelpWire::Link(words[2]);
        m_shownStatus = KxHelpWire::Text(words[3]);
        if (KxHelpWire::Sequence(words[1]) == m_sequence) m_busy = false;
    } else if (message == "unshown" && words.size() == 3) {
        m_unshown = KxHelpWire::Link(words[2]);
        m_unshownSequence = KxHelpWire::Sequence(words[1]).value_or(0);
    } else if (message == "open" && words.size() == 2) {
        // The help program names the bench the reader followed; what it says is judged here all the
        // same, against the pages this program asked for.
        const QString refusal = KxOpenHelpProgramExample(KxHelpWire::Link(words[1]), m_helpFolders);
        if (!refusal.isEmpty()) Tell(refusal);
    }
}

// A help program that does not start or take a request in time, or whose messages break the rules, is
// ended; the request waiting goes to a fresh one, once. The status bar says which it was.
void KxHelpProcess::Failed(Failure failure) {
    const bool waiting = m_waiting;
    End();
    ++m_ended;
    QString text;
    switch (failure) {
    case Failure::notStarting:
        text = QString::fromStdString(KxLoadText(IDS_KX_HELP_NOT_STARTED)).arg(kStartMs / 1000);
        break;
    case Failure::notAnswering:
        text = QString::fromStdString(KxLoadText(IDS_KX_HELP_ENDED)).arg(kAnswerMs / 1000);
        break;
    case Failure::brokenLine:
        text = QString::fromStdString(KxLoadText(IDS_KX_HELP_BROKEN));
        break;
    }
    const bool again = SendAgain(waiting);
    Tell(text + (again ? QString::fromStdString(KxLoadText(IDS_KX_HELP_AGAIN)) : QString('.')));
}

// A help program that could not show a page said which before it ended: the status bar names it, and
// a later request it had taken goes to a fresh one. One that ended on its own after it was ready (its
// window closed) starts again for a request it had not answered, once; one that ended before it was
// ready could not start.
void KxHelpProcess::Finished() {
    if (!m_ready) return NotStarted();
    const bool waiting = m_waiting || m_busy;
    const QUrl unshown = m_unshown;
    const bool later = m_sequence != m_unshownSequence;
    End();
    if (unshown.isEmpty()) return (void)SendAgain(waiting);
    Tell(QString::fromStdString(KxLoadText(IDS_KX_HELP_UNSHOWN))
             .arg(unshown.toDisplayString(QUrl::PreferLocalFile))
             .arg(KxHelpWire::MostShowSeconds()));
    if (later) SendAgain(waiting);
}

// Once for each request, so that a help program that never answers is not started without end;
// whether the request was sent again.
bool KxHelpProcess::SendAgain(bool waiting) {
    if (!waiting || m_resent) return false;
    m_resent = true;
    Send();
    return true;
}

// Its signals may be on their way: the process object goes once they are. Nothing here waits for it to
// end: it is killed (it keeps nothing, and a stopped or held one ends so too), and its object goes once
// the system says it has ended.
void KxHelpProcess::Drop() {
    m_deadline.stop();
    if (!m_process) return;
    QProcess* ending = m_process.release();
    ending->disconnect(this);
    ending->setParent(this);
    connect(ending, &QProcess::finished, ending, &QObject::deleteLater);
    ending->kill();
}

// On the main window's status bar; a program whose main window has none is told in a message box that
// does not wait for an answer.
void KxHelpProcess::Tell(const QString& text) {
    auto* frame = qobject_cast<QMainWindow*>(KxGetMainWnd());
    if (frame && frame->statusBar()) return frame->statusBar()->showMessage(text);
    std::unique_ptr<QMessageBox> box =
        KxMakeMessageBox(KxGetMainWnd(), QCoreApplication::applicationName(), text, QMessageBox::Information);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box.release()->show();
}
