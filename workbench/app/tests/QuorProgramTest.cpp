// The real program under an X server: a missing calculator stops the start with its message, a
// second start hands over to the first, quitting from the menu ends the program normally, and so does
// a signal asking it to end, a stopwatch it started outlives it when it is killed, a start registers
// the bench files with the desktop, a start under a file-size limit runs, a bench read at the first
// start shows its small windows in front of the main window, and the main window has the keyboard once
// the start ends.
#include "contracts/KxCategories.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "platform/registry.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using apptest::Output;
using apptest::Type;
using apptest::VisibleWindows;
using apptest::WaitForWindows;

// The main window, the maximised one of the program's name, waiting at most 60 s.
std::string WaitForMainWindow(pid_t process) {
    return apptest::WaitForMainWindow(process, "Quor");
}

// A listening socket at path, whose connections wait to be accepted; -1 when it cannot be made.
int ListenAt(const std::filesystem::path& path) {
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0) {
        if (listener >= 0) close(listener);
        return -1;
    }
    return listener;
}

// The program registers its file type with the desktop after its window shows, and the desktop's
// database tool runs then: the text once it holds what is looked for, or what it holds after 30 s.
std::string FileTextOnceItHolds(const std::filesystem::path& path, const std::string& wanted) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text = apptest::FileText(path);
        if (text.find(wanted) != std::string::npos) break;
        usleep(100000);
    }
    return text;
}

// The window the X server gives the keyboard to, once it is window, or where it is after the tests'
// bound.
std::string KeyboardWindowOnceItIs(const std::string& window) {
    constexpr int kLookMs = 100;
    std::string holder;
    for (int i = 0; i < quortest::kWaitMs / kLookMs; ++i) {
        holder = Output("xdotool getwindowfocus -f");
        if (!holder.empty() && holder.back() == '\n') holder.pop_back();
        if (holder == window) break;
        usleep(kLookMs * 1000);
    }
    return holder;
}

// The names of the program's own kinds in a folder (quor-<uid>..., QuorTools-<uid>), in order; Qt
// may leave a folder of its own there.
std::vector<std::string> QuorEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("quor-") || name.starts_with("QuorTools-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Which version of a file is in place: each write of a hive renames a new file over it.
struct FileVersion {
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const FileVersion& other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileVersion VersionOf(const std::filesystem::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0) return {};
    return {status.st_ino, status.st_mtim};
}

// The program's own component categories, registered at its start.
constexpr const KxCategory* kProgramCategories[] = {&kKxDamComCategory, &kKxToolsCategory,
                                                    &kKxLanguageCategory};

std::string CategoryKey(const KxCategory& category) {
    return "Component Categories\\" + pf::GuidToString(category.id);
}

class QuorProgramTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        apptest::EndProgram(m_first);
        apptest::EndProgram(m_second);
        for (pid_t stopWatch : apptest::ProcessesOf("KxStopWatch"))
            kill(stopWatch, SIGKILL);
        PrivateFolders::TearDown();
    }

    static std::filesystem::path Program() { return apptest::BinFolder() / "Quor"; }

    // File Exit, typed until the program ends: its exit code, -1 when it did not end.
    int Exit(const std::string& window) { return apptest::TypeUntilItEnds(m_first, window, {"alt+f", "x"}); }

    // Whether the process ignores the signal, or has a handler for it, as the system holds it (the
    // signal's bit in the mask its status gives in hex).
    static bool Ignores(pid_t process, int signal) { return InMask(process, "SigIgn:", signal); }
    static bool Catches(pid_t process, int signal) { return InMask(process, "SigCgt:", signal); }
    static bool InMask(pid_t process, const std::string& mask, int signal) {
        std::ifstream status("/proc/" + std::to_string(process) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(mask, 0) == 0)
                return (std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1)) & 1u;
        return false;
    }

    pid_t m_first = 0;
    pid_t m_second = 0;
};

