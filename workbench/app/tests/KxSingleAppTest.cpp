// The single-instance guard across processes: a second start brings the first forward, hands it the
// document it was given, and stops, saying why when the first did not take it; the running instance
// answers while it is busy, queues only confirmed, well-formed requests, from few connections at a
// time and each for a short while, and keeps its socket; the guard lives only in a folder of the
// user's alone.
#include "workbench/app/KxSingleApp.h"
#include "framework/app/KxApp.h"
#include "framework/core/KxException.h"
#include "platform/messages.h"
#include "platform/runtimefolder.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"
#include "workbench/app/KxHandOverServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr char kGuardName[] = "MutexQuorTest";

// Keeps what the running instance is handed, and takes it.
KxSingleApp::Receiver Recording(std::vector<std::string>& handed) {
    return [&handed](const std::string& path) {
        handed.push_back(path);
        return true;
    };
}

// Runs the event loop a while.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done holds, within the tests' shared bound; whether it came to hold.
bool PumpUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(quortest::kWaitMs);
    while (!done() && !deadline.hasExpired())
        Pump(10);
    return done();
}

// The current folder, made a folder that is then removed, until the scope ends.
class GoneFolder {
public:
    explicit GoneFolder(const std::filesystem::path& folder) : m_before(std::filesystem::current_path()) {
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        std::filesystem::remove(folder);
    }
    ~GoneFolder() { std::filesystem::current_path(m_before); }
    GoneFolder(const GoneFolder&) = delete;
    GoneFolder& operator=(const GoneFolder&) = delete;

private:
    std::filesystem::path m_before;
};

class KxSingleAppTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) m_application = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Runs the probe to its end while this process answers it; its exit code. What it said on its
    // error output is kept in m_probeSaid.
    int RunProbe(const std::vector<std::string>& document = {}) {
        std::vector<std::string> arguments = {kGuardName};
        arguments.insert(arguments.end(), document.begin(), document.end());
        const pid_t probe = apptest::StartProgram(ProbePath(), arguments, m_folder / "probe.err");
        EXPECT_GT(probe, 0);
        int code = -1;
        for (int i = 0; i < 1000 && code < 0; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            code = apptest::WaitForExit(probe, 0);
        }
        if (code < 0) apptest::EndProgram(probe);
        m_probeSaid = apptest::FileText(m_folder / "probe.err");
        return code;
    }

    // Sends request on the guard's socket as another program could, and confirms a taken answer as a
    // second start does unless told not to; the answer, empty when the running instance hung up
    // without one. Returns once the running instance hung up.
    QByteArray SendRaw(const QByteArray& request, bool confirm = true) const {
        QLocalSocket socket;
        socket.connectToServer(
            QString::fromStdString(KxSingleApp::RuntimeFolder() + "/" + kGuardName + ".socket"));
        if (!socket.waitForConnected(1000)) return "not connected";
        socket.write(request);
        socket.flush();
        QByteArray answer;
        for (int i = 0; i < 200 && socket.state() == QLocalSocket::ConnectedState && !answer.endsWith('\n');
             ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            socket.waitForReadyRead(5);
            answer += socket.readAll();
        }
        if (!confirm) return answer;
        if (answer == Taken()) socket.write(Taken());
        socket.flush();
        for (int i = 0; i < 200 && socket.state() == QLocalSocket::ConnectedState; ++i)
            socket.waitForDisconnected(5);
        return answer;
    }

    static std::filesystem::path ProbePath() {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
               "single_app_probe";
    }

    UINT Message() const { return RegisterWindowMessageA("KX_QUOR_APP"); }
    QByteArray Id() const { return QByteArray::number(Message()); }
    QByteArray Request(const std::string& path) const {
        return Id() + ' ' + QByteArray::number(static_cast<qsizetype>(path.size())) + '\n' +
               QByteArray::fromStdString(path);
    }
    QByteArray Taken() const { return Id() + '\n'; }
    QByteArray Refused() const { return Id() + " refused\n"; }
    static std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(
            QString::fromStdString(KxSingleApp::RuntimeFolder() + "/" + kGuardName + ".socket"));
        EXPECT_TRUE(socket->waitForConnected(1000));
        return socket;
    }

    std::unique_ptr<QCoreApplication> m_application;
    std::string m_probeSaid;
};

// A program that opens documents once it is let, as the main program does when nothing holds it; it
// records what it opens.
class HeldApp : public KxApp {
public:
    BOOL CanOpenDocumentNow() const override { return !held; }
    KxDocument* OpenDocumentFile(const char* path) override {
        opened.push_back(path);
        return nullptr;
    }
    bool held = true;
    std::vector<std::string> opened;
};

TEST_F(KxSingleAppTest, SecondStartBringsTheFirstForwardAndStops) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (std::vector<std::string>{"", ""}));
}

