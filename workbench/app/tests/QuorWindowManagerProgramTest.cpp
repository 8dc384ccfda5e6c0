// The real program under a window manager (openbox), as its users run it: started with a bench whose
// file keeps its valve's cut-away and its gauge's meter view open, the two small windows stay in front
// of the maximised main window whatever the user clicks on it, go when it is minimised and come back
// with it, come back where they were when the bench is saved and opened again, and while either holds
// the keyboard the main window's shortcuts work there (Ctrl+S saves).
// Every click and key goes through the X server, and the window manager alone gives the keyboard.
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using apptest::Output;

// The bench the program saved with the valve's cut-away and the gauge's meter view open.
constexpr char kSavedBench[] = QUOR_SAVED_BENCH;
// The titles of the cut-away and of the meter view.
constexpr char kCutAway[] = "H429";
constexpr char kMeterView[] = "H453";

// A window as the window manager's properties name it (xdotool names windows in decimal).
std::string Hex(const std::string& window) {
    std::ostringstream hex;
    hex << "0x" << std::hex << std::stoul(window);
    return hex.str();
}

// The window ids a root window property lists, in its order.
std::vector<std::string> RootWindows(const std::string& property) {
    const std::string text = Output("xprop -root " + property);
    static const std::regex id("0x[0-9a-f]+");
    std::vector<std::string> ids;
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it)
        ids.push_back(it->str());
    return ids;
}

// The window the window manager holds for the active one, as a hex id; empty with none.
std::string ActiveWindow() {
    const std::vector<std::string> active = RootWindows("_NET_ACTIVE_WINDOW");
    return active.empty() || active.front() == "0x0" ? std::string() : active.front();
}

// Where the window stands in the window manager's stacking, from the bottom; -1 when it stacks none.
int StackingPlace(const std::string& window) {
    const std::vector<std::string> stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
    const auto at = std::find(stacking.begin(), stacking.end(), Hex(window));
    return at == stacking.end() ? -1 : static_cast<int>(at - stacking.begin());
}

// Whether the window is shown on the screen (mapped, in a mapped frame).
bool Viewable(const std::string& window) {
    return Output("xwininfo -id " + window).find("Map State: IsViewable") != std::string::npos;
}

// Whether the window manager holds the window minimised.
bool Minimised(const std::string& window) {
    return Output("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

// Polls until the condition holds, within the tests' bound.
bool Eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < quortest::kWaitMs / 100; ++i) {
        if (holds()) return true;
        usleep(100000);
    }
    return holds();
}

// Which version of a file is in place: a save writes a new file over it.
std::array<long, 3> VersionOf(const std::filesystem::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0) return {};
    return {static_cast<long>(status.st_ino), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

class QuorWindowManagerProgramTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_FALSE(Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id #") == std::string::npos)
            << "no window manager runs on the test's display";
    }
    void TearDown() override {
        apptest::EndProgram(m_program);
        PrivateFolders::TearDown();
    }

    // Starts the program with a copy of the saved bench of its user's own.
    void StartWithTheBench() {
        ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxCOMUndoMgr.so", "KxBTN.so", "KxH411.so", "KxH414.so",
                                     "KxH429.so", "KxH444.so", "KxH453.so", "KxH459.so", "KxH462.so",
                                     "KxH495Hose.so", "KxWireMini.so"}));
        m_bench = m_folder / "bench.qrf";
        std::filesystem::copy_file(kSavedBench, m_bench);
        // The user's own copy, which a save may write over.
        std::filesystem::permissions(m_bench, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        ASSERT_NO_FATAL_FAILURE(StartWith(m_bench));
    }

    // Starts the program with the bench file; the main window and the two small windows, or a failure.
    void StartWith(const std::filesystem::path& bench) {
        m_program = apptest::StartProgram(apptest::BinFolder() / "Quor", {bench.string()});
        ASSERT_GT(m_program, 0);
        // The file holds the states of two instruments this installation lacks: the start says so in a
        // message box, which the user answers, once the window manager has given it the keyboard,
        // before the main window shows.
        std::vector<std::string> main;
        for (int i = 0; i < quortest::kWaitMs / 200 && main.empty(); ++i) {
            main = apptest::VisibleWindows(m_program, "^Quor - ");
            if (!main.empty()) break;
            for (const std::string& box : apptest::VisibleWindows(m_program, "^Quor$"))
                if (apptest::WindowGeometry(box)[2] < 640 && ActiveWindow() == Hex(box)) Output("xdotool key Return");
            usleep(200000);
        }
        ASSERT_EQ(main.size(), 1u) << "no main window with the bench";
        m_main = main.front();
        const std::vector<std::string> cutAway = apptest::WaitForWindows(m_program, kCutAway, 1);
        const std::vector<std::string> meter = apptest::WaitForWindows(m_program, kMeterView, 1);
        ASSERT_EQ(cutAway.size(), 1u) << "the cut-away did not show";
        ASSERT_EQ(meter.size(), 1u) << "the meter view did not show";
        m_small = {cutAway.front(), meter.front()};
    }

    // Whether each small window is shown above the main window in the window manager's stacking.
    ::testing::AssertionResult SmallWindowsInFront() const {
        const int main = StackingPlace(m_main);
        if (main < 0) return ::testing::AssertionFailure() << "the main window is not stacked";
        for (const std::string& window : m_small) {
            const int place = StackingPlace(window);
            if (place < main || !Viewable(window))
                return ::testing::AssertionFailure()
                       << apptest::WindowName(window) << " is not shown in front of the main window (stacking "
                       << Output("xprop -root _NET_CLIENT_LIST_STACKING") << ")";
        }
        return ::testing::AssertionSuccess();
    }

    // A click with the left button at a point of the window (its own coordinates), as the user's mouse
    // clicks it; true once the window manager has made the window that holds the point the active one.
    static bool ClickInto(const std::string& window, int x, int y, const std::string& active) {
        return apptest::Click(window, x, y) && Eventually([&] { return ActiveWindow() == Hex(active); });
    }

    // A point of the main window's work (the bench) that no small window covers: in the left third, where
    // the small windows never open.
    std::array<int, 2> BenchPoint() const {
        const std::array<int, 4> main = apptest::WindowGeometry(m_main);
        return {main[2] / 4, main[3] / 2};
    }

    pid_t m_program = 0;
    std::filesystem::path m_bench;
    std::string m_main;
    std::vector<std::string> m_small;
};