TEST_F(QuorProgramTest, MissingCalculatorShowsItsMessageAndEnds) {
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    // The splash stays up behind the message box, and both bear the program's name.
    const std::vector<std::string> windows = WaitForWindows(m_first, "Quor", 2);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(apptest::WaitForExit(m_first, 0), -1);
    // Return goes to the one of them that holds the keyboard, as the user presses it.
    std::string told;
    for (int waited = 0; waited < quortest::kWaitMs && told.empty(); waited += 100) {
        for (const std::string& window : windows)
            if (apptest::HoldsKeyboard(window)) told = window;
        if (told.empty()) usleep(100000);
    }
    ASSERT_FALSE(told.empty()) << "neither the message box nor the splash holds the keyboard";
    ASSERT_TRUE(Type(told, {"Return"}));
    EXPECT_EQ(apptest::WaitForExit(m_first, quortest::kWaitMs), 1);
    m_first = 0;
}

// Without a window manager no one else gives the started program the keyboard: once its main window
// shows, the window has it (the splash that was brought to the front took it first), and Ctrl+O typed
// through the server, with no click before, opens the Open dialog.
TEST_F(QuorProgramTest, TheMainWindowHasTheKeyboardOnceTheStartEnds) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());
    const std::string holder = KeyboardWindowOnceItIs(window);
    ASSERT_EQ(holder, window) << "the keyboard is with another window than the main window";
    Output("xdotool key ctrl+o");
    const std::vector<std::string> open = WaitForWindows(m_first, "^Open$", 1);
    EXPECT_EQ(open.size(), 1u) << "Ctrl+O opened nothing";
}

// A run leaves nothing of its own in the temporary folder.
TEST_F(QuorProgramTest, SecondStartHandsOverAndQuittingEndsNormally) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path temporary = m_folder / "tmp";
    std::filesystem::create_directories(temporary);
    setenv("TMPDIR", temporary.c_str(), 1);
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());

    // The running program took the request: the second start has done what it was asked, and left
    // the registrations of the running program as they were.
    const std::string machine = apptest::FileText(pf::MachineHivePath());
    m_second = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_second, 0);
    EXPECT_EQ(apptest::WaitForExit(m_second, quortest::kWaitMs), 0);
    m_second = 0;
    EXPECT_EQ(apptest::WaitForExit(m_first, 0), -1);
    EXPECT_EQ(apptest::FileText(pf::MachineHivePath()), machine);
    for (const KxCategory* category : kProgramCategories)
        EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, CategoryKey(*category))) << category->description;

    // File > Exit closes the main window; the program then shuts down in order.
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
    EXPECT_EQ(QuorEntries(temporary), std::vector<std::string>{});
}

// A start from the desktop has no terminal: a second start that cannot hand its file over (the running
// program is stopped here, and does not answer) says why in a message window as well, and ends with
// status 1 once it is read. The running program goes on.
TEST_F(QuorProgramTest, ASecondStartThatCannotHandItsFileOverSaysWhyInAWindow) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());

    const std::string bench = (m_folder / "work" / "bench.qrf").string();
    const std::filesystem::path said = m_folder / "said.txt";
    ASSERT_EQ(kill(m_first, SIGSTOP), 0);
    m_second = apptest::StartProgram(Program(), {bench}, said);
    ASSERT_GT(m_second, 0);
    const std::vector<std::string> told = WaitForWindows(m_second, "^Quor$", 1);
    const std::string waits = told.empty() ? apptest::WhereItWaits(m_second) : std::string();
    kill(m_first, SIGCONT);
    ASSERT_EQ(told.size(), 1u) << apptest::FileText(said) << "the second start waits:\n" << waits;
    EXPECT_EQ(apptest::WaitForExit(m_second, 0), -1) << "the start ended before its window was read";
    Type(told.front(), {"Return"});
    EXPECT_EQ(apptest::WaitForExit(m_second, quortest::kWaitMs), 1);
    m_second = 0;
    EXPECT_NE(
        apptest::FileText(said).find("the running instance did not answer, so " + bench + " was not opened"),
        std::string::npos)
        << apptest::FileText(said);
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
}

