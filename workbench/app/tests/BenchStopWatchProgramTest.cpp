// The stopwatch as a user of the bench meets it: the catalogue learns its menu at start-up, the
// Instruments menu starts it beside the main window (or brings it back), Shift+S on the workbench
// view starts and stops it, it speaks the bench's language, a killed stopwatch leaves the bench
// working, and the bench closes it when it ends. The stopwatch is the real program, started through
// COM in its own process.
#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "framework/app/KxHelpWindow.h"
#include "framework/app/KxMenu.h"
#include "framework/app/tests/HelpProcessWatch.h"
#include "platform/modulestate.h"
#include "testsupport/XWindowSupport.h"
#include "workbench/app/tests/BenchProgramFixture.h"
#include "workbench/frames/KxMainFrame.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace bench_stop_watch {
namespace {

constexpr char kStopWatchProgram[] = "KxStopWatch";
constexpr UINT kStopWatchCommand = 42500;

// The stopwatch's running object, through its proxy; empty when none runs.
class RunningStopWatch {
public:
    RunningStopWatch() {
        CLSID clsid{};
        IUnknown* running = nullptr;
        if (FAILED(CLSIDFromProgID(kStopWatchProgId, &clsid)) ||
            FAILED(GetActiveObject(clsid, nullptr, &running)))
            return;
        running->QueryInterface(IID_IStopWatch, reinterpret_cast<void**>(&m_watch));
        running->Release();
    }
    ~RunningStopWatch() {
        if (m_watch) m_watch->Release();
    }
    RunningStopWatch(const RunningStopWatch&) = delete;
    RunningStopWatch& operator=(const RunningStopWatch&) = delete;

    // 1 running, 0 stopped, -1 no stopwatch.
    LONG Running() const {
        LONG running = -1;
        if (m_watch && FAILED(m_watch->GetRunning(&running))) running = -1;
        return running;
    }

private:
    IStopWatch* m_watch = nullptr;
};

class BenchStopWatchTest : public benchtest::BenchProgram {
protected:
    BenchStopWatchTest() : benchtest::BenchProgram({"KxInstrumentPS.so", kStopWatchProgram}) {}

    void TearDown() override {
        for (pid_t stopWatch : apptest::ProcessesOf(kStopWatchProgram))
            kill(stopWatch, SIGKILL);
        benchtest::BenchProgram::TearDown();
    }

    // The item of the menu bar's pop-ups that carries the command, and the title of its pop-up.
    QAction* MenuItem(UINT id, QString* title = nullptr) const {
        for (QAction* popup : Frame().menuBar()->actions())
            for (QAction* action : popup->menu() ? popup->menu()->actions() : QList<QAction*>())
                if (KxMenu::GetCommandId(action) == id) {
                    if (title) *title = popup->text();
                    return action;
                }
        return nullptr;
    }

    // The one stopwatch process of the test, once it shows its window of that title.
    static pid_t StopWatchShown(const std::string& title = "^Stopwatch$") {
        pid_t process = 0;
        if (!QTest::qWaitFor(
                [&] {
                    const std::vector<pid_t> processes = apptest::ProcessesOf(kStopWatchProgram);
                    process = processes.size() == 1 ? processes.front() : 0;
                    return process && !apptest::VisibleWindows(process, title).empty();
                },
                60000))
            return 0;
        return process;
    }

    // Where the X server shows a window, on the screen.
    static QRect ServerGeometry(const std::string& window) {
        const std::array<int, 4> geometry = apptest::WindowGeometry(window);
        return QRect(geometry[0], geometry[1], geometry[2], geometry[3]);
    }

    static bool NoStopWatchRuns() {
        return QTest::qWaitFor([] { return apptest::ProcessesOf(kStopWatchProgram).empty(); },
                               quortest::kWaitMs);
    }
};

TEST_F(BenchStopWatchTest, TheInstrumentsMenuStartsItShiftSTogglesItAndTheBenchClosesIt) {
    QString popup;
    QAction* item = MenuItem(kStopWatchCommand, &popup);
    ASSERT_TRUE(item) << "the catalogue merged the stopwatch's menu";
    EXPECT_EQ(popup, "&Instruments");
    EXPECT_EQ(item->text(), "&Stopwatch");
    EXPECT_TRUE(NoStopWatchRuns()) << "the stopwatch the catalogue asked ended with its last object";

    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand));
    const pid_t stopWatch = StopWatchShown();
    ASSERT_GT(stopWatch, 0);
    EXPECT_EQ(RunningStopWatch().Running(), 0);
    // It opens over the bench's work area, clear of the menu bar and tool bars.
    const std::vector<std::string> windows = apptest::VisibleWindows(stopWatch, "^Stopwatch$");
    ASSERT_FALSE(windows.empty());
    const QRect shown = ServerGeometry(windows.front());
    QMdiArea& area = *Frame().GetMdiArea();
    const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
    EXPECT_TRUE(work.contains(shown))
        << "the stopwatch lies at (" << shown.x() << ", " << shown.y() << ") " << shown.width() << " x "
        << shown.height() << ", outside the work area";

    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(RunningStopWatch().Running(), 1) << "Shift+S on the view starts it";
    Key(Qt::Key_S);
    EXPECT_EQ(RunningStopWatch().Running(), 1) << "S alone does nothing";
    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(RunningStopWatch().Running(), 0) << "and stops it";

    // Chosen again, the running one comes to the front; no second one starts.
    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand));
    EXPECT_EQ(apptest::ProcessesOf(kStopWatchProgram), std::vector<pid_t>{stopWatch});

    QuitProgram();
    EXPECT_TRUE(apptest::WaitForProcessEnd(stopWatch, quortest::kWaitMs))
        << "the bench closes the stopwatch as it ends";
}

