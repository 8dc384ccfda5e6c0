// The registered messages the frame handles, the broadcasts to the instrument programs, dropped
// files, import, and closing the main window.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "framework/app/KxRegKey.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <thread>

namespace {

// Runs a whole drop on one widget: the entering drag first, then the drop. Both events keep only a
// pointer to the data, which therefore has to live until the second one is delivered. sendEvent
// returns after the handler has run, so the caller can check results at once.
void Drop(QWidget& target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The application hands a drop to the window that accepted the drag entering it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

} // namespace

TEST_F(FrameTest, RefreshPostedFromAWorkerThreadRepaintsTheActiveDocumentsViewsAndCloseUps) {
    // Opened first, so the document opened after it is the active one. Its view is the control
    // that must get no update.
    TestDocument other("Other");
    TestView* otherView = OpenView(other);
    TestDocument document;
    TestView* first = OpenView(document);
    TestView* second = OpenView(document);
    FakeComponent& component = NewComponent();
    KxCloseUpRequest request;
    request.width = 200;
    request.height = 100;
    request.kind = KX_KIND_METER;
    request.component = component.Proxy();
    frame->ShowCloseUpWindow(request);
    ASSERT_EQ(madeCloseUps.size(), 1u);
    // Lets the paints caused by opening the windows finish, so that the counts taken next are a
    // steady base.
    QCoreApplication::processEvents();
    const int firstPaints = first->paints;
    const int secondPaints = second->paints;

    // The worker gets a copy of the receiver's id and touches no widget, since widgets may be used
    // only on the user interface thread.
    const pf::ReceiverId receiver = frame->GetReceiver();
    std::thread worker([receiver] { pf::PostMessage(receiver, RegisterWindowMessageA("KX_REFRESH"), 0, 0); });
    worker.join();

    // The message and the repaint it asks for both run in this thread's event loop, so the test
    // has to keep that loop going until they arrive or the time is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->paints > firstPaints && second->paints > secondPaints; },
                                kWaitMs));
    // Paint counts may rise for other reasons and are only compared as greater. The number of
    // updates is exact: one message gives one update per view.
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(otherView->updates, 0);
    EXPECT_EQ(madeCloseUps[0]->redraws, 1);
}

// Calls the handler directly, with neither a document nor a component. The return value 0 must not
// mean that the close-ups were skipped.
TEST_F(FrameTest, RefreshWithoutADocumentStillRedrawsTheCloseUps) {
    KxCloseUpRequest request;
    request.width = 100;
    request.height = 100;
    request.kind = KX_KIND_FRONT_PANEL;
    frame->ShowCloseUpWindow(request);
    EXPECT_EQ(frame->OnRefresh(), 0);
    EXPECT_EQ(madeCloseUps.at(0)->redraws, 1);
}

TEST_F(FrameTest, CalculatorErrorsShowTheirTexts) {
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        const char* text;
    };
    // The first number decides whether a box appears: only 2 does it. The second chooses the text:
    // 1 and 2 have their own, and others are put into "Error Code", with the sign kept, as -12
    // shows.
    const Case cases[] = {
        {2, 1,
         "Not enough memory for running simulation! Simplify the equipment setup to reduce the amount of "
         "memory "
         "required for simulation."},
        {2, 2,
         "The current equipment setup generates too many variables! Simulation has been stopped. Simplify "
         "the "
         "equipment setup to reduce the number of variables."},
        {2, 7, "Error Code 7"},
        {2, -12, "Error Code -12"},
        {1, 1, nullptr},
        {3, 7, nullptr},
    };
    MessageWatcher watcher;
    const UINT error = RegisterWindowMessageA("KX_KXSCALC_ERROR");
    for (const Case& entry : cases) {
        // A new catcher for each case, so that every count starts from zero and a box from an
        // earlier case cannot hide a missing one.
        MessageBoxCatcher catcher;
        // Posts from another thread. The captured references stay valid because the thread is
        // joined before the loop goes on.
        std::thread worker([&] { pf::PostMessage(frame->GetReceiver(), error, entry.wParam, entry.lParam); });
        worker.join();
        watcher.Drain();
        if (!entry.text) {
            EXPECT_TRUE(catcher.texts.isEmpty()) << entry.wParam;
            continue;
        }
        // Has to end the test on failure, because the next line takes the first text and an empty
        // list has none.
        ASSERT_EQ(catcher.texts.size(), 1) << entry.lParam;
        EXPECT_EQ(catcher.texts.front().toStdString(), entry.text);
    }
}

TEST_F(FrameTest, AuxInputSettingsRunsTheAnalogInputSettingsTool) {
    MessageWatcher watcher;
    pf::PostMessage(frame->GetReceiver(), RegisterWindowMessageA("KX_AUXINPUTSETTINGS"), 0, 0);
    watcher.Drain();
    // One posted message must end in exactly one tool call, with this command number.
    EXPECT_EQ(tools->calls, std::vector<std::string>{"ems tool 42718"});
}