// Without a runtime folder of the session, the hand-over folder is quor-<uid> in the temporary folder,
// where another user may have made it first, open to all, and hold its lock and socket. A start then
// uses no part of it: it says so, runs with its window, hands the squatter nothing, and takes the
// folder it made for itself away when it ends.
TEST_F(QuorProgramTest, AHandOverFolderAnotherUserMadeFirstIsNotUsed) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path temporary = m_folder / "tmp";
    const std::filesystem::path squatted = temporary / ("quor-" + std::to_string(geteuid()));
    std::filesystem::create_directories(squatted);
    std::filesystem::permissions(squatted, std::filesystem::perms::all);
    // Where this test may, the folder is another user's, as it would be.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
    }
    const int lock = open((squatted / "MutexQuor.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int squatter = ListenAt(squatted / "MutexQuor.socket");
    ASSERT_GE(squatter, 0);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temporary.c_str(), 1);

    const std::filesystem::path said = m_folder / "said.txt";
    m_first = apptest::StartProgram(Program(), {}, said);
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    const int connection = accept(squatter, nullptr, nullptr);
    EXPECT_LT(connection, 0) << "the program connected to the squatter's socket";
    if (connection >= 0) close(connection);
    close(squatter);
    close(lock);
    EXPECT_NE(apptest::FileText(said).find(squatted.string() + " "), std::string::npos)
        << apptest::FileText(said);
    EXPECT_NE(apptest::FileText(said).find(": running without the single-instance guard"), std::string::npos);
    ASSERT_FALSE(window.empty()) << "the start ended without a window";
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
    EXPECT_EQ(QuorEntries(temporary), std::vector<std::string>{squatted.filename().string()})
        << "the folder of its own was left behind";
}

// A start registers the bench files with the desktop in the user's data folder, where a double click
// on one finds the program; the machine's hive beside the program gets nothing.
TEST_F(QuorProgramTest, TheBenchFileTypeIsRegisteredWithTheDesktopAndNotBesideTheProgram) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path data = m_folder / "data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());

    const std::string entry = FileTextOnceItHolds(data / "applications" / "quor.desktop", "MimeType=");
    EXPECT_NE(entry.find("Exec=\"" + Program().string() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-quor-document;\n"), std::string::npos) << entry;
    const std::string type = apptest::FileText(data / "mime" / "packages" / "quor.xml");
    EXPECT_NE(type.find("<mime-type type=\"application/x-quor-document\">"), std::string::npos) << type;
    EXPECT_NE(type.find("<glob pattern=\"*.qrf\"/>"), std::string::npos) << type;
    // Where the desktop's database tool is installed, the desktop knows the type from now on.
    if (!Output("command -v update-mime-database").empty()) {
        const std::string glob = ":application/x-quor-document:*.qrf";
        EXPECT_NE(FileTextOnceItHolds(data / "mime" / "globs2", glob).find(glob), std::string::npos);
    }

    const std::string machine = apptest::FileText(m_folder / "machine.reg");
    ASSERT_NE(machine.find("KxComSCalc"), std::string::npos) << "the machine's hive is not where it is read";
    EXPECT_EQ(machine.find("Quor.Document"), std::string::npos);
    EXPECT_EQ(machine.find(".qrf"), std::string::npos);
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
}

// The stopwatch's window, once its one process shows it; empty when none showed within the bound.
std::string StopWatchWindow(pid_t& process, int waitMs) {
    for (int waited = 0; waited <= waitMs; waited += 100) {
        const std::vector<pid_t> processes = apptest::ProcessesOf("KxStopWatch");
        process = processes.size() == 1 ? processes.front() : 0;
        const std::vector<std::string> windows =
            process ? VisibleWindows(process, "^Stopwatch$") : std::vector<std::string>();
        if (!windows.empty()) return windows.front();
        usleep(100000);
    }
    return std::string();
}

// Instruments > Stopwatch from the keyboard, in the program's main window, once it holds the keyboard.
// The stopwatch's window and process; an empty window when none came.
std::string OpenStopWatch(const std::string& window, pid_t& stopWatch) {
    if (!Type(window, {"alt+i", "s"})) return std::string();
    return StopWatchWindow(stopWatch, quortest::kWaitMs);
}

// What there is of a stopwatch that did not show: its processes, the names of the windows each shows,
// and where the program waits.
std::string StopWatchReport(pid_t program) {
    std::ostringstream report;
    const std::vector<pid_t> processes = apptest::ProcessesOf("KxStopWatch");
    report << processes.size() << " stopwatch processes";
    for (const pid_t process : processes) {
        report << "; " << process << " shows";
        for (const std::string& shown : VisibleWindows(process, ""))
            report << " \"" << apptest::WindowName(shown) << '"';
    }
    report << "\nthe program waits:\n" << apptest::WhereItWaits(program);
    return report.str();
}

// 1 running, 0 stopped, -1 when no stopwatch answers.
LONG StopWatchRunning() {
    CLSID clsid{};
    IUnknown* running = nullptr;
    if (FAILED(CLSIDFromProgID(kStopWatchProgId, &clsid)) ||
        FAILED(GetActiveObject(clsid, nullptr, &running)))
        return -1;
    IStopWatch* watch = nullptr;
    LONG answer = -1;
    if (SUCCEEDED(running->QueryInterface(IID_IStopWatch, reinterpret_cast<void**>(&watch)))) {
        if (FAILED(watch->GetRunning(&answer))) answer = -1;
        watch->Release();
    }
    running->Release();
    return answer;
}

TEST_F(QuorProgramTest, KillingTheProgramLeavesItsStopwatchRunningAndUsable) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxInstrumentPS.so", "KxStopWatch"}));
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());

    pid_t stopWatch = 0;
    const std::string stopWatchWindow = OpenStopWatch(window, stopWatch);
    ASSERT_FALSE(stopWatchWindow.empty()) << StopWatchReport(m_first);

    apptest::EndProgram(m_first);
    m_first = 0;
    EXPECT_TRUE(Type(stopWatchWindow, {"alt+s"})) << "its window still takes the keyboard";
    bool running = false;
    for (int i = 0; i < 300 && !running; ++i) {
        usleep(100000);
        running = StopWatchRunning() == 1;
    }
    EXPECT_TRUE(running) << "and it runs";
    EXPECT_TRUE(Type(stopWatchWindow, {"alt+f", "e"}));
    EXPECT_TRUE(apptest::WaitForProcessEnd(stopWatch, quortest::kWaitMs))
        << "it ends when its window is closed";
}

