// The single-instance guard across processes: a second start brings the first forward and stops.
#include "workbench/app/KxSingleApp.h"
#include "framework/core/KxException.h"
#include "platform/messages.h"
#include "testsupport/AppTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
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
    int RunProbe() {
        const pid_t probe = apptest::StartProgram(ProbePath(), {kGuardName});
        EXPECT_GT(probe, 0);
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const int code = apptest::WaitForExit(probe, 0);
            if (code >= 0) return code;
        }
        apptest::EndProgram(probe);
        return -1;
    }

    static std::filesystem::path ProbePath() {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
               "single_app_probe";
    }

    UINT Message() const { return RegisterWindowMessageA("KX_QUOR_APP"); }

    std::unique_ptr<QCoreApplication> m_application;
};

TEST_F(KxSingleAppTest, SecondStartBringsTheFirstForwardAndStops) {
    int broughtForward = 0;
    KxSingleApp first(kGuardName, Message(), [&] { ++broughtForward; });
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(broughtForward, 1);
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(broughtForward, 2);
}

TEST_F(KxSingleAppTest, SecondGuardInOneProcessThrows17) {
    KxSingleApp first(kGuardName, Message(), nullptr);
    try {
        KxSingleApp second(kGuardName, Message(), nullptr);
        FAIL() << "two guards of one name";
    } catch (KxException* exception) {
        EXPECT_EQ(exception->GetCode(), KxException::alreadyRunning);
        exception->Delete();
    }
}

TEST_F(KxSingleAppTest, GuardIsFreeAgainOnceTheFirstEnds) {
    { KxSingleApp first(kGuardName, Message(), nullptr); }
    EXPECT_EQ(RunProbe(), 0);
}

TEST_F(KxSingleAppTest, SocketLeftByADeadInstanceDoesNotBlockTheStart) {
    const std::string folder = KxSingleApp::RuntimeFolder();
    std::ofstream(folder + "/" + kGuardName + ".socket") << "stale";
    std::ofstream(folder + "/" + kGuardName + ".lock") << "";
    EXPECT_EQ(RunProbe(), 0);
    int broughtForward = 0;
    KxSingleApp first(kGuardName, Message(), [&] { ++broughtForward; });
    EXPECT_EQ(RunProbe(), KxException::alreadyRunning);
    EXPECT_EQ(broughtForward, 1);
}

TEST_F(KxSingleAppTest, RuntimeFolderIsTheUsersOwn) {
    EXPECT_EQ(KxSingleApp::RuntimeFolder(), (m_folder / "runtime" / "quor").string());
    EXPECT_TRUE(std::filesystem::is_directory(KxSingleApp::RuntimeFolder()));
}

} // namespace
