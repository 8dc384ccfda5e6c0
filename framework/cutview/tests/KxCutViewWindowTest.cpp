// The window of a cut-away view on the offscreen platform: animation from values pushed by a
// worker, the registered messages, closing, and the window state record.
#include "KxTestCutView.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutAway.h"
#include "framework/cutview/KxCutViewWindow.h"
#include "testsupport/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Runs the event loop until done() holds; bounded, so a fault fails the test instead of hanging it.
template <class Done> bool PumpUntil(Done done) {
    const QDeadlineTimer deadline(quortest::kWaitMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        // The pause lets timers expire and other threads run, so that waiting does not keep a
        // processor busy.
        QThread::msleep(10);
    }
    // The condition is asked once more, so one that came true during the last round still counts
    // although the deadline has passed.
    return done();
}

bool HasColor(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color) return true;
        }
    }
    return false;
}

class KxCutViewWindowTest : public ::testing::Test {
protected:
    // The view goes before the events are run, so that messages still queued for its window are
    // delivered here, with the window gone, and not in the middle of the next test.
    void TearDown() override {
        view.reset();
        QCoreApplication::processEvents();
    }

    // The grab is converted to Format_RGB32 so that its pixels have alpha 0xFF and compare
    // directly with opaque colours.
    QImage Shot() const { return view->GetWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The message goes through the window's receiver and the event loop, as one from another part
    // of the program would, so its effect shows only after events have run. A failed ASSERT leaves
    // this helper only, not the test that called it.
    void Post(const char* message, WPARAM wParam) const {
        const auto* window = static_cast<KxCutViewWindow*>(view->GetWindow());
        ASSERT_TRUE(pf::PostMessage(window->GetReceiver(), RegisterWindowMessageA(message), wParam, 0));
    }

    std::unique_ptr<KxTestCutView> view = std::make_unique<KxTestCutView>();
};

TEST_F(KxCutViewWindowTest, WindowComesFromTheModulesTemplateAndBackground) {
    ASSERT_TRUE(view->Create());
    EXPECT_TRUE(view->HasWindow());
    EXPECT_FALSE(view->IsWindowVisible());
    QWidget* window = view->GetWindow();
    // With a dialog base unit of 6 x 13 pixels, 80 x 6 / 4 = 120 and 60 x 13 / 8 = 97.5, rounded
    // to 98.
    EXPECT_EQ(window->size(), QSize(120, 98)); // 80 x 60 dialog units
    EXPECT_EQ(window->windowTitle(), QString("Test Unit - T100"));
    ASSERT_EQ(view->GetBackground().size(), QSize(120, 98));
    // The picture is 98 high and the animation rectangle ends at y = 80, so y = 90 is a place
    // where the background shows unchanged.
    EXPECT_EQ(view->GetBackground().pixel(60, 90), KxQColor(KxTestCutView::kBackgroundColor).rgb());
}

// A picture drawn over a section leaves out its key colour and keeps the rest.
TEST_F(KxCutViewWindowTest, APictureLeavesOutItsKeyColour) {
    const QImage keyed = view->GetBackgroundOver(KxTestCutView::kBackgroundColor);
    ASSERT_EQ(keyed.size(), QSize(120, 98));
    EXPECT_EQ(qAlpha(keyed.pixel(60, 90)), 0);
    // The picture does not contain this key colour, so nothing may become transparent.
    const QImage other = view->GetBackgroundOver(KxRGB(1, 2, 3));
    EXPECT_EQ(other.pixel(60, 90), KxQColor(KxTestCutView::kBackgroundColor).rgb());
}

TEST_F(KxCutViewWindowTest, FlowArrowsFollowValuesPushedByAWorker) {
    view->Show();
    ASSERT_TRUE(view->IsWindowVisible());
    std::thread worker([&] {
        view->SetPressure(360);
        view->SetFlow(3.0f);
    });
    // Joining first means that both values are in place before the event loop runs, so the ticks
    // below work with the complete set.
    worker.join();
    // Three animation steps without any call to Step or PostRefresh show that Show started a timer
    // which takes up the pushed values by itself.
    ASSERT_TRUE(PumpUntil([&] { return view->GetAnimateCount() >= 3 && view->HasPaths(); }));
    // A step and the painting of its result are separate events, so the arrows on the screen are
    // waited for on their own.
    ASSERT_TRUE(PumpUntil([&] { return HasColor(Shot(), kArrow); }));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixel(40, 55), KxQColor(KxRGB(100, 100, 255)).rgb());
    EXPECT_EQ(shot.pixel(60, 90), KxQColor(KxTestCutView::kBackgroundColor).rgb());

    // The arrows move on with the phase at every tick.
    const int phase = view->GetPassage().GetPhase();
    ASSERT_TRUE(PumpUntil([&] { return view->GetPassage().GetPhase() != phase; }));

    // Zero lies in the dead band, so the next tick lists no paths. The arrows leave the screen
    // only with the repaint after that, hence the two waits.
    std::thread stop([&] { view->SetFlow(0.0f); });
    stop.join();
    ASSERT_TRUE(PumpUntil([&] { return !view->HasPaths(); }));
    EXPECT_TRUE(PumpUntil([&] { return !HasColor(Shot(), kArrow); }));
}