// The document of a second start reaches the first byte for byte, a relative one taken from the
// second start's current folder, which the first does not share.
TEST_F(KxSingleAppTest, SecondStartHandsItsDocumentByItsAbsolutePath) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    const std::string odd = (m_folder / "two words\nnext line \xC3\xBC.qrf").string();
    EXPECT_EQ(RunProbe({odd}), KxException::alreadyRunning);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(m_folder / "here");
    std::filesystem::current_path(m_folder / "here");
    const int code = RunProbe({"bench.qrf"});
    std::filesystem::current_path(before);
    EXPECT_EQ(code, KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (std::vector<std::string>{odd, (m_folder / "here" / "bench.qrf").string()}));
}

// A request that is not one a second start makes is hung up on: nothing is brought forward or opened.
TEST_F(KxSingleAppTest, OnlyWellFormedRequestsAreTaken) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    const QByteArray id = QByteArray::number(Message());
    const QByteArray answer = id + '\n';
    ASSERT_EQ(SendRaw(id + " 7\n/b.qrf\n"), answer) << "the well-formed request the cases below spoil";
    ASSERT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    ASSERT_EQ(handed, std::vector<std::string>{"/b.qrf\n"});
    handed.clear();
    const QByteArray longest(4 * PATH_MAX, '/');
    ASSERT_EQ(SendRaw(id + ' ' + QByteArray::number(longest.size()) + '\n' + longest), answer);
    ASSERT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    ASSERT_EQ(handed, std::vector<std::string>{longest.toStdString()});
    handed.clear();
    const struct {
        const char* name;
        QByteArray request;
    } cases[] = {
        {"another message", QByteArray::number(Message() + 1) + " 6\n/b.qrf"},
        {"a relative path", id + " 5\nb.qrf"},
        {"a zero byte", id + " 6\n/b" + QByteArray(1, '\0') + "qrf"},
        {"a signed length", id + " +6\n/b.qrf"},
        {"a zero length", id + " 0\n"},
        {"a length past the bound", id + ' ' + QByteArray::number(4 * PATH_MAX + 1) + '\n' + longest + '/'},
        {"a head line without end", id + QByteArray(64, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendRaw(c.request), QByteArray());
    }
    // Nothing of the cases above was queued before this.
    ASSERT_EQ(SendRaw(Request("/c.qrf")), answer);
    EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    EXPECT_EQ(handed, std::vector<std::string>{"/c.qrf"});
}

// The running instance answers as soon as it has queued a request, whatever its own thread is busy
// with: here that thread waits, first on a second guard of its own, then for a second start to end,
// as a long open would hold it. The documents are handed on once it is free, on that thread.
TEST_F(KxSingleAppTest, ASecondStartIsAnsweredWhileTheRunningInstanceIsBusy) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    try {
        KxSingleApp second(kGuardName, Message(), "/b.qrf", nullptr);
        ADD_FAILURE() << "two guards of one name";
    } catch (KxException* exception) {
        EXPECT_EQ(exception->GetCode(), KxException::alreadyRunning);
        exception->Delete();
    }
    const pid_t probe = apptest::StartProgram(ProbePath(), {kGuardName, "/c.qrf"});
    ASSERT_GT(probe, 0);
    const int code = apptest::WaitForExit(probe, quortest::kWaitMs);
    if (code < 0) apptest::EndProgram(probe);
    EXPECT_EQ(code, KxException::alreadyRunning);
    EXPECT_TRUE(handed.empty()) << "handed on while the thread was busy";
    EXPECT_TRUE(PumpUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (std::vector<std::string>{"/b.qrf", "/c.qrf"}));
}

// A second start that gave up before it confirmed the answer has said that it failed: its document is
// never opened, and neither it nor one that confirmed with something else keeps a place in the queue.
TEST_F(KxSingleAppTest, ARequestWhoseAnswerIsNotConfirmedIsNeverOpened) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    EXPECT_EQ(SendRaw(Request("/gave-up.qrf"), false), Taken());
    for (size_t i = 0; i < KxHandOverServer::kMostWaiting; ++i)
        ASSERT_EQ(SendRaw(Request("/spoilt.qrf") + Id() + " 1\n", false), Taken());
    EXPECT_EQ(SendRaw(Request("/next.qrf")), Taken());
    EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    EXPECT_EQ(handed, std::vector<std::string>{"/next.qrf"});
}

TEST_F(KxSingleAppTest, GuardIsFreeAgainOnceTheFirstEnds) {
    { KxSingleApp first(kGuardName, Message(), "", nullptr); }
    EXPECT_EQ(RunProbe(), 0);
}