// The folders of a process's own in a temporary folder (quor-<uid>-XXXXXX), by name.
std::vector<std::string> OwnFolders(const std::filesystem::path& temporary) {
    const std::string prefix = "quor-" + std::to_string(geteuid()) + "-";
    std::vector<std::string> names;
    for (const std::string& name : QuorEntries(temporary))
        if (name.starts_with(prefix)) names.push_back(name);
    return names;
}

// Whether the folders of a process's own in the temporary folder are gone within the tests' shared
// bound.
bool OwnFoldersGo(const std::filesystem::path& temporary) {
    for (int i = 0; i < quortest::kWaitMs / 100; ++i) {
        if (OwnFolders(temporary).empty()) return true;
        usleep(100000);
    }
    return false;
}

// The usual runtime folder is open to others, so that the program meets its servers in a folder of
// its own in the temporary folder of the test, which it returns.
std::filesystem::path WithAnUnfitUsualFolder(const std::filesystem::path& folder) {
    const std::filesystem::path temporary = folder / "tmp";
    const std::filesystem::path usual = temporary / ("quor-" + std::to_string(geteuid()));
    std::filesystem::create_directories(usual);
    std::filesystem::permissions(usual, std::filesystem::perms::all);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", temporary.c_str(), 1);
    return temporary;
}

// Asked to end by a signal, as the end of a session, a closed terminal or Ctrl+C ask it, the program
// ends as quitting does: with status 0, the folder of its own that its servers met in taken away. A
// signal it was started to ignore (SIGHUP under nohup) it goes on ignoring.
TEST_F(QuorProgramTest, EndedByASignalItEndsAsQuittingDoes) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path temporary = WithAnUnfitUsualFolder(m_folder);
    const struct {
        int signal;
        bool ignored;
    } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false}, {SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
        // The program inherits what this process does on the signal.
        struct sigaction started {};
        struct sigaction own {};
        started.sa_handler = c.ignored ? SIG_IGN : SIG_DFL;
        ASSERT_EQ(sigaction(c.signal, &started, &own), 0);
        m_first = apptest::StartProgram(Program(), {});
        sigaction(c.signal, &own, nullptr);
        ASSERT_GT(m_first, 0);
        const std::string window = WaitForMainWindow(m_first);
        ASSERT_FALSE(window.empty());
        ASSERT_EQ(OwnFolders(temporary).size(), 1u) << "no folder of its own to watch";
        ASSERT_EQ(kill(m_first, c.signal), 0);
        if (c.ignored) {
            // The system drops a signal the process ignores as it is sent: what the program does with
            // it is settled by then, and the program, still there, answers the user after it.
            EXPECT_TRUE(Ignores(m_first, c.signal)) << "it took up a signal it was to ignore";
            // Ctrl+O typed after the signal opens the Open dialog: a program that took the signal up
            // would have closed its main window before it read the keys.
            ASSERT_TRUE(Type(window, {"ctrl+o"}));
            const std::vector<std::string> open = WaitForWindows(m_first, "^Open$", 1);
            ASSERT_EQ(open.size(), 1u) << "it did not answer the keys typed after the signal";
            EXPECT_EQ(apptest::WaitForExit(m_first, 0), -1) << "it ended on a signal it was to ignore";
            const std::vector<std::string> shown = VisibleWindows(m_first, "^Quor");
            EXPECT_NE(std::find(shown.begin(), shown.end(), window), shown.end())
                << "its main window went on a signal it was to ignore";
            ASSERT_TRUE(Type(open.front(), {"Escape"}));
            ASSERT_TRUE(WaitForWindows(m_first, "^Open$", 0).empty());
            EXPECT_EQ(Exit(window), 0);
        } else {
            EXPECT_EQ(apptest::WaitForExit(m_first, quortest::kWaitMs), 0);
        }
        m_first = 0;
        EXPECT_EQ(OwnFolders(temporary), std::vector<std::string>{})
            << "the folder of its own was left behind";
    }
}

