// The stopwatch program as its clients meet it: registering and unregistering from its command line,
// started as a local server by the first client, shown and driven with the pointer and the keyboard in
// its own window on the X server, following the main program's language, ending when its window closes or,
// without a window, when the last object goes, and a client left with errors, not hangs, when it is killed.
#include "KxFactory.h"
#include "KxStopWatchDlg.h"
#include "KxStopWatchIds.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "platform/comremote.h"
#include "platform/registry.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "testsupport/XWindowSupport.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/tests/com_testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <thread>

namespace {

constexpr char kProgram[] = "KxStopWatch";
constexpr char kClassKey[] = "CLSID\\{C7574421-3AE2-11D3-B2F1-0080C8D7F9A2}";
constexpr char kCatalogueKey[] = "Software\\Quandrel\\Pexal\\Components\\KxStopwatch";

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = quortest::kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Runs the program with the arguments and answers its exit code (-1 when it did not end in 30 s).
int RunProgram(const std::vector<std::string>& arguments) {
    const pid_t child = apptest::StartProgram(apptest::BinFolder() / kProgram, arguments);
    return child > 0 ? apptest::WaitForExit(child, quortest::kWaitMs) : -1;
}

class StopWatchRegistrationTest : public apptest::PrivateFolders {
protected:
    static bool Registered() {
        std::string server, progId, curVer, clsid;
        return pf::RegReadString(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\LocalServer32", "", server) &&
               server == (apptest::BinFolder() / kProgram).string() &&
               pf::RegReadString(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\ProgID", "", progId) &&
               progId == "KxStopWatch.2" &&
               pf::RegReadString(HKEY_CLASSES_ROOT, "KxStopWatch\\CurVer", "", curVer) &&
               curVer == "KxStopWatch.2" &&
               pf::RegReadString(HKEY_CLASSES_ROOT, "KxStopWatch.2\\CLSID", "", clsid) &&
               clsid == pf::GuidToString(CLSID_KxStopWatch) &&
               pf::RegKeyExists(HKEY_LOCAL_MACHINE, kCatalogueKey) &&
               pf::RegKeyExists(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\Implemented Categories\\" +
                                                       pf::GuidToString(CATID_KxStopWatch));
    }
    static bool Gone() {
        for (const char* key : {kClassKey, "KxStopWatch", "KxStopWatch.2"})
            if (pf::RegKeyExists(HKEY_CLASSES_ROOT, key)) return false;
        return !pf::RegKeyExists(HKEY_LOCAL_MACHINE, kCatalogueKey);
    }
};

TEST_F(StopWatchRegistrationTest, ItsCommandLineRegistersAndUnregistersWithoutADisplay) {
    // Registration needs no display: the build registers the program on machines without one.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    const struct {
        std::vector<std::string> arguments;
        bool registered;
        const char* what;
    } runs[] = {
        {{"-RegServer"}, true, "registers"},
        {{"-RegServer"}, true, "again, the same keys"},
        {{"-unregserver"}, false, "in any letter case"},
        {{"-RegServer", "-UnregServer"}, false, "the later flag decides"},
        {{"-UnregServer", "-REGSERVER"}, true, "the later flag decides"},
    };
    for (const auto& run : runs) {
        // The class key gains a subkey of another's: unregistering removes the whole tree.
        if (!run.registered) {
            ASSERT_TRUE(
                pf::RegWriteString(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\Extra\\Deeper", "", "x"));
        }
        EXPECT_EQ(RunProgram(run.arguments), 0) << run.what;
        EXPECT_EQ(Registered(), run.registered) << run.what;
        EXPECT_EQ(Gone(), !run.registered) << run.what;
    }
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// The program registered into a private registry, with the proxies of its interfaces; the test is
// its client on the X server.
class StopWatchProgramTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_EQ(RunProgram({"-RegServer"}), 0);
        ASSERT_TRUE(RegisterModule("KxInstrumentPS.so"));
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    }
    void TearDown() override {
        for (pid_t stopWatch : apptest::ProcessesOf(kProgram))
            kill(stopWatch, SIGKILL);
        m_application.reset();
        PrivateFolders::TearDown();
    }

    // A new stopwatch object; the program is started for it when it does not run.
    void Create(comtest::Ptr<IInstrument>& instrument) {
        ASSERT_EQ(CoCreateInstance(CLSID_KxStopWatch, nullptr, CLSCTX_LOCAL_SERVER, IID_IInstrument,
                                   instrument.out()),
                  S_OK);
    }
    // The one stopwatch process of this test.
    static pid_t Process() {
        const std::vector<pid_t> processes = apptest::ProcessesOf(kProgram);
        EXPECT_EQ(processes.size(), 1u);
        return processes.empty() ? 0 : processes.front();
    }
    static std::string Window(pid_t process, const std::string& title = "^Stopwatch$") {
        const std::vector<std::string> windows = apptest::WaitForWindows(process, title, 1);
        return windows.size() == 1 ? windows.front() : std::string();
    }
    static QImage Grab(const std::string& window) {
        return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(std::stoul(window))).toImage();
    }
    // Where two pictures of the window differ.
    static QRect Changed(const QImage& a, const QImage& b) {
        QRect changed;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        return changed;
    }
    // The centre of each button in the program's window: a window built here from the same template
    // and fonts lays them out as the program does.
    static std::map<int, QPoint> ButtonCentres(const std::string& window) {
        KxStopWatchDlg twin;
        if (!twin.Create(nullptr)) return {};
        std::map<int, QPoint> centres;
        const std::string size = std::to_string(twin.width()) + "x" + std::to_string(twin.height());
        EXPECT_NE(apptest::Output("xdotool getwindowgeometry " + window).find(size), std::string::npos)
            << "the window is not laid out as its twin " << size;
        for (int id : {IDC_START_STOP, IDC_LAP, IDC_RESET})
            centres[id] = twin.GetDlgItem(id)->geometry().center();
        twin.close();
        return centres;
    }
    static LONG Running(IStopWatch* watch) {
        LONG running = -1;
        watch->GetRunning(&running);
        return running;
    }

    std::string m_programName = "stopwatch_program_test";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_application;
};

TEST_F(StopWatchProgramTest, AClientStartsItAndItsWindowTimesLapsAndResets) {
    comtest::Ptr<IInstrument> instrument;
    Create(instrument);
    comtest::Ptr<IStopWatch> watch;
    ASSERT_EQ(instrument->QueryInterface(IID_IStopWatch, watch.out()), S_OK);
    EXPECT_EQ(Running(watch.get()), 1) << "no window yet";
    ASSERT_EQ(instrument->Show(0), S_OK);
    const pid_t process = Process();
    const std::string window = Window(process);
    ASSERT_FALSE(window.empty());
    comtest::Ptr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_KxStopWatch, nullptr, running.put()), S_OK);
    // The picture once the new window is painted: two grabs a moment apart agree.
    QImage atZero;
    ASSERT_TRUE(WaitUntil([&] {
        atZero = Grab(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return !atZero.isNull() && Grab(window) == atZero;
    }));

    // Every button takes a pointer click; each key named on its button does the same.
    const std::map<int, QPoint> buttons = ButtonCentres(window);
    ASSERT_EQ(buttons.size(), 3u);
    const auto click = [&](int id) { return apptest::Click(window, buttons.at(id).x(), buttons.at(id).y()); };
    ASSERT_TRUE(click(IDC_START_STOP));
    ASSERT_TRUE(WaitUntil([&] { return Running(watch.get()) == 1; }));
    // The display is what goes on changing while the watch runs, its buttons long settled.
    QImage before = Grab(window), after;
    ASSERT_TRUE(WaitUntil([&] { return !Changed(before, after = Grab(window)).isEmpty(); }));
    before = after;
    QRect display;
    ASSERT_TRUE(WaitUntil([&] { return !(display = Changed(before, Grab(window))).isEmpty(); }));
    const auto shown = [&] { return Grab(window).copy(display); };
    const auto still = [&] {
        const QImage first = shown();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return shown() == first;
    };

    // Lap holds the display while the watch runs on; again, and it runs on.
    ASSERT_TRUE(click(IDC_LAP));
    EXPECT_TRUE(WaitUntil(still)) << "the lap holds the display";
    QImage held = shown();
    ASSERT_TRUE(apptest::Type(window, {"alt+l"}));
    EXPECT_TRUE(WaitUntil([&] { return shown() != held; })) << "released, it runs on";
    ASSERT_TRUE(apptest::Type(window, {"alt+l"}));
    EXPECT_TRUE(WaitUntil(still)) << "Alt+L holds it too";
    held = shown();
    ASSERT_TRUE(click(IDC_LAP));
    EXPECT_TRUE(WaitUntil([&] { return shown() != held; })) << "a click releases it";
    EXPECT_EQ(Running(watch.get()), 1);

    // The running watch's button reads "S&top": Alt+T stops it, though the Tools menu has that key too.
    ASSERT_TRUE(apptest::Type(window, {"alt+t"}));
    EXPECT_TRUE(WaitUntil([&] { return Running(watch.get()) == 0; })) << "Alt+T stops it";
    ASSERT_TRUE(apptest::Type(window, {"alt+s"}));
    ASSERT_TRUE(WaitUntil([&] { return Running(watch.get()) == 1; }));
    // Where the running watch differs from the one at zero: every digit that has moved by now. The
    // changing display alone may be the last digit, which a stop can leave at 0.
    const QRect moved = Changed(atZero, Grab(window));
    ASSERT_TRUE(click(IDC_START_STOP));
    EXPECT_TRUE(WaitUntil([&] { return Running(watch.get()) == 0; })) << "a click stops it";
    LONG stopped = 0;
    EXPECT_EQ(watch->GetStopped(&stopped), S_OK);
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(still()) << "a stopped watch shows its time";
    EXPECT_NE(Grab(window).copy(moved), atZero.copy(moved));
    ASSERT_TRUE(click(IDC_RESET));
    EXPECT_TRUE(WaitUntil([&] { return shown() == atZero.copy(display); })) << "reset to zero";
    // The client's Start/Stop crosses to the program too.
    ASSERT_EQ(watch->StartStop(), S_OK);
    EXPECT_EQ(Running(watch.get()), 1);

    // File > Exit ends the program, though this client still holds its object.
    ASSERT_TRUE(apptest::Type(window, {"alt+f", "e"}));
    EXPECT_TRUE(apptest::WaitForProcessEnd(process, quortest::kWaitMs));
    EXPECT_EQ(watch->Toggle(), RPC_E_DISCONNECTED);
    EXPECT_EQ(instrument->Activate(), RPC_E_DISCONNECTED);
    EXPECT_EQ(GetActiveObject(CLSID_KxStopWatch, nullptr, running.put()), MK_E_UNAVAILABLE);
}

// Help > Contents and Help > Index, chosen with the keyboard, open the stopwatch's page in the window
// of the help program the stopwatch starts beside itself, on a desktop with no browser; a second request
// reuses the window.
TEST_F(StopWatchProgramTest, ItsHelpMenuOpensItsPageInItsOwnHelpWindow) {
    comtest::Ptr<IInstrument> instrument;
    Create(instrument);
    ASSERT_EQ(instrument->Show(0), S_OK);
    const pid_t process = Process();
    const std::string window = Window(process);
    ASSERT_FALSE(window.empty());

    ASSERT_TRUE(apptest::Type(window, {"alt+h", "c"}));
    std::vector<pid_t> helpers;
    EXPECT_TRUE(WaitUntil([&] { return (helpers = apptest::ProcessesOf("QuorHelp")).size() == 1; }))
        << "no help program started";
    ASSERT_EQ(helpers.size(), 1u);
    const std::vector<std::string> help = apptest::WaitForWindows(helpers.front(), "^Quor Help$", 1);
    ASSERT_EQ(help.size(), 1u) << "Help > Contents showed no help window";
    // The page is drawn: text, dark on the light page.
    const auto drawn = [&] {
        const QImage picture = Grab(help.front());
        int dark = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                if (qGray(picture.pixel(x, y)) < 80) ++dark;
        return dark > 200;
    };
    EXPECT_TRUE(WaitUntil(drawn)) << "the help window shows no page";

    // The help window took the keyboard: the user takes the stopwatch back first.
    ASSERT_TRUE(apptest::TakeBack(window));
    ASSERT_TRUE(apptest::Type(window, {"alt+h", "i"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(apptest::VisibleWindows(helpers.front(), "^Quor Help$"), help)
        << "Help > Index reuses the window";
    EXPECT_EQ(apptest::ProcessesOf("QuorHelp"), helpers) << "Help > Index started a second help program";
    EXPECT_TRUE(apptest::VisibleWindows(process, "^Quor Help$").empty())
        << "a help window in the stopwatch itself";
    // A missing page would have been reported in a window of its own.
    EXPECT_TRUE(apptest::VisibleWindows(process, "^KxStopWatch$").empty());
}

TEST_F(StopWatchProgramTest, ItFollowsTheMainProgramsLanguage) {
    WriteString(false, "Software\\Quandrel\\Quor\\Language", "Language", "F");
    comtest::Ptr<IInstrument> instrument;
    Create(instrument);
    ASSERT_EQ(instrument->Show(0), S_OK);
    const pid_t process = Process();
    const std::string window = Window(process, "^Chronom");
    ASSERT_FALSE(window.empty()) << "started in the main program's language";
    EXPECT_EQ(apptest::WindowName(window), "Chronom\u00e8tre");

    // The main program tells it its language, as it does before it shows the window.
    comtest::Ptr<IComponent> component;
    ASSERT_EQ(instrument->QueryInterface(IID_IComponent, component.out()), S_OK);
    EXPECT_EQ(component->SetLanguage('0'), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return apptest::WindowName(window) == "Stopwatch"; }));

    // Close ends it: the window goes and the program with it.
    EXPECT_EQ(instrument->Close(), S_OK);
    EXPECT_TRUE(apptest::WaitForProcessEnd(process, quortest::kWaitMs));
    EXPECT_EQ(component->SetLanguage('F'), RPC_E_DISCONNECTED);
}

TEST_F(StopWatchProgramTest, WithoutAWindowTheLastReleaseEndsItUnlessLocked) {
    comtest::Ptr<IClassFactory> factory;
    ASSERT_EQ(
        CoGetClassObject(CLSID_KxStopWatch, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, factory.out()),
        S_OK);
    const pid_t process = Process();
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    comtest::Ptr<IStopWatch> watch;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IStopWatch, watch.out()), S_OK);
    watch.Reset();
    EXPECT_EQ(factory->LockServer(TRUE), S_OK) << "the lock kept the program serving";
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_TRUE(apptest::WaitForProcessEnd(process, quortest::kWaitMs)) << "no object and no lock";