// Each click that goes to the main window (the bench, the status bar) leaves both small windows in
// front of it, whichever held the keyboard before.
TEST_F(QuorWindowManagerProgramTest, TheRestoredSmallWindowsStayInFrontOfTheMainWindowAtAClickOnIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheBench());
    ASSERT_TRUE(Eventually([&] { return bool(SmallWindowsInFront()); })) << SmallWindowsInFront().message();
    const std::array<int, 2> bench = BenchPoint();
    const std::array<int, 4> main = apptest::WindowGeometry(m_main);
    const std::array<int, 2> statusBar = {main[2] / 4, main[3] - 4};
    for (const std::string& window : m_small)
        for (const std::array<int, 2>& at : {bench, statusBar}) {
            SCOPED_TRACE(apptest::WindowName(window) + ", then a click at (" + std::to_string(at[0]) + ", " +
                         std::to_string(at[1]) + ")");
            ASSERT_TRUE(ClickInto(window, 4, 4, window)) << "the small window did not take the keyboard";
            ASSERT_TRUE(ClickInto(m_main, at[0], at[1], m_main)) << "the main window did not take the keyboard";
            EXPECT_TRUE(SmallWindowsInFront());
        }
}

// Minimised, the main window takes the small windows with it; brought back (as the taskbar brings it
// back), it brings them back in front of it.
TEST_F(QuorWindowManagerProgramTest, TheRestoredSmallWindowsGoAndComeBackWithTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheBench());
    ASSERT_TRUE(Eventually([&] { return bool(SmallWindowsInFront()); })) << SmallWindowsInFront().message();
    Output("xdotool windowminimize " + m_main);
    ASSERT_TRUE(Eventually([&] { return Minimised(m_main) && !Viewable(m_main); }))
        << "the main window was not minimised";
    for (const std::string& window : m_small)
        EXPECT_TRUE(Eventually([&] { return !Viewable(window); }))
            << apptest::WindowName(window) << " stayed on the desktop without the main window";
    Output("xdotool windowactivate " + m_main);
    ASSERT_TRUE(Eventually([&] { return Viewable(m_main) && ActiveWindow() == Hex(m_main); }))
        << "the main window did not come back";
    EXPECT_TRUE(Eventually([&] { return bool(SmallWindowsInFront()); })) << SmallWindowsInFront().message();
}

// While the cut-away or the meter view holds the keyboard, given it by the user's click, Ctrl+S saves
// the bench onto its file.
TEST_F(QuorWindowManagerProgramTest, CtrlSSavesTheBenchWhileASmallWindowHoldsTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheBench());
    for (const std::string& window : m_small) {
        SCOPED_TRACE(apptest::WindowName(window));
        ASSERT_TRUE(ClickInto(window, 4, 4, window)) << "the small window did not take the keyboard";
        const auto before = VersionOf(m_bench);
        Output("xdotool key ctrl+s");
        EXPECT_TRUE(Eventually([&] { return VersionOf(m_bench) != before; })) << "Ctrl+S did not save the bench";
        EXPECT_EQ(ActiveWindow(), Hex(window)) << "the keyboard left the small window";
    }
}

// Saved and opened again, the bench's small windows come back where they were: where their frames
// were, not a title bar higher each time.
TEST_F(QuorWindowManagerProgramTest, ASavedBenchsSmallWindowsComeBackWhereTheyWere) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheBench());
    ASSERT_TRUE(Eventually([&] { return bool(SmallWindowsInFront()); })) << SmallWindowsInFront().message();
    std::vector<std::array<int, 4>> before;
    for (const std::string& window : m_small)
        before.push_back(apptest::WindowGeometry(window));
    const auto version = VersionOf(m_bench);
    const std::array<int, 2> bench = BenchPoint();
    ASSERT_TRUE(ClickInto(m_main, bench[0], bench[1], m_main));
    Output("xdotool key ctrl+s");
    ASSERT_TRUE(Eventually([&] { return VersionOf(m_bench) != version; })) << "Ctrl+S did not save the bench";
    // Asked to end as the end of the session asks it.
    ASSERT_EQ(kill(m_program, SIGTERM), 0);
    ASSERT_EQ(apptest::WaitForExit(m_program, quortest::kWaitMs), 0);
    m_program = 0;
    ASSERT_NO_FATAL_FAILURE(StartWith(m_bench));
    ASSERT_TRUE(Eventually([&] { return bool(SmallWindowsInFront()); })) << SmallWindowsInFront().message();
    for (size_t i = 0; i < m_small.size(); ++i) {
        const std::array<int, 4> after = apptest::WindowGeometry(m_small[i]);
        EXPECT_EQ(after, before[i]) << apptest::WindowName(m_small[i]) << " moved";
    }
}

} // namespace