// Asked to end while it still starts, the program ends at once, as quitting ends it: before its
// application object exists (its handler already there to keep the signal), while its splash pauses,
// as its main window first shows, and while the refusal of a damaged bench it was given waits for an
// answer over the splash, or is about to show. It leaves nothing behind either.
TEST_F(QuorProgramTest, EndedByASignalWhileItStartsItEndsAtOnce) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path temporary = WithAnUnfitUsualFolder(m_folder);
    const std::filesystem::path damaged = m_folder / "damaged.qrf";
    std::ofstream(damaged) << "not a bench";
    const auto splash = [](pid_t process) { return !WaitForWindows(process, "^Quor$", 1).empty(); };
    const auto mainWindow = [](pid_t process) { return !WaitForMainWindow(process).empty(); };
    // The splash and, over it, the refusal.
    const auto refusal = [](pid_t process) { return WaitForWindows(process, "^Quor$", 2).size() == 2; };
    const struct {
        const char* when;
        std::vector<std::string> arguments;
        // The moment the start is held at to be sent the signal, or what is waited for.
        const char* hold;
        std::function<bool(pid_t)> wait;
        int signal;
    } cases[] = {
        {"before its application object exists", {}, "application", nullptr, SIGTERM},
        {"while its splash shows", {}, nullptr, splash, SIGTERM},
        {"as its main window first shows", {}, nullptr, mainWindow, SIGTERM},
        {"while the refusal of a damaged bench waits", {damaged.string()}, nullptr, refusal, SIGTERM},
        {"as the refusal of a damaged bench is about to show",
         {damaged.string()},
         "document",
         nullptr,
         SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.hold) {
            m_first = apptest::StartProgramHeldAt(Program(), c.arguments, c.hold);
            ASSERT_GT(m_first, 0) << "the start did not get to the moment " << c.hold;
            // Sent now, a signal without its handler would end the program by its own action.
            EXPECT_TRUE(Catches(m_first, c.signal)) << "no handler for the signal yet";
            ASSERT_EQ(kill(m_first, c.signal), 0);
            ASSERT_EQ(kill(m_first, SIGCONT), 0);
        } else {
            m_first = apptest::StartProgram(Program(), c.arguments);
            ASSERT_GT(m_first, 0);
            ASSERT_TRUE(c.wait(m_first)) << apptest::WhereItWaits(m_first);
            ASSERT_EQ(kill(m_first, c.signal), 0);
        }
        const int status = apptest::WaitForExit(m_first, quortest::kWaitMs);
        const std::string waits = status == -1 ? apptest::WhereItWaits(m_first) : std::string();
        m_first = status == -1 ? m_first : 0;
        ASSERT_EQ(status, 0) << "it did not end as quitting does; it waits:\n" << waits;
        EXPECT_TRUE(OwnFoldersGo(temporary)) << "the folder of its own was left behind";
    }
}