TEST_F(FrameTest, SecondStartBringsTheRunningWindowForward) {
    // The handler replies with the number of its own registered message, so the caller can tell
    // this answer from a plain 0.
    EXPECT_EQ(frame->OnQuorApp(), static_cast<LRESULT>(RegisterWindowMessageA("KX_QUOR_APP")));
    frame->showMinimized();
    // Minimizing may take effect later. Without this wait the last check could pass on a window
    // that was never minimized.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMinimized(); }, kWaitMs));
    MessageWatcher watcher;
    pf::PostMessage(frame->GetReceiver(), RegisterWindowMessageA("KX_QUOR_APP"), 0, 0);
    watcher.Drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isMinimized(); }, kWaitMs));
}

TEST_F(FrameTest, InstrumentCommandsArePostedToEveryWindow) {
    // Pairs each menu command with the name of the message it broadcasts. The loop builds the
    // expected list from the same table, in the order in which the commands are run.
    const std::pair<UINT, const char*> commands[] = {
        {32902, "KxInstrument.Metering"},      {32903, "KxInstrument.Oscilloscope"},
        {32904, "KxInstrument.Phasor"},        {32905, "KxInstrument.Harmonic"},
        {32906, "KxInstrument.DataTable"},     {32907, "KxInstrument.AnalogOutput1"},
        {32908, "KxInstrument.AnalogOutput2"}, {32909, "KxInstrument.VirtualSetting"},
        {32910, "KxInstrument.Open"},
    };
    MessageWatcher watcher;
    std::vector<UINT> expected;
    for (const auto& [command, name] : commands) {
        ASSERT_TRUE(frame->OnCommand(command));
        expected.push_back(RegisterWindowMessageA(name));
    }
    // Posted, not sent: nothing has arrived before the user interface runs again.
    EXPECT_TRUE(watcher.received.empty());
    watcher.Drain();
    // Compares the whole list, so a message that is missing, doubled or out of order fails as
    // well.
    EXPECT_EQ(watcher.received, expected);
}

TEST_F(FrameTest, CancelledCloseWritesNoConfigurationAndKeepsTheInstrumentsRunning) {
    TestDocument document;
    OpenView(document);
    MessageWatcher watcher;
    const UINT exit = RegisterWindowMessageA("KxInstrument.Exit");

    // The document refuses to close. That has to stop everything that follows: no configuration is
    // written, the document is not closed, no exit message goes out and the frame stays visible.
    document.allowClose = FALSE;
    EXPECT_FALSE(frame->close());
    watcher.Drain();
    EXPECT_EQ(configWrites, 0);
    EXPECT_EQ(document.closed, 0);
    EXPECT_TRUE(std::find(watcher.received.begin(), watcher.received.end(), exit) == watcher.received.end());
    EXPECT_TRUE(frame->isVisible());

    // The same frame is closed again after the refusal. The counts of 1 show that the first
    // attempt left no half-done work that would now happen twice.
    document.allowClose = TRUE;
    EXPECT_TRUE(frame->close());
    watcher.Drain();
    EXPECT_EQ(configWrites, 1);
    EXPECT_EQ(document.closed, 1);
    EXPECT_TRUE(std::find(watcher.received.begin(), watcher.received.end(), exit) != watcher.received.end());
    EXPECT_TRUE(frame->GetChildFrames().empty());
}

