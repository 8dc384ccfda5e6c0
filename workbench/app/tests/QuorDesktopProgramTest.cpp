// The real program under a window manager (openbox), as its users run it, started with a bench whose
// file keeps its valve's cut-away and its gauge's meter view open: what the window manager shows of
// its windows (their icon, the taskbar, the title of the minimised main window, a setting window's
// fixed size, place and title), what Restore gives, where the keyboard goes (at the end of the start, to a
// new cut-away) and that the stopwatch stays above the main window.
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using apptest::Output;

// True once the condition holds, polled on the server within the tests' bound.
bool Eventually(const std::function<bool()>& condition) {
    constexpr int kLookMs = 100;
    for (int i = 0; i < quortest::kWaitMs / kLookMs; ++i) {
        if (condition()) return true;
        usleep(kLookMs * 1000);
    }
    return condition();
}

// A window's property as xprop prints it.
std::string Property(const std::string& window, const std::string& name) {
    return Output("xprop -id " + window + " " + name);
}

// xdotool names windows in decimal, xprop in hexadecimal.
std::string Hex(const std::string& window) {
    std::ostringstream hex;
    hex << "0x" << std::hex << std::stoul(window);
    return hex.str();
}

// The process's windows of that title that the window manager manages (the process's search finds
// the native windows inside them too, some named as theirs).
std::vector<std::string> ManagedWindows(pid_t process, const std::string& title) {
    std::vector<std::string> windows = apptest::VisibleWindows(process, title);
    std::erase_if(windows, [](const std::string& window) {
        return Property(window, "WM_STATE").find("window state:") == std::string::npos;
    });
    return windows;
}

// The numbers of a property of cardinals ("_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5").
std::vector<int> Numbers(const std::string& printed) {
    std::vector<int> numbers;
    const size_t equals = printed.find('=');
    if (equals == std::string::npos) return numbers;
    static const std::regex number(R"(-?\d+)");
    const std::string values = printed.substr(equals + 1);
    for (std::sregex_iterator it(values.begin(), values.end(), number), end; it != end; ++it)
        numbers.push_back(std::stoi(it->str()));
    return numbers;
}

// The windows the window manager stacks, bottom to top, as it says on the root.
std::vector<std::string> Stacking() {
    std::vector<std::string> windows;
    const std::string printed = Output("xprop -root _NET_CLIENT_LIST_STACKING");
    static const std::regex id(R"(0x[0-9a-f]+)");
    for (std::sregex_iterator it(printed.begin(), printed.end(), id), end; it != end; ++it)
        windows.push_back(it->str());
    return windows;
}

bool StackedAbove(const std::string& window, const std::string& below) {
    const std::vector<std::string> order = Stacking();
    const auto upper = std::find(order.begin(), order.end(), Hex(window));
    const auto lower = std::find(order.begin(), order.end(), Hex(below));
    return upper != order.end() && lower != order.end() && upper > lower;
}