// A stopwatch the program started outlives it when it is killed, and still meets clients in the
// program's folder: the folder stays while the stopwatch runs, and goes when the stopwatch, asked to
// end as the session's end asks it, ends too.
TEST_F(QuorProgramTest, ItsOwnFolderGoesWithTheLastProgramThatMeetsThere) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxInstrumentPS.so", "KxStopWatch"}));
    const std::filesystem::path temporary = WithAnUnfitUsualFolder(m_folder);
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());
    pid_t stopWatch = 0;
    ASSERT_FALSE(OpenStopWatch(window, stopWatch).empty()) << StopWatchReport(m_first);
    const std::vector<std::string> own = OwnFolders(temporary);
    ASSERT_EQ(own.size(), 1u);

    // Ended as a crash ends it: a program that quits closes its stopwatch.
    apptest::EndProgram(m_first);
    m_first = 0;
    EXPECT_EQ(OwnFolders(temporary), own) << "the folder went while the stopwatch met there";
    EXPECT_TRUE(std::filesystem::exists(temporary / own.front() / "com")) << "its sockets went";

    // As the end of the session ends it too.
    ASSERT_EQ(kill(stopWatch, SIGTERM), 0);
    EXPECT_TRUE(apptest::WaitForProcessEnd(stopWatch, quortest::kWaitMs));
    EXPECT_TRUE(OwnFoldersGo(temporary)) << "the folder stayed when the last program that met there ended";
}

// Every entry below a folder, relative to it, that is no folder.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Every entry below a folder, folders too, relative to it.
std::vector<std::string> EntriesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What a run makes for itself goes with it: the acquisition simulator that the start runs takes its
// socket away when a signal asks it to end, as it does when it is no longer used, and the program's
// exit, the last of the user's programs to meet in the runtime folder, leaves nothing there and nothing
// in the temporary folder: not its meeting folder (its single-instance lock and the folders of the
// sockets), and, without a runtime folder of the desktop's, nothing that stood in for one.
TEST_F(QuorProgramTest, ARunLeavesNothingOfItsOwnInTheTemporaryAndRuntimeFolders) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxD723AcqSim"}));
    const std::filesystem::path temporary = m_folder / "tmp";
    std::filesystem::create_directories(temporary);
    setenv("TMPDIR", temporary.c_str(), 1);
    const std::filesystem::path runtime = m_folder / "runtime";
    for (const bool desktopRuntime : {true, false}) {
        SCOPED_TRACE(desktopRuntime ? "with the desktop's runtime folder" : "without a runtime folder");
        if (!desktopRuntime) unsetenv("XDG_RUNTIME_DIR");
        const std::filesystem::path meeting =
            desktopRuntime ? runtime / "quor" : temporary / ("quor-" + std::to_string(geteuid()));
        // The sockets of the servers' classes.
        const auto sockets = [&] {
            std::vector<std::string> found;
            if (!std::filesystem::exists(meeting)) return found;
            for (const std::string& file : FilesBelow(meeting))
                if (file.starts_with("com/cls-")) found.push_back(file);
            return found;
        };
        m_first = apptest::StartProgram(Program(), {});
        ASSERT_GT(m_first, 0);
        const std::string window = WaitForMainWindow(m_first);
        ASSERT_FALSE(window.empty());
        const std::vector<pid_t> simulators = apptest::ProcessesOf("KxD723AcqSim");
        ASSERT_EQ(simulators.size(), 1u) << "the start runs the acquisition simulator";
        ASSERT_EQ(sockets().size(), 1u);
        ASSERT_EQ(kill(simulators.front(), SIGTERM), 0);
        ASSERT_TRUE(apptest::WaitForProcessEnd(simulators.front(), quortest::kWaitMs));
        EXPECT_EQ(sockets(), std::vector<std::string>{}) << "the ended simulator left its socket";

        EXPECT_EQ(Exit(window), 0);
        m_first = 0;
        for (pid_t simulator : apptest::ProcessesOf("KxD723AcqSim"))
            EXPECT_TRUE(apptest::WaitForProcessEnd(simulator, quortest::kWaitMs));
        EXPECT_EQ(EntriesBelow(temporary), std::vector<std::string>{});
        if (desktopRuntime) {
            EXPECT_EQ(EntriesBelow(runtime), std::vector<std::string>{});
        }
    }
}

// The bytes of a file and which version of it is in place (its inode and modification time).
struct FileState {
    std::string bytes;
    FileVersion version;
    bool operator==(const FileState& other) const { return bytes == other.bytes && version == other.version; }
};

