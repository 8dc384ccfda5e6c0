// Close-ups among the bench's other windows: every piece's close-up, the time-delay relay/counter's
// too, opens as a small window of its own size over the bench's window, however that window stands;
// and no small window covers a close-up's title bar and buttons, as it opens or after Window > Cascade.
#include "workbench/app/tests/ExampleBenchProgram.h"

#include "workbench/QuorIds.h"
#include "workbench/app/QuorApp.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/QuorUserWndActionRules.h"
#include "workbench/views/QuorViewDlg.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <string>
#include <vector>

namespace benchtest::bench_close_up_windows {
namespace {

constexpr UINT kFlowValveCommand = 40000;
constexpr UINT kTimerCommand = 40024;
constexpr char kMotorExample[] = "motor-tachometer.qrf";

class BenchCloseUpWindows : public ExampleBenchProgram {
protected:
    BenchCloseUpWindows() : ExampleBenchProgram(Modules()) {}

    static std::vector<std::string> Modules() {
        std::vector<std::string> modules{"KxH411.so", "KxH420.so", "KxH471.so"};
        for (const examples::Example& example : examples::Examples())
            if (std::string(example.file) == kMotorExample)
                modules.insert(modules.end(), example.modules.begin(), example.modules.end());
        return modules;
    }

    // Where the piece's body shows near its foot; else with the camera turned to it as its close-up
    // looks.
    std::optional<QPoint> BodyOf(const KxCOMObject& piece) {
        if (const auto body = FindNear(piece, {}, Foot(piece), 40)) return body;
        AimAt(piece);
        return FindNear(piece, {}, Foot(piece), 60);
    }

    // The close-up of the piece, chosen from the context menu on its body; the frame it opened in, or
    // null when none opened.
    KxChildFrame* OpenCloseUp(const KxCOMObject& piece) {
        const std::optional<QPoint> body = BodyOf(piece);
        EXPECT_TRUE(body) << piece.GetName() << " does not show";
        if (!body) return nullptr;
        KxChildFrame* bench = Frame().GetActiveChild();
        if (!ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP)) return nullptr;
        KxChildFrame* opened = Frame().GetActiveChild();
        if (opened == bench || !opened->GetActiveView() ||
            opened->GetActiveView()->GetWindowKind() != quorui::kKindCloseUp)
            return nullptr;
        return opened;
    }

    // The bench's window, the one of the workbench kind.
    KxChildFrame* BenchWindow() const {
        for (KxChildFrame* frame : Frame().GetChildFrames())
            if (frame->GetActiveView() && frame->GetActiveView()->GetWindowKind() == quorui::kKindWorkbench)
                return frame;
        return nullptr;
    }

    // The screen as the user sees it, kept among the test's pictures: a grab of a window leaves out
    // what GL draws.
    static void Screenshot(const std::string& name) {
        apptest::Output("import -window root " + apptest::ShotPath(name).string());
    }

    // Fails where a small window of the program covers the title bar of a window in the work area.
    void ExpectNoSmallWindowOnATitleBar() const {
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != App().GetMainWnd() && window->isVisible()) ExpectNoTitleBarCovered(*window);
    }
};