// The window's inside on the screen, as the X server has it: x, y, width, height (xdotool counts a
// reparented window's offset in its frame twice).
std::array<int, 4> Inside(const std::string& window) {
    const std::string info = Output("xwininfo -id " + window);
    std::array<int, 4> inside{};
    const char* fields[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (size_t i = 0; i < inside.size(); ++i) {
        const size_t at = info.find(fields[i]);
        if (at != std::string::npos) inside[i] = std::stoi(info.substr(at + std::strlen(fields[i])));
    }
    return inside;
}

// The frame's outline on the screen: the window's inside and the frame's extents round it.
std::array<int, 4> FrameOutline(const std::string& window) {
    const std::array<int, 4> inside = Inside(window);
    std::vector<int> extents = apptest::FrameExtents(window);
    extents.resize(4, 0);
    return {inside[0] - extents[0], inside[1] - extents[2], inside[2] + extents[0] + extents[1],
            inside[3] + extents[2] + extents[3]};
}

// Whether a frame (x, y, width, height) lies whole in an area of the same form.
bool WholeIn(const std::array<int, 4>& frame, const std::vector<int>& area) {
    return frame[2] > 0 && area.size() >= 4 && frame[0] >= area[0] && frame[1] >= area[1] &&
           frame[0] + frame[2] <= area[0] + area[2] && frame[1] + frame[3] <= area[1] + area[3];
}

// Where the bench's file shows the power unit's knob and the valve's body in the maximised main window,
// in its own coordinates.
constexpr std::array<int, 2> kPowerUnitKnob = {334, 629};
constexpr std::array<int, 2> kValveBody = {836, 399};

class QuorDesktopTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(Eventually([] {
            return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        })) << "no window manager runs beside the test's X server";
    }
    void TearDown() override {
        apptest::EndProgram(m_program);
        for (const char* other : {"KxStopWatch", "QuorHelp"})
            for (pid_t process : apptest::ProcessesOf(other))
                kill(process, SIGKILL);
        PrivateFolders::TearDown();
    }

    // Starts the program with the bench and waits for its main window and both small windows; the
    // messages that the file names instruments this installation lacks are answered as they come.
    void StartWithBench(const std::vector<std::string>& moreModules = {}) {
        std::vector<std::string> modules = {
            "KxSCalc.so", "KxCOMUndoMgr.so", "KxBTN.so",  "KxH411.so", "KxH414.so",     "KxH429.so",
            "KxH444.so",  "KxH453.so",       "KxH459.so", "KxH462.so", "KxH495Hose.so", "KxWireMini.so"};
        modules.insert(modules.end(), moreModules.begin(), moreModules.end());
        ASSERT_TRUE(RegisterModules(modules));
        const std::filesystem::path bench = m_folder / "bench.qrf";
        std::filesystem::copy_file(QUOR_SAVED_BENCH, bench);
        m_program = apptest::StartProgram(apptest::BinFolder() / "Quor", {bench.string()});
        ASSERT_GT(m_program, 0);
        std::vector<std::string> main;
        for (int i = 0; i < quortest::kWaitMs / 500 && main.empty(); ++i) {
            main = ManagedWindows(m_program, "^Quor - ");
            if (!main.empty()) break;
            for (const std::string& box : ManagedWindows(m_program, "^Quor$"))
                if (apptest::WindowGeometry(box)[2] < 640) apptest::Type(box, {"Return"});
            usleep(500000);
        }
        ASSERT_EQ(main.size(), 1u) << "no main window with the bench";
        m_main = main.front();
        m_small = apptest::WaitForWindows(m_program, "H429|H453", 2);
        ASSERT_EQ(m_small.size(), 2u) << "the cut-away and the meter view did not both show";
        ASSERT_TRUE(Eventually([&] { return StartEnded(); })) << "the main window never took the keyboard";
    }

    // The start ends with the keyboard in the main window.
    bool StartEnded() const { return Focused(m_main); }

    static bool Focused(const std::string& window) {
        std::string holder = Output("xdotool getwindowfocus -f");
        if (!holder.empty() && holder.back() == '\n') holder.pop_back();
        return holder == window;
    }

    bool Maximized() const {
        return Property(m_main, "_NET_WM_STATE").find("MAXIMIZED_HORZ") != std::string::npos;
    }

    // Double-clicks the main window's title bar, as a user maximises and restores it; the command.
    std::string DoubleClickTitleBar() const {
        const std::array<int, 4> frame = FrameOutline(m_main);
        const std::vector<int> extents = apptest::FrameExtents(m_main);
        const std::string command = "xdotool mousemove " + std::to_string(frame[0] + frame[2] / 2) + " " +
                                    std::to_string(frame[1] + (extents.size() == 4 ? extents[2] / 2 : 0)) +
                                    " click --repeat 2 --delay 80 1";
        Output(command);
        return command;
    }

    pid_t m_program = 0;
    std::string m_main;
    std::vector<std::string> m_small;
};

// The main window, both small windows and the help window bear the program's own icon in every size
// drawn for it, where the main window had a generic one and the small windows none.
TEST_F(QuorDesktopTest, EveryWindowBearsTheProgramsIcon) {
    StartWithBench();
    Output("xdotool key F1");
    std::vector<std::string> help;
    ASSERT_TRUE(Eventually([&] {
        const std::vector<pid_t> processes = apptest::ProcessesOf("QuorHelp");
        if (processes.size() == 1) help = ManagedWindows(processes.front(), "^Quor Help$");
        return help.size() == 1;
    })) << "F1 opened no help window";
    std::vector<std::string> windows = m_small;
    windows.push_back(m_main);
    windows.push_back(help.front());
    for (const std::string& window : windows) {
        const std::string name = apptest::WindowName(window);
        const std::string icon = Property(window, "_NET_WM_ICON");
        for (const char* size : {"Icon (32 x 32)", "Icon (48 x 48)", "Icon (64 x 64)"})
            EXPECT_TRUE(icon.find(size) != std::string::npos)
                << name << " has no " << size << ": " << icon.substr(0, 80);
    }
}