TEST_F(KxSingleAppTest, SocketLeftByADeadInstanceDoesNotBlockTheStart) {
    const std::string folder = KxSingleApp::RuntimeFolder();
    std::ofstream(folder + "/" + kGuardName + ".socket") << "stale";
    std::ofstream(folder + "/" + kGuardName + ".lock") << "";
    EXPECT_EQ(RunProbe(), 0);
    int broughtForward = 0;
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string&) {
        ++broughtForward;
        return true;
    });
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return broughtForward > 0; }));
    EXPECT_EQ(broughtForward, 1);
}

// A runtime folder that is not the user's alone could be another user's, who would hold the lock and
// receive every path; one the user may not write, or whose servers' or messages' subfolder is a link,
// leaves the program's parts nowhere to meet. Neither is used: the start says so once and goes on
// without the guard.
TEST_F(KxSingleAppTest, AnUnsafeRuntimeFolderIsNotUsedAndTheStartGoesOnUnguarded) {
    const std::filesystem::path quor = m_folder / "runtime" / "quor";
    const std::filesystem::path elsewhere = m_folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
    // Where each start makes the folder of its own instead.
    const char* temporary = std::getenv("TMPDIR");
    const std::optional<std::string> before =
        temporary ? std::optional<std::string>(temporary) : std::nullopt;
    std::filesystem::create_directories(m_folder / "tmp");
    setenv("TMPDIR", (m_folder / "tmp").c_str(), 1);
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"open to other users",
         [&] {
             std::filesystem::create_directories(quor);
             std::filesystem::permissions(quor, std::filesystem::perms::all);
         }},
        {"a link to a folder", [&] { std::filesystem::create_directory_symlink(elsewhere, quor); }},
        {"a file", [&] { std::ofstream(quor) << ""; }},
        {"not writable",
         [&] {
             std::filesystem::create_directories(quor);
             std::filesystem::permissions(quor, std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
         }},
        {"its com a link",
         [&] {
             std::filesystem::create_directories(quor);
             std::filesystem::permissions(quor, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, quor / "com");
         }},
        {"its msg a link",
         [&] {
             std::filesystem::create_directories(quor);
             std::filesystem::permissions(quor, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, quor / "msg");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(quor);
        c.make();
        // Each start here is one from outside, not one that the first started.
        unsetenv(pf::kRuntimeFolderVariable);
        std::vector<std::string> handed;
        KxSingleApp first(kGuardName, Message(), "", Recording(handed));
        unsetenv(pf::kRuntimeFolderVariable);
        EXPECT_FALSE(first.IsListening());
        EXPECT_EQ(RunProbe({"/b.qrf"}), 0);
        EXPECT_NE(m_probeSaid.find(quor.string() + " "), std::string::npos) << m_probeSaid;
        EXPECT_NE(m_probeSaid.find(": running without the single-instance guard\n"), std::string::npos)
            << m_probeSaid;
        EXPECT_EQ(m_probeSaid.find("running without"), m_probeSaid.rfind("running without"))
            << "said more than once: " << m_probeSaid;
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the guard's files went through the link";
    }
    if (before)
        setenv("TMPDIR", before->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// A second start whose current folder was removed cannot tell where a relative path points: it says
// so and ends; an absolute path is handed over, and a first start goes on.
TEST_F(KxSingleAppTest, ASecondStartInARemovedFolderSaysWhyItHandsNoRelativePath) {
    const std::string absolute = (m_folder / "work" / "b.qrf").string();
    std::vector<std::string> handed;
    int alone = -1;
    int relative = -1;
    std::string relativeSaid;
    int whole = -1;
    {
        const GoneFolder gone(m_folder / "gone");
        alone = RunProbe({"bench.qrf"});
        KxSingleApp first(kGuardName, Message(), "", Recording(handed));
        relative = RunProbe({"bench.qrf"});
        relativeSaid = m_probeSaid;
        whole = RunProbe({absolute});
        EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    }
    EXPECT_EQ(alone, 0);
    EXPECT_EQ(relative, KxSingleApp::notHandedOver);
    EXPECT_NE(
        relativeSaid.find("bench.qrf was not handed to the running instance: the current folder is gone"),
        std::string::npos)
        << relativeSaid;
    EXPECT_EQ(whole, KxException::alreadyRunning);
    EXPECT_EQ(handed, std::vector<std::string>{absolute});
}

// The socket is the user's alone, and when its file goes the running instance listens again.
TEST_F(KxSingleAppTest, TheSocketIsTheUsersAloneAndComesBackWhenRemoved) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    const std::string socket = KxSingleApp::RuntimeFolder() + "/" + kGuardName + ".socket";
    struct stat status {};
    ASSERT_EQ(lstat(socket.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u) << std::oct << status.st_mode;
    std::filesystem::remove(socket);
    EXPECT_TRUE(PumpUntil([&] { return std::filesystem::exists(socket); })) << "the socket did not come back";
    EXPECT_EQ(RunProbe({"/b.qrf"}), KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    EXPECT_EQ(handed, std::vector<std::string>{"/b.qrf"});
}

// A connection lasts for one request: it is closed once answered and confirmed, whatever follows, and
// one that says nothing is closed after a while. The answered one is served first under a time far
// beyond the wait, so only its answer can end it, however slowly a loaded machine reads it.
TEST_F(KxSingleAppTest, AConnectionEndsOnceAnsweredOrWhenItSaysNothing) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    first.SetConnectionTime(10 * 60 * 1000);
    const std::unique_ptr<QLocalSocket> talkative = Connect();
    talkative->write(Request("/b.qrf") + Taken() + QByteArray(1 << 20, 'x'));
    EXPECT_TRUE(PumpUntil([&] { return talkative->state() == QLocalSocket::UnconnectedState; }))
        << "an answered connection was kept: " << talkative->state();
    EXPECT_TRUE(PumpUntil([&] { return !handed.empty(); }));
    EXPECT_EQ(handed, std::vector<std::string>{"/b.qrf"});
    first.SetConnectionTime(200);
    const std::unique_ptr<QLocalSocket> silent = Connect();
    EXPECT_TRUE(PumpUntil([&] { return silent->state() == QLocalSocket::UnconnectedState; }))
        << "a silent connection was kept: " << silent->state();
    EXPECT_EQ(handed, std::vector<std::string>{"/b.qrf"});
}

// Connections beyond the bound are closed as they come; the ones served stay, and once one ends a
// new one is served.
TEST_F(KxSingleAppTest, ConnectionsBeyondTheBoundAreClosedAtOnce) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", Recording(handed));
    std::vector<std::unique_ptr<QLocalSocket>> served;
    for (int i = 0; i < KxHandOverServer::kMostConnections; ++i)
        served.push_back(Connect());
    const std::unique_ptr<QLocalSocket> extra = Connect();
    EXPECT_TRUE(PumpUntil([&] { return extra->state() == QLocalSocket::UnconnectedState; }))
        << "a connection beyond the bound was kept";
    for (const auto& socket : served)
        EXPECT_EQ(socket->state(), QLocalSocket::ConnectedState);
    served.front()->write(Request("/b.qrf") + Taken());
    EXPECT_TRUE(PumpUntil([&] { return served.front()->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(RunProbe({"/c.qrf"}), KxException::alreadyRunning);
    EXPECT_TRUE(PumpUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (std::vector<std::string>{"/b.qrf", "/c.qrf"}));
}

// While the program cannot open them, handed paths wait: in its own queue, and once that is full in
// the guard's. A path waiting already is taken again without waiting twice, and beyond both bounds a
// new one is refused, the second start saying so. Once free, each opens once, in order.
TEST_F(KxSingleAppTest, WaitingPathsAreBoundedAndARepeatedOneOpensOnce) {
    HeldApp app;
    size_t taken = 0;
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string& path) {
        const bool took = app.TakeHandedDocument(path) != FALSE;
        taken += took ? 1 : 0;
        return took;
    });
    std::vector<std::string> waiting;
    for (size_t i = 0; i < KxApp::kMostHandedPaths; ++i) {
        waiting.push_back("/b" + std::to_string(i) + ".qrf");
        ASSERT_EQ(SendRaw(Request(waiting.back())), Taken());
        ASSERT_EQ(SendRaw(Request(waiting.front())), Taken()) << "a path waiting in the program handed again";
    }
    ASSERT_TRUE(PumpUntil([&] { return taken == 2 * KxApp::kMostHandedPaths; })) << taken;
    for (size_t i = 0; i < KxHandOverServer::kMostWaiting; ++i) {
        waiting.push_back("/c" + std::to_string(i) + ".qrf");
        ASSERT_EQ(SendRaw(Request(waiting.back())), Taken());
        ASSERT_EQ(SendRaw(Request(waiting[KxApp::kMostHandedPaths])), Taken())
            << "a path waiting in the guard handed again";
    }
    EXPECT_EQ(SendRaw(Request("/more.qrf")), Refused());
    const std::string more = (m_folder / "more.qrf").string();
    EXPECT_EQ(RunProbe({more}), KxSingleApp::notHandedOver);
    EXPECT_NE(m_probeSaid.find("the running instance refused " + more), std::string::npos) << m_probeSaid;
    app.held = false;
    EXPECT_TRUE(PumpUntil([&] { return app.opened.size() >= waiting.size(); }));
    // Time for a path opened twice to come.
    Pump(500);
    EXPECT_EQ(app.opened, waiting);
}

TEST_F(KxSingleAppTest, RuntimeFolderIsTheUsersOwn) {
    EXPECT_EQ(KxSingleApp::RuntimeFolder(), (m_folder / "runtime" / "quor").string());
    EXPECT_TRUE(std::filesystem::is_directory(KxSingleApp::RuntimeFolder()));
}

} // namespace