// The bench's window maximised, as the user finds it, then not: the valve's and the counter's
// close-ups each open as a window of their own size, not maximised, the bench's window showing its
// title bar beside them.
TEST_F(BenchCloseUpWindows, TheCountersCloseUpOpensAsASmallWindowAsTheValvesDoes) {
    LookAtFront(kOverview, kOverviewDistance);
    const KxCOMObject table = PlaceTable(kTableSpot);
    const KxCOMObject valve = PlaceOnTable(kFlowValveCommand, table, 250.0, 5850.0);
    const KxCOMObject timer = PlaceOnTable(kTimerCommand, table, 500.0, 5850.0);
    ASSERT_TRUE(valve.GetUnknown() && timer.GetUnknown());
    for (const bool maximised : {true, false}) {
        for (const KxCOMObject& piece : {valve, timer}) {
            SCOPED_TRACE(piece.GetName() + (maximised ? " over the maximised bench" : " over the bench"));
            KxChildFrame* bench = BenchWindow();
            ASSERT_NE(bench, nullptr);
            Frame().GetMdiArea()->setActiveSubWindow(bench);
            if (maximised)
                bench->showMaximized();
            else
                bench->showNormal();
            FocusView();
            KxChildFrame* closeUp = OpenCloseUp(piece);
            ASSERT_NE(closeUp, nullptr) << "no close-up opened";
            QApplication::processEvents();
            EXPECT_FALSE(closeUp->isMaximized()) << "the close-up opened as a second bench window";
            EXPECT_FALSE(bench->isMaximized());
            const QSize area = Frame().GetMdiArea()->viewport()->size();
            EXPECT_LT(closeUp->width(), area.width() / 2) << "the close-up is no small window";
            EXPECT_LT(closeUp->height(), area.height() / 2) << "the close-up is no small window";
            Screenshot("close-up-" + piece.GetName() + (maximised ? "-maximised" : ""));
            closeUp->close();
        }
    }
}

// The motor example: the tachometer's meter view, then the flow control valve's close-up, which opens
// clear of the meter view; Window > Cascade then lays the windows out with every title bar in sight.
TEST_F(BenchCloseUpWindows, NoSmallWindowCoversACloseUpsTitleBarAsItOpensOrAfterCascade) {
    ASSERT_TRUE(OpenExample(kMotorExample));
    const KxCOMObject tachometer = Find("KxTachometer");
    const KxCOMObject valve = Find("KxH420");
    ASSERT_TRUE(tachometer.GetUnknown() && valve.GetUnknown());
    const std::optional<QPoint> meterAt = BodyOf(tachometer);
    ASSERT_TRUE(meterAt) << "the tachometer does not show";
    QuorViewDlg* meter = OpenMeterView(*meterAt, tachometer);
    ASSERT_NE(meter, nullptr) << "no meter view opened";
    FocusView();
    KxChildFrame* closeUp = OpenCloseUp(valve);
    ASSERT_NE(closeUp, nullptr) << "no close-up opened";
    {
        SCOPED_TRACE("the close-up opened");
        ExpectNoSmallWindowOnATitleBar();
    }
    Screenshot("close-up-beside-meter-view");
    ASSERT_TRUE(ChooseFromMenuBar(ID_CASCADE));
    {
        SCOPED_TRACE("Window > Cascade");
        ExpectNoSmallWindowOnATitleBar();
    }
    Screenshot("close-up-cascaded");
}

// The motor example with the motor's and the flow control valve's cut-away windows open and the
// valve's close-up: Window > Cascade and Window > Tile each lay the bench's window and the close-up out
// with every title bar, and its buttons, clear of the cut-aways.
TEST_F(BenchCloseUpWindows, NoCutAwayCoversATitleBarAfterCascadeOrTile) {
    ASSERT_TRUE(OpenExample(kMotorExample));
    const KxCOMObject motor = Find("KxH450");
    const KxCOMObject valve = Find("KxH420");
    ASSERT_TRUE(motor.GetUnknown() && valve.GetUnknown());
    ASSERT_NE(OpenCutAway(motor, "Hydraulic Motor - H450"), nullptr) << "the motor's cut-away did not open";
    FocusView();
    ASSERT_NE(OpenCutAway(valve, "Flow Control Valve - H420"), nullptr) << "the valve's cut-away did not open";
    FocusView();
    KxChildFrame* closeUp = OpenCloseUp(valve);
    ASSERT_NE(closeUp, nullptr) << "no close-up opened";
    for (const UINT command : {ID_TILE, ID_CASCADE, ID_TILE}) {
        const std::string name = command == ID_TILE ? "Window > Tile" : "Window > Cascade";
        SCOPED_TRACE(name);
        ASSERT_TRUE(ChooseFromMenuBar(command));
        ExpectNoSmallWindowOnATitleBar();
        Screenshot(command == ID_TILE ? "cut-aways-tiled" : "cut-aways-cascaded");
    }
}

} // namespace
} // namespace benchtest::bench_close_up_windows