// The small windows are tool windows of the main window: none asks for a taskbar button of its own,
// and none demands attention, the two a start restores as the ones opened later.
TEST_F(QuorDesktopTest, SmallWindowsStayOffTheTaskbarAndDemandNothing) {
    StartWithBench();
    for (const std::string& window : m_small) {
        const std::string name = apptest::WindowName(window);
        const std::string states = Property(window, "_NET_WM_STATE");
        EXPECT_TRUE(states.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos) << name << ": " << states;
        EXPECT_TRUE(states.find("_NET_WM_STATE_DEMANDS_ATTENTION") == std::string::npos)
            << name << ": " << states;
        const std::string hints = Property(window, "WM_HINTS");
        EXPECT_TRUE(hints.find("urgent") == std::string::npos) << name << ": " << hints;
    }
}

// Restore gives a main window whose frame lies inside the work area, its title bar where it can be
// dragged and its status bar on the screen; maximised again, it fills the work area.
TEST_F(QuorDesktopTest, RestoreGivesAMainWindowThatFitsTheWorkArea) {
    StartWithBench();
    ASSERT_TRUE(Eventually([&] { return Maximized(); })) << "the main window did not show maximised";
    std::vector<int> area = Numbers(Output("xprop -root _NET_WORKAREA"));
    ASSERT_GE(area.size(), 4u);
    const std::string click = DoubleClickTitleBar();
    ASSERT_TRUE(Eventually([&] { return !Maximized(); }))
        << "a double click on the title bar did not restore: " << click << "; "
        << Property(m_main, "_NET_WM_STATE");
    std::array<int, 4> frame{};
    const auto inside = [&] {
        frame = FrameOutline(m_main);
        return WholeIn(frame, area);
    };
    EXPECT_TRUE(Eventually(inside)) << "the restored frame lies at (" << frame[0] << ", " << frame[1] << ") "
                                    << frame[2] << " x " << frame[3] << ", outside the work area " << area[2]
                                    << " x " << area[3];
    DoubleClickTitleBar();
    EXPECT_TRUE(Eventually([&] { return Maximized(); }))
        << "a double click on the title bar did not maximise";
}

// Minimised, the main window's title keeps the bench's name, for the taskbar and the window list; back,
// the title is as it was, and once the bench window is no longer maximised the program's name alone.
TEST_F(QuorDesktopTest, MinimisedTheMainWindowsTitleKeepsTheBenchsName) {
    StartWithBench();
    const std::string title = apptest::WindowName(m_main);
    ASSERT_EQ(title, "Quor - [bench.qrf]");
    const auto state = [&](const char* wanted) {
        return Eventually([&] { return Property(m_main, "WM_STATE").find(wanted) != std::string::npos; });
    };
    Output("xdotool windowminimize " + m_main);
    ASSERT_TRUE(state("Iconic")) << "the main window did not minimise";
    EXPECT_EQ(apptest::WindowName(m_main), title);
    Output("xdotool windowactivate " + m_main);
    ASSERT_TRUE(state("Normal")) << "the main window did not come back";
    EXPECT_TRUE(Eventually([&] { return apptest::WindowName(m_main) == title; }))
        << "back from the taskbar, the title reads " << apptest::WindowName(m_main);
    // Window > Cascade restores the bench window inside the main window.
    apptest::Type(m_main, {"alt+w", "c"});
    EXPECT_TRUE(Eventually([&] { return apptest::WindowName(m_main) == "Quor"; }))
        << "with the bench window restored, the title reads " << apptest::WindowName(m_main);
}

