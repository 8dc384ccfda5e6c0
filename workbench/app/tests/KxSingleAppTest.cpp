// The single-instance guard across processes: a second start brings the first forward, hands it the
// document it was given, and stops; the running instance takes only well-formed requests.
#include "workbench/app/KxSingleApp.h"
#include "framework/core/KxException.h"
#include "platform/messages.h"
#include "testsupport/AppTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr char kGuardName[] = "MutexQuorTest";

class KxSingleAppTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) m_application = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Runs the probe to its end while this process answers it; its exit code.
    int RunProbe(const std::vector<std::string>& document = {}) {
        std::vector<std::string> arguments = {kGuardName};
        arguments.insert(arguments.end(), document.begin(), document.end());
        const pid_t probe = apptest::StartProgram(ProbePath(), arguments);
        EXPECT_GT(probe, 0);
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const int code = apptest::WaitForExit(probe, 0);
            if (code >= 0) return code;
        }
        apptest::EndProgram(probe);
        return -1;
    }

    // Sends request on the guard's socket as another program could; the answer, empty when the running
    // instance hung up without one.
    static QByteArray SendRaw(const QByteArray& request) {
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
        return answer;
    }

    static std::filesystem::path ProbePath() {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
               "single_app_probe";
    }

    UINT Message() const { return RegisterWindowMessageA("KX_QUOR_APP"); }

    std::unique_ptr<QCoreApplication> m_application;
};

TEST_F(KxSingleAppTest, SecondStartBringsTheFirstForwardAndStops) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string& path) { handed.push_back(path); });
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(handed, std::vector<std::string>{""});
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(handed, (std::vector<std::string>{"", ""}));
}

// The document of a second start reaches the first byte for byte, a relative one taken from the
// second start's current folder, which the first does not share.
TEST_F(KxSingleAppTest, SecondStartHandsItsDocumentByItsAbsolutePath) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string& path) { handed.push_back(path); });
    const std::string odd = (m_folder / "two words\nnext line \xC3\xBC.qrf").string();
    EXPECT_EQ(RunProbe({odd}), KxException::alreadyRunning);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(m_folder / "here");
    std::filesystem::current_path(m_folder / "here");
    const int code = RunProbe({"bench.qrf"});
    std::filesystem::current_path(before);
    EXPECT_EQ(code, KxException::alreadyRunning);
    EXPECT_EQ(handed, (std::vector<std::string>{odd, (m_folder / "here" / "bench.qrf").string()}));
}

// A request that is not one a second start makes is hung up on: nothing is brought forward or opened.
TEST_F(KxSingleAppTest, OnlyWellFormedRequestsAreTaken) {
    std::vector<std::string> handed;
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string& path) { handed.push_back(path); });
    const QByteArray id = QByteArray::number(Message());
    const QByteArray answer = id + '\n';
    ASSERT_EQ(SendRaw(id + " 7\n/b.qrf\n"), answer) << "the well-formed request the cases below spoil";
    ASSERT_EQ(handed, std::vector<std::string>{"/b.qrf\n"});
    handed.clear();
    const QByteArray longest(4 * PATH_MAX, '/');
    ASSERT_EQ(SendRaw(id + ' ' + QByteArray::number(longest.size()) + '\n' + longest), answer);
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
        EXPECT_TRUE(handed.empty());
    }
}

TEST_F(KxSingleAppTest, SecondGuardInOneProcessThrows17) {
    KxSingleApp first(kGuardName, Message(), "", nullptr);
    try {
        KxSingleApp second(kGuardName, Message(), "", nullptr);
        FAIL() << "two guards of one name";
    } catch (KxException* exception) {
        EXPECT_EQ(exception->GetCode(), KxException::alreadyRunning);
        exception->Delete();
    }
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
    KxSingleApp first(kGuardName, Message(), "", [&](const std::string&) { ++broughtForward; });
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(broughtForward, 1);
}

TEST_F(KxSingleAppTest, RuntimeFolderIsTheUsersOwn) {
    EXPECT_EQ(KxSingleApp::RuntimeFolder(), (m_folder / "runtime" / "quor").string());
    EXPECT_TRUE(std::filesystem::is_directory(KxSingleApp::RuntimeFolder()));
}

} // namespace
