// The real program's start under a window manager, as users run it: what the start shows stands where
// the user sees it.
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using apptest::Output;
using apptest::Type;
using apptest::WaitForWindows;

class QuorStartWindows : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        apptest::EndProgram(m_first);
        PrivateFolders::TearDown();
    }
    static std::filesystem::path Program() { return apptest::BinFolder() / "Quor"; }
    pid_t m_first = 0;
};

// The windows the window manager stacks, from the bottom up, as decimal ids (as xdotool names them).
std::vector<std::string> StackedWindows() {
    std::vector<std::string> stacked;
    std::istringstream list(Output("xprop -root _NET_CLIENT_LIST_STACKING"));
    for (std::string word; list >> word;)
        if (word.rfind("0x", 0) == 0)
            stacked.push_back(std::to_string(std::stoul(word.substr(2), nullptr, 16)));
    return stacked;
}

// A message the start shows (a missing calculator, a bench given that does not read) stands in front of
// the splash, under a window manager too: behind it, the user would see a splash that never goes. The
// start ends with the message.
TEST_F(QuorStartWindows, AMessageOfTheStartStandsInFrontOfTheSplash) {
    const std::filesystem::path damaged = m_folder / "damaged.qrf";
    std::ofstream(damaged) << "not a bench";
    const struct {
        const char* what;
        bool calculator;
        std::vector<std::string> arguments;
    } cases[] = {{"no calculator", false, {}}, {"a damaged bench", true, {damaged.string()}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.calculator) ASSERT_TRUE(RegisterModule("KxSCalc.so"));
        m_first = apptest::StartProgram(Program(), c.arguments);
        ASSERT_GT(m_first, 0);
        const std::vector<std::string> windows = WaitForWindows(m_first, "^Quor$", 2);
        ASSERT_EQ(windows.size(), 2u);
        const auto isMessage = [](const std::string& window) {
            return Output("xprop -id " + window + " _NET_WM_WINDOW_TYPE")
                       .find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos;
        };
        const auto message = std::find_if(windows.begin(), windows.end(), isMessage);
        ASSERT_NE(message, windows.end()) << "no message among the start's windows";
        std::vector<std::string> stacked = StackedWindows();
        std::erase_if(stacked, [&](const std::string& window) {
            return std::find(windows.begin(), windows.end(), window) == windows.end();
        });
        ASSERT_EQ(stacked.size(), 2u) << "the window manager does not stack both windows";
        EXPECT_EQ(stacked.back(), *message) << "the message is behind the splash";
        Type(*message, {"Return"});
        EXPECT_EQ(apptest::WaitForExit(m_first, quortest::kWaitMs), 1);
        m_first = 0;
    }
}

} // namespace