// The stopwatch the Instruments menu shows is owned by the main window, each time the menu shows it: a
// click on the bench of the maximised main window leaves it in front.
TEST_F(QuorDesktopTest, TheStopwatchStaysAboveTheMainWindowAtAClickOnTheBench) {
    StartWithBench({"KxInstrumentPS.so", "KxStopWatch"});
    for (int show = 1; show <= 2; ++show) {
        SCOPED_TRACE("show " + std::to_string(show));
        // Instruments > Stopwatch.
        apptest::Type(m_main, {"alt+i", "s"});
        std::vector<std::string> watch;
        ASSERT_TRUE(Eventually([&] {
            const std::vector<pid_t> processes = apptest::ProcessesOf("KxStopWatch");
            if (processes.size() == 1) watch = ManagedWindows(processes.front(), "^Stopwatch$");
            return watch.size() == 1;
        })) << "the stopwatch did not show";
        EXPECT_TRUE(Eventually([&] {
            return Property(watch.front(), "WM_TRANSIENT_FOR").find("window id # " + Hex(m_main)) !=
                   std::string::npos;
        })) << "the stopwatch names no owner: "
            << Property(watch.front(), "WM_TRANSIENT_FOR");
        // The stopwatch takes the keyboard as it shows; a click on the bench gives it back to the main
        // window, which the window manager raises with it.
        ASSERT_TRUE(Eventually([&] { return Focused(watch.front()); }))
            << "the stopwatch did not come forward";
        const std::array<int, 4> main = Inside(m_main);
        // On the bench's floor, below the bench, clear of the small windows at the work area's sides.
        apptest::Click(m_main, main[2] / 2, main[3] - 80);
        ASSERT_TRUE(Eventually([&] { return Focused(m_main); })) << "the click did not reach the main window";
        EXPECT_TRUE(StackedAbove(watch.front(), m_main)) << "the stopwatch went behind the main window";
    }
}

// The power unit's setting window, opened with a click on its knob, has a fixed size and says so in
// every hint a window manager reads: the same least and most size, and neither resizing nor maximising
// among its functions; it takes the keyboard as it opens.
TEST_F(QuorDesktopTest, ASettingWindowSaysItHasAFixedSize) {
    StartWithBench();
    // The knob of the power unit, as the bench's file shows it in the maximised main window.
    apptest::Click(m_main, kPowerUnitKnob[0], kPowerUnitKnob[1]);
    std::vector<std::string> setting;
    ASSERT_TRUE(Eventually([&] { return (setting = ManagedWindows(m_program, "^Power Unit")).size() == 1; }))
        << "a click on the power unit's knob opened no setting window";
    const std::string& window = setting.front();
    EXPECT_TRUE(Eventually([&] { return Focused(window); }))
        << "the setting window did not take the keyboard";
    const std::string sizes = Property(window, "WM_NORMAL_HINTS");
    static const std::regex least(R"(minimum size: (\d+) by (\d+))");
    static const std::regex most(R"(maximum size: (\d+) by (\d+))");
    std::smatch low;
    std::smatch high;
    ASSERT_TRUE(std::regex_search(sizes, low, least) && std::regex_search(sizes, high, most)) << sizes;
    EXPECT_EQ(low.str(1) + "x" + low.str(2), high.str(1) + "x" + high.str(2)) << sizes;
    // flags, functions, decorations, ...: the functions listed, resizing (2) and maximising (16) not.
    const std::vector<int> motif = Numbers(Output("xprop -id " + window +
                                                  " -notype -f _MOTIF_WM_HINTS 32i "
                                                  "'=$0,$1,$2\n' _MOTIF_WM_HINTS"));
    ASSERT_EQ(motif.size(), 3u) << Property(window, "_MOTIF_WM_HINTS");
    EXPECT_TRUE((motif[0] & 1) && (motif[1] & 1) == 0) << "its functions are not listed";
    EXPECT_EQ(motif[1] & (2 | 16), 0)
        << "it offers resizing or maximising: " << Property(window, "_MOTIF_WM_HINTS");
}