    comtest::Ptr<IInstrument> instrument;
    Create(instrument);
    const pid_t second = Process();
    EXPECT_NE(second, process) << "a new client starts it again";
    instrument.Reset();
    EXPECT_TRUE(apptest::WaitForProcessEnd(second, quortest::kWaitMs));
}

TEST_F(StopWatchProgramTest, AKilledStopwatchGivesErrorsAndAFreshOneStarts) {
    comtest::Ptr<IInstrument> instrument;
    Create(instrument);
    ASSERT_EQ(instrument->Show(0), S_OK);
    const pid_t process = Process();
    ASSERT_FALSE(Window(process).empty());
    kill(process, SIGKILL);
    ASSERT_TRUE(apptest::WaitForProcessEnd(process, quortest::kWaitMs));
    EXPECT_EQ(instrument->Activate(), RPC_E_DISCONNECTED);
    comtest::Ptr<IUnknown> running;
    EXPECT_EQ(GetActiveObject(CLSID_KxStopWatch, nullptr, running.put()), MK_E_UNAVAILABLE);

    comtest::Ptr<IInstrument> fresh;
    Create(fresh);
    ASSERT_EQ(fresh->Show(0), S_OK);
    const pid_t second = Process();
    EXPECT_NE(second, process);
    EXPECT_FALSE(Window(second).empty());
    EXPECT_EQ(fresh->Close(), S_OK);
    EXPECT_TRUE(apptest::WaitForProcessEnd(second, quortest::kWaitMs));
}

} // namespace