// F1 on the stopwatch, and its Help > Contents, open its page where the bench's own help opens: in the
// bench's help window, beside the main window or over its work area, clear of its menu bar and tool
// bars (the stopwatch's process put its own window at the screen's top left, over them), and clear of
// the stopwatch's window, whose menu bar and buttons the help once covered. The help is asked for
// again while it is open, over the stopwatch: it moves off.
TEST_F(BenchStopWatchTest, ItsHelpOpensWhereTheBenchsOwnHelpDoes) {
    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand));
    const pid_t stopWatch = StopWatchShown();
    ASSERT_GT(stopWatch, 0);
    const std::vector<std::string> windows = apptest::VisibleWindows(stopWatch, "^Stopwatch$");
    ASSERT_FALSE(windows.empty());
    const QRect stopWatchShown = ServerGeometry(windows.front());
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        bool helpOpenOverIt;
    };
    const Case cases[] = {
        {"F1", {"F1"}, false},
        {"Help > Contents", {"alt+h", "c"}, false},
        {"Help > Contents with the help open over it", {"alt+h", "c"}, true},
    };
    int seen = 0;
    std::vector<std::string> help;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!help.empty() && c.helpOpenOverIt) {
            // Its corner over the stopwatch's.
            const QRect open = ServerGeometry(help.front());
            const int right = std::min(stopWatchShown.right() + 20,
                                       QGuiApplication::primaryScreen()->availableGeometry().right());
            const QPoint corner(right + 1 - open.width(), stopWatchShown.bottom() + 21 - open.height());
            apptest::Output("xdotool windowmove " + help.front() + ' ' + std::to_string(corner.x()) + ' ' +
                            std::to_string(corner.y()));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return ServerGeometry(help.front()).intersects(stopWatchShown); }, quortest::kWaitMs))
                << "the help window was not moved over the stopwatch";
        } else if (!help.empty()) {
            apptest::EndHelp();
        }
        // The help window holds the keyboard: the user takes the stopwatch back first. Closed, it
        // left the keyboard to the stopwatch, the window in front.
        if (c.helpOpenOverIt) {
            ASSERT_TRUE(apptest::TakeBack(windows.front()));
        }
        ASSERT_TRUE(TypeInto(windows.front(), c.keys));
        const QUrl page = apptest::HelpShown(seen);
        EXPECT_TRUE(page.path().endsWith("Stopwatch0.html")) << page.toString().toStdString();
        ASSERT_TRUE(KxHelpProcess::Find());
        help = apptest::WaitForWindows(static_cast<pid_t>(KxHelpProcess::Find()->ProcessId()), "^Quor Help$", 1);
        ASSERT_EQ(help.size(), 1u) << "the bench's help window did not open";
        QRect shown;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                shown = ServerGeometry(help.front());
                return !shown.intersects(stopWatchShown);
            },
            quortest::kWaitMs))
            << "the help window at (" << shown.x() << ", " << shown.y() << ") " << shown.width() << " x "
            << shown.height() << " lies over the stopwatch at (" << stopWatchShown.x() << ", "
            << stopWatchShown.y() << ") " << stopWatchShown.width() << " x " << stopWatchShown.height();
        QMdiArea& area = *Frame().GetMdiArea();
        const QRect work(area.mapToGlobal(QPoint(0, 0)), area.size());
        EXPECT_TRUE(shown.top() >= work.top() || shown.left() > Frame().frameGeometry().right())
            << "the help window lies at (" << shown.x() << ", " << shown.y() << "), over the menus";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(shown));
        EXPECT_TRUE(apptest::VisibleWindows(stopWatch, "^Quor Help$").empty()) << "a second help window";
    }
}

TEST_F(BenchStopWatchTest, AKilledStopwatchLeavesTheBenchWorkingAndANewOneStarts) {
    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand));
    const pid_t killed = StopWatchShown();
    ASSERT_GT(killed, 0);
    kill(killed, SIGKILL);
    ASSERT_TRUE(apptest::WaitForProcessEnd(killed, quortest::kWaitMs));

    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(RunningStopWatch().Running(), -1) << "nothing to toggle, and nothing waits";
    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand)) << "the bench still answers its menus";
    const pid_t fresh = StopWatchShown();
    ASSERT_GT(fresh, 0);
    EXPECT_NE(fresh, killed);
    Key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(RunningStopWatch().Running(), 1);
}

// The bench in French: the stopwatch takes the bench's language, in its menu and its window.
class BenchStopWatchFrenchTest : public BenchStopWatchTest {
protected:
    // The bench's language is kept under its program file's name, here the test's; the stopwatch reads
    // the main program's, under "Quor".
    void BeforeStart() override {
        for (const std::string& program : {std::string("Quor"), pf::MainModule().Name()})
            WriteString(false, "Software\\Quandrel\\" + program + "\\Language", "Language", "F");
    }
};

TEST_F(BenchStopWatchFrenchTest, TheStopwatchSpeaksTheBenchsLanguage) {
    QAction* item = MenuItem(kStopWatchCommand);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "&Chronom\u00e8tre");
    ASSERT_TRUE(ChooseFromMenuBar(kStopWatchCommand));
    const pid_t stopWatch = StopWatchShown("^Chronom");
    ASSERT_GT(stopWatch, 0);
    const std::vector<std::string> windows = apptest::VisibleWindows(stopWatch, "^Chronom");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(apptest::WindowName(windows.front()), "Chronom\u00e8tre");
}

} // namespace
} // namespace bench_stop_watch