FileState StateOf(const std::filesystem::path& file) {
    return {apptest::FileText(file), VersionOf(file)};
}

// A start and an exit that change no setting write no settings store: not the user's, whose toolbar
// layout is the one it holds, nor the configuration file, nor the machine's, where the program's
// registering run (as the build and the installation run it) registered the program's component
// categories for good, so that no start adds them and no exit takes them away. The bench has the
// hoses, which give the Default Colors toolbar its place.
TEST_F(QuorProgramTest, AStartAndAnExitThatChangeNothingWriteNoSettingsStore) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxH495Hose.so", "Quor"}));
    setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    const std::filesystem::path stores[] = {pf::UserHivePath(), pf::MachineHivePath(),
                                            m_folder / "data/Quandrel/Quor/usercnf.dat"};
    FileState states[std::size(stores)];
    // The first runs write the settings a new user starts with, a hose's defaults once its key is
    // there; the last changes nothing.
    constexpr int kRuns = 3;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        for (size_t i = 0; i < std::size(stores); ++i)
            states[i] = StateOf(stores[i]);
        m_first = apptest::StartProgram(Program(), {});
        ASSERT_GT(m_first, 0);
        const std::string window = WaitForMainWindow(m_first);
        ASSERT_FALSE(window.empty());
        ASSERT_EQ(Exit(window), 0);
        m_first = 0;
    }
    for (size_t i = 0; i < std::size(stores); ++i) {
        EXPECT_TRUE(std::filesystem::exists(stores[i])) << stores[i];
        EXPECT_TRUE(StateOf(stores[i]) == states[i]) << stores[i] << " was written again";
    }
    for (const KxCategory* category : kProgramCategories)
        EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, CategoryKey(*category))) << category->description;
}

// Whether the stored toolbar layout has the equipment list (its bar's id is 229) shown: 1 or 0; -1
// when the layout holds no such bar.
int StoredEquipmentListShown() {
    const std::string toolbars = "Software\\Quandrel\\Quor\\Toolbars";
    const auto read = [](HKEY key, const char* name) {
        DWORD value = 0;
        DWORD size = sizeof value;
        const LONG found =
            RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return found == ERROR_SUCCESS ? static_cast<int>(value) : -1;
    };
    for (const std::string& name : pf::RegSubKeys(HKEY_CURRENT_USER, toolbars)) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (toolbars + "\\" + name).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            continue;
        const int shown = read(key, "BarID") == 229 ? read(key, "Visible") : -1;
        RegCloseKey(key);
        if (shown != -1) return shown;
    }
    return -1;
}

// Two runs of the program with one configuration, as two sessions of one user run it: the bar
// the second closes (the equipment list) stays closed when the first, which changed nothing of the layout,
// ends after it. Each run writes only what it changed.
TEST_F(QuorProgramTest, ALayoutChangedInOneRunOutlivesTheEndOfAnotherThatChangedNone) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxH495Hose.so"}));
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    const std::string first = WaitForMainWindow(m_first);
    ASSERT_FALSE(first.empty());
    // A runtime folder of its own, where it finds no running program to hand its start to.
    const std::filesystem::path runtime = m_folder / "runtime-second";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string shared = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    m_second = apptest::StartProgram(Program(), {});
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    ASSERT_GT(m_second, 0);
    const std::string second = WaitForMainWindow(m_second);
    ASSERT_FALSE(second.empty());

    // View > Equipment List Bar closes the equipment list.
    Type(second, {"alt+v", "l"});
    ASSERT_EQ(apptest::TypeUntilItEnds(m_second, second, {"alt+f", "x"}), 0);
    m_second = 0;
    ASSERT_EQ(StoredEquipmentListShown(), 0) << "closing the equipment list was not kept";
    ASSERT_EQ(Exit(first), 0);
    m_first = 0;
    EXPECT_EQ(StoredEquipmentListShown(), 0) << "the first run's end undid the second's change";
}