TEST_F(KxCutViewWindowTest, RefreshStepsOnlyAVisibleWindow) {
    ASSERT_TRUE(view->Create()); // no timer: steps come from "KX_REFRESH" alone
    view->GetWindow()->show();
    // The refresh is posted from another thread but handled by the thread that runs the event
    // loop, so the view is animated there and not in the worker.
    std::thread worker([&] { view->PostRefresh(); });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return view->GetAnimateCount() == 1; }));

    view->GetWindow()->hide();
    view->PostRefresh();
    Post("KX_WNDSHOW", 5); // delivered after the refresh
    // Messages are delivered in the order they were posted, so once the window is visible again
    // the earlier refresh has been handled too. A count that is still 1 then proves that the
    // hidden window ignored it, without waiting for a time to pass.
    ASSERT_TRUE(PumpUntil([&] { return view->IsWindowVisible(); }));
    EXPECT_EQ(view->GetAnimateCount(), 1);
}

TEST_F(KxCutViewWindowTest, ShowAndTranslateMessages) {
    view->Show();
    Post("KX_WNDSHOW", 0);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsWindowVisible(); }));
    EXPECT_FALSE(view->GetWindow()->isVisible());
    // Zero hides the window, while 5 in the test above and 8 here both show it.
    Post("KX_WNDSHOW", 8);
    ASSERT_TRUE(PumpUntil([&] { return view->IsWindowVisible(); }));

    view->SetInstanceName("Unit 1");
    Post("KX_TRANSLATE", 1);
    // The translate message builds the title anew from the module's text, a colon and the instance
    // name.
    EXPECT_TRUE(PumpUntil([&] { return view->GetWindow()->windowTitle() == "Test Unit - T100:Unit 1"; }));
}

TEST_F(KxCutViewWindowTest, ClosingDestroysTheWindowAndShowingCreatesANewOne) {
    view->Show();
    view->GetWindow()->close();
    // Closing takes effect at once: the view has dropped its window before any event is run, so a
    // caller must not keep the pointer from GetWindow across a close.
    EXPECT_FALSE(view->HasWindow());
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(view->GetWindow(), nullptr);
    // What the closing left in the queue is delivered before a second window exists, so it cannot
    // reach the new one.
    QCoreApplication::processEvents();
    view->Show();
    EXPECT_TRUE(view->HasWindow());
    EXPECT_TRUE(view->IsWindowVisible());
}

TEST_F(KxCutViewWindowTest, StateRecordRestoresPlacementVisibilityAndName) {
    struct Case {
        bool visible;
    };
    // A hidden window still exists, so its record must recreate it with its placement and name and
    // leave it hidden. That differs from a view that was never opened, which gets no window at
    // all.
    for (const Case c : {Case{true}, Case{false}}) {
        KxTestCutView original;
        original.Show();
        original.GetWindow()->move(300, 200);
        original.GetWindow()->setVisible(c.visible);
        original.SetInstanceName("P1");
        KxMemoryArchive archive(16);
        original.SerializeState(archive, true);

        archive.SetMode(KxMemoryArchive::loading);
        KxTestCutView restored;
        restored.SerializeState(archive, false);
        ASSERT_TRUE(restored.HasWindow());
        EXPECT_EQ(restored.IsWindowVisible(), c.visible);
        EXPECT_EQ(restored.GetWindow()->pos(), QPoint(300, 200));
        EXPECT_EQ(restored.GetWindow()->windowTitle(), "Test Unit - T100:P1");
        EXPECT_EQ(restored.GetInstanceName(), "P1");
    }
}

} // namespace

namespace {

// The view a model owns: made by "Cutaway View" only, shown under the model's name, answered to the
// model's workers only while shown, and carried by the model's state record.
TEST(KxCutAwayTest, TheCommandMakesAndShowsTheViewWhichTheRecordReopens) {
    // The owner is given a function that makes the view, not a view, so a model whose command is
    // never chosen creates none.
    KxCutAway cutAway([] { return std::make_unique<KxTestCutView>(); });
    // A command that is not the owner's is answered with false, so that the model can handle it
    // elsewhere, and must not create the view.
    EXPECT_FALSE(cutAway.OnCommand(42003, "Valve 1"));
    EXPECT_EQ(cutAway.Get<KxTestCutView>(), nullptr);
    EXPECT_EQ(cutAway.Shown<KxTestCutView>(), nullptr);

    ASSERT_TRUE(cutAway.OnCommand(KxCutAway::command, "Valve 1"));
    KxTestCutView* view = cutAway.Get<KxTestCutView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetWindow()->windowTitle(), QString("Test Unit - T100:Valve 1"));
    EXPECT_EQ(cutAway.Shown<KxTestCutView>(), view);
    // The new name reaches the title of the open window directly, with no translate message.
    cutAway.SetInstanceName("Valve 2");
    EXPECT_EQ(view->GetWindow()->windowTitle(), QString("Test Unit - T100:Valve 2"));

    KxMemoryArchive record(16);
    // The record is written while the window is open, which is what makes the reopened view a
    // shown one. Stored after the close below, it would describe a view without a window.
    cutAway.Store(record);
    view->GetWindow()->close();
    EXPECT_EQ(cutAway.Shown<KxTestCutView>(), nullptr) << "a closed window takes no values";

    KxCutAway reopened([] { return std::make_unique<KxTestCutView>(); });
    record.SetMode(KxMemoryArchive::loading);
    reopened.Load(record);
    // Loading alone makes the view and shows its window; no command is needed.
    ASSERT_NE(reopened.Shown<KxTestCutView>(), nullptr);
    EXPECT_EQ(reopened.Get<KxTestCutView>()->GetInstanceName(), "Valve 2");

    // A model without a view writes the flag 0, and reads it back without making one.
    KxCutAway never([] { return std::make_unique<KxTestCutView>(); });
    KxMemoryArchive empty(16);
    never.Store(empty);
    empty.SetMode(KxMemoryArchive::loading);
    never.Load(empty);
    EXPECT_EQ(never.Get<KxTestCutView>(), nullptr);
}

} // namespace