// Reads the summary that closing leaves in the registry. The number of bars is checked only as a
// lower limit, so further bars do not break the test.
TEST_F(FrameTest, ClosingSavesTheBarLayoutUnderOneSection) {
    ASSERT_TRUE(frame->close());
    KxRegKey summary;
    ASSERT_TRUE(summary.Open(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Toolbars\\QB-Summary", KEY_READ));
    int bars = 0;
    ASSERT_TRUE(summary.ReadBinaryInteger(bars, "Bars"));
    EXPECT_GE(bars, 2);
}

TEST_F(FrameTest, ADroppedQrfFileReachesTheOpenPath) {
    // Drops must be switched on first; Qt delivers none to a widget that does not accept them.
    frame->DragAcceptFiles();
    EXPECT_TRUE(frame->acceptDrops());
    MessageBoxCatcher catcher;
    Drop(*frame, {"/tmp/benches/press.qrf"});
    // The path arrives as plain text, without the file URL it travelled in. The application of the
    // fixture only records it, so the file does not have to exist.
    EXPECT_EQ(app->opened, std::vector<std::string>{"/tmp/benches/press.qrf"});
    EXPECT_TRUE(catcher.texts.isEmpty());
}

// A dropped file is read, never taken: whatever the source proposes (a move, with Shift held), the
// drag and the drop are accepted as a copy, so that a source that follows the rules keeps its file. A
// source that offers no copy is refused, and nothing opens.
TEST_F(FrameTest, ADropIsTakenAsACopyOnly) {
    frame->DragAcceptFiles();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/benches/press.qrf")});
    struct Case {
        Qt::DropActions offered;
        Qt::KeyboardModifiers held;
        bool accepted;
    };
    // The first two cases offer copy and move and differ only in the Shift key. The third offers a
    // move alone, so there is no copy to accept.
    const Case cases[] = {
        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, true},
        {Qt::CopyAction | Qt::MoveAction, Qt::NoModifier, true},
        {Qt::MoveAction, Qt::ShiftModifier, false},
    };
    for (const Case& entry : cases) {
        // Names the failing case by a number: the offered actions times ten, plus 1 with Shift
        // held. Copy is 1 and move is 2 in Qt, so the cases read 31, 30 and 21.
        SCOPED_TRACE(int(entry.offered) * 10 + (entry.held == Qt::ShiftModifier));
        app->opened.clear();
        QDragEnterEvent enter(QPoint(10, 10), entry.offered, &data, Qt::LeftButton, entry.held);
        QDragMoveEvent move(QPoint(12, 12), entry.offered, &data, Qt::LeftButton, entry.held);
        QDropEvent drop(QPointF(12, 12), entry.offered, &data, Qt::LeftButton, entry.held);
        // Checks the setup itself: with Shift held Qt must really propose a move, or the test
        // would not show that the proposal is overruled.
        if (entry.held == Qt::ShiftModifier) {
            ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
        }
        // Sends the three events in the order of a real drag. Each must be accepted or refused by
        // itself, because the source can be told the action at every step.
        for (QDropEvent* event : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
            QCoreApplication::sendEvent(frame.get(), event);
            EXPECT_EQ(event->isAccepted(), entry.accepted) << event->type();
            if (entry.accepted) {
                // The drop action is what the source gets back, and a source told "move" may
                // delete its file. It must therefore say copy even where a move was proposed.
                EXPECT_EQ(event->dropAction(), Qt::CopyAction) << event->type();
            }
        }
        EXPECT_EQ(app->opened.size(), entry.accepted ? 1u : 0u);
    }
}

TEST_F(FrameTest, OtherDropsAreRefusedWithAWarning) {
    struct Case {
        std::vector<std::string> files;
        const char* text;
    };
    // The extension has to be exactly ".qrf" at the end of the path: capitals, a further suffix, a
    // folder with that ending and a bare name all fail. The count is checked too, and an empty
    // list gets the same text as two files.
    const Case cases[] = {
        {{"/tmp/benches/press.QRF"}, "Invalid File Format"},
        {{"/tmp/benches/press.qrf.bak"}, "Invalid File Format"},
        {{"/tmp/benches.qrf/press"}, "Invalid File Format"},
        {{"press"}, "Invalid File Format"},
        {{"/tmp/a.qrf", "/tmp/b.qrf"}, "Cannot Load More Than one file at a time"},
        {{}, "Cannot Load More Than one file at a time"},
    };
    for (const Case& entry : cases) {
        MessageBoxCatcher catcher;
        // Calls the handler directly with the paths, which makes the empty list easy to test. Each
        // case must bring up one box.
        frame->OnDropFiles(entry.files);
        ASSERT_EQ(catcher.texts.size(), 1);
        EXPECT_EQ(catcher.texts.front().toStdString(), entry.text);
    }
    EXPECT_TRUE(app->opened.empty());
}

TEST_F(FrameTest, ImportGoesToTheManagerOfItsExtensionAfterTheDocumentAgrees) {
    // No document is open yet, so the import starts a new file and filesNew becomes 1. The
    // capitals in the extension do not matter here, and the path is passed on unchanged.
    frame->ImportFile("/data/run.DAI");
    EXPECT_EQ(filesNew, 1);
    TestDocument document;
    OpenView(document);
    frame->ImportFile("/data/run.vii");
    // From here the open document refuses, so the third import must reach no manager. filesNew
    // also stays at 1, as neither import with a document open starts a new file.
    document.allowClose = FALSE;
    frame->ImportFile("/data/refused.dai");
    EXPECT_EQ(filesNew, 1);
    EXPECT_EQ(tools->calls,
              (std::vector<std::string>{"ems import /data/run.DAI", "com import /data/run.vii"}));
}

TEST_F(FrameTest, HelpAndOptionsCommandsReachTheirOwners) {
    ASSERT_TRUE(frame->OnCommand(32825));
    ASSERT_TRUE(frame->OnCommand(32823));
    frame->ShowGraphicDetails();
    // The first context arrives at the application as 0, while the next one, 0x10000 + 32858, is
    // passed on unchanged.
    frame->WinHelp(0x20080, HELP_CONTEXT);
    frame->WinHelp(0x10000 + 32858, HELP_CONTEXT);
    const std::vector<std::pair<DWORD_PTR, UINT>> helps = {
        {0, HELP_FINDER}, {0, HELP_CONTEXT}, {0x10000 + 32858, HELP_CONTEXT}};
    // Compared as a whole, so the order counts as well: the help finder opened by a command comes
    // first, then the two context calls.
    EXPECT_EQ(app->helps, helps);
    EXPECT_EQ(tools->calls, (std::vector<std::string>{"options", "graphic details"}));
}