// A start under a limit on the size of the files it may write, smaller than the machine's settings
// store, runs and ends as any other: the writes of the store it makes fail with an error, where the
// limit's signal used to end the start, and leave neither a part of a store nor a changed store behind.
// So do the writes of others in the process: the renderer's first shader cache, made here, grows its
// index far past the limit.
TEST_F(QuorProgramTest, AStartUnderAFileSizeLimitSmallerThanTheSettingsStoreRuns) {
    ASSERT_TRUE(RegisterModule("KxSCalc.so"));
    const std::filesystem::path machine = m_folder / "machine.reg";
    // The store as a start and an exit leave it.
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_GT(m_first, 0);
    std::string window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
    const std::string stored = apptest::FileText(machine);

    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &own), 0);
    const rlimit smaller{static_cast<rlim_t>(stored.size() - 1), own.rlim_max};
    const char* cache = std::getenv("MESA_SHADER_CACHE_DIR");
    const std::string sharedCache = cache ? cache : "";
    setenv("MESA_SHADER_CACHE_DIR", (m_folder / "shaders").c_str(), 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &smaller), 0);
    m_first = apptest::StartProgram(Program(), {});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &own), 0);
    if (cache) {
        setenv("MESA_SHADER_CACHE_DIR", sharedCache.c_str(), 1);
    } else {
        unsetenv("MESA_SHADER_CACHE_DIR");
    }
    ASSERT_GT(m_first, 0);
    window = WaitForMainWindow(m_first);
    ASSERT_FALSE(window.empty()) << "the start ended with status " << apptest::WaitForExit(m_first, 0);
    EXPECT_EQ(Exit(window), 0);
    m_first = 0;
    EXPECT_EQ(apptest::FileText(machine), stored);
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_FALSE(entry.path().string().ends_with(".new")) << entry.path() << " was left behind";
}

// The first start with a bench whose file keeps its valve's cut-away and its gauge's meter view open:
// both show in front of the maximised main window, each a utility window transient for it, so that a
// window manager keeps them there too.
TEST_F(QuorProgramTest, AtTheFirstStartTheBenchsSmallWindowsShowInFrontOfTheMainWindow) {
    ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxCOMUndoMgr.so", "KxBTN.so", "KxH411.so", "KxH414.so",
                                 "KxH429.so", "KxH444.so", "KxH453.so", "KxH459.so", "KxH462.so",
                                 "KxH495Hose.so", "KxWireMini.so"}));
    const std::filesystem::path bench = m_folder / "bench.qrf";
    std::filesystem::copy_file(QUOR_SAVED_BENCH, bench);
    m_first = apptest::StartProgram(Program(), {bench.string()});
    ASSERT_GT(m_first, 0);
    // The file holds the states of two instruments this installation lacks: the start says so in a
    // message box, which the user answers before the main window shows.
    std::vector<std::string> main;
    for (int i = 0; i < quortest::kWaitMs / 500 && main.empty(); ++i) {
        main = VisibleWindows(m_first, "^Quor - ");
        if (!main.empty()) break;
        for (const std::string& box : VisibleWindows(m_first, "^Quor$"))
            if (apptest::WindowGeometry(box)[2] < 640) Type(box, {"Return"});
        usleep(500000);
    }
    ASSERT_EQ(main.size(), 1u) << "no main window with the bench";
    const std::vector<std::string> small = WaitForWindows(m_first, "H429|H453", 2);
    ASSERT_EQ(small.size(), 2u) << "the cut-away and the meter view did not both show";
    // xwininfo lists the root's children from the topmost down; xdotool names windows in decimal.
    const auto id = [](const std::string& window) {
        std::ostringstream hex;
        hex << "0x" << std::hex << std::stoul(window);
        return hex.str();
    };
    const auto inFront = [&](const std::string& window) {
        const std::string tree = Output("xwininfo -root -children");
        const size_t at = tree.find(" " + id(window) + " ");
        return at != std::string::npos && at < tree.find(" " + id(main.front()) + " ");
    };
    for (const std::string& window : small) {
        const std::string name = apptest::WindowName(window);
        // The program raises them as its main window shows: polled on the server, within the bound.
        bool front = false;
        for (int i = 0; i < quortest::kWaitMs / 100 && !(front = inFront(window)); ++i)
            usleep(100000);
        EXPECT_TRUE(front) << name << " is behind the main window";
        const std::string hints = Output("xprop -id " + window + " WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE");
        EXPECT_NE(hints.find("window id # " + id(main.front())), std::string::npos)
            << name << " is not transient for the main window: " << hints;
        EXPECT_NE(hints.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << name << ": " << hints;
    }
}

} // namespace