// The power unit's setting window opens with its frame whole in the work area, and wide enough for the
// title bar to hold its caption beside the title bar's icon, buttons and their spacing (openbox's draws
// the caption whole with five title bar heights to spare and cuts it short of that):
// it opened a pixel past the screen's edge, and so narrow that the title showed as its first letters.
TEST_F(QuorDesktopTest, ASettingWindowOpensWholeOnTheScreenWithItsTitleReadable) {
    StartWithBench();
    const std::vector<int> area = Numbers(Output("xprop -root _NET_WORKAREA"));
    ASSERT_GE(area.size(), 4u);
    apptest::Click(m_main, kPowerUnitKnob[0], kPowerUnitKnob[1]);
    std::vector<std::string> setting;
    ASSERT_TRUE(Eventually([&] { return (setting = ManagedWindows(m_program, "^Power Unit")).size() == 1; }))
        << "a click on the power unit's knob opened no setting window";
    const std::string& window = setting.front();
    std::array<int, 4> frame{};
    const auto whole = [&] {
        frame = FrameOutline(window);
        return WholeIn(frame, area);
    };
    EXPECT_TRUE(Eventually(whole)) << "its frame lies at (" << frame[0] << ", " << frame[1] << ") "
                                   << frame[2] << " x " << frame[3] << ", not whole in the work area "
                                   << area[0] << ", " << area[1] << ", " << area[2] << " x " << area[3];
    const std::string caption = apptest::WindowName(window);
    const std::vector<int> extents = apptest::FrameExtents(window);
    ASSERT_EQ(extents.size(), 4u) << Property(window, "_NET_FRAME_EXTENTS");
    const int text = apptest::TitleTextWidth(caption);
    ASSERT_GT(text, 0) << "the caption " << caption << " could not be measured";
    // The window's icon, its three buttons and the spacing between.
    const int buttons = 5 * extents[2];
    EXPECT_GE(Inside(window)[2], text + buttons)
        << "the title bar cannot show \"" << caption << "\" (" << text << " px) beside its buttons";
}

// A cut-away opened anew takes the keyboard, as a meter view or a setting window does: Escape then
// closes it at once.
TEST_F(QuorDesktopTest, ANewCutAwayTakesTheKeyboard) {
    StartWithBench();
    std::vector<std::string> cutAway = ManagedWindows(m_program, "H429");
    ASSERT_EQ(cutAway.size(), 1u);
    // Closed first: a click gives it the keyboard, Escape closes it.
    const std::array<int, 4> shown = Inside(cutAway.front());
    apptest::Click(cutAway.front(), shown[2] / 2, shown[3] / 2);
    ASSERT_TRUE(Eventually([&] { return Focused(cutAway.front()); }))
        << "a click gave the cut-away no keyboard";
    Output("xdotool key Escape");
    ASSERT_TRUE(Eventually([&] { return ManagedWindows(m_program, "H429").empty(); }))
        << "Escape left it open";
    ASSERT_TRUE(Eventually([&] { return StartEnded(); }))
        << "the keyboard did not go back to the main window";
    // The valve's menu, and its last item, Cutaway View.
    const std::array<int, 4> main = Inside(m_main);
    const size_t windows = apptest::VisibleWindows(m_program, "").size();
    Output("xdotool mousemove " + std::to_string(main[0] + kValveBody[0]) + " " +
           std::to_string(main[1] + kValveBody[1]) + " click 3");
    ASSERT_TRUE(Eventually([&] { return apptest::VisibleWindows(m_program, "").size() > windows; }))
        << "the valve's menu did not open";
    Output("xdotool key Up Return");
    ASSERT_TRUE(Eventually([&] { return (cutAway = ManagedWindows(m_program, "H429")).size() == 1; }))
        << "Cutaway View opened no cut-away";
    EXPECT_TRUE(Eventually([&] { return Focused(cutAway.front()); }))
        << "the new cut-away left the keyboard in "
        << apptest::WindowName(Output("xdotool getwindowfocus -f"));
}

// A message the start shows (a missing calculator, a bench given that does not read) stands in front of
// the splash: behind it, the user would see a splash that never goes. The start ends with the message.
TEST_F(QuorDesktopTest, AMessageOfTheStartStandsInFrontOfTheSplash) {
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
        m_program = apptest::StartProgram(apptest::BinFolder() / "Quor", c.arguments);
        ASSERT_GT(m_program, 0);
        const std::vector<std::string> windows = apptest::WaitForWindows(m_program, "^Quor$", 2);
        ASSERT_EQ(windows.size(), 2u);
        const auto isMessage = [](const std::string& window) {
            return Property(window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") !=
                   std::string::npos;
        };
        const auto message = std::find_if(windows.begin(), windows.end(), isMessage);
        ASSERT_NE(message, windows.end()) << "no message among the start's windows";
        const std::string& splash = windows[message == windows.begin() ? 1 : 0];
        EXPECT_TRUE(StackedAbove(*message, splash)) << "the message is behind the splash";
        apptest::Type(*message, {"Return"});
        EXPECT_EQ(apptest::WaitForExit(m_program, quortest::kWaitMs), 1);
        m_program = 0;
    }
}

} // namespace
