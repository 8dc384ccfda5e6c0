// Registered messages inside one process: ids, queued delivery, coalescing, owners.
#include "messages_testenv.h"

#include <algorithm>
#include <future>
#include <map>

using msgtest::Inbox;
using msgtest::ScopedReceiver;

namespace {

using namespace std::chrono_literals;

// A user interface thread: runs what the dispatcher hands it, in order, while installed.
class UiThread {
public:
    // The thread may run before the dispatcher is installed; it then just waits on an empty queue.
    UiThread() : m_thread([this] { Run(); }) {
        pf::SetDispatcher([this](std::function<void()> task) { Post(std::move(task)); });
    }
    // The dispatcher is taken out first, so that no new work is directed here, and then the thread
    // is stopped and joined. Tasks still queued at that point are dropped, not run.
    ~UiThread() {
        pf::SetDispatcher({});
        {
            // The flag is set under the mutex so that the change cannot slip between the thread's
            // check and its sleep, which would lose the wake-up.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    // Called on whichever thread the dispatcher is invoked from, so the queue is touched only
    // under the mutex.
    void Post(std::function<void()> task) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_wake.notify_all();
    }
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The condition is checked before sleeping and after each wake-up, so tasks posted
            // early are found and a spurious wake-up does no harm.
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop) return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The task runs without the mutex. Otherwise a handler that posts would deadlock, and
            // other threads would be held up for as long as the handler runs.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    // Declared last because members are built in this order: the thread starts at once and uses
    // the mutex, the condition, the queue and the flag.
    std::thread m_thread;
};

// Reduces deliveries to message and wParam, in order of arrival, so that a test can compare the
// whole sequence at once.
std::vector<std::pair<UINT, WPARAM>> Summary(Inbox& inbox) {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const auto& d : inbox.Got())
        out.emplace_back(d.message, d.wParam);
    return out;
}

TEST(RegisterWindowMessage, GivesOneIdPerNameWhateverTheCase) {
    const UINT refresh = RegisterWindowMessageA("KX_REFRESH");
    const UINT translate = RegisterWindowMessageA("KX_TRANSLATE");
    EXPECT_EQ(RegisterWindowMessageA("kx_refresh"), refresh);
    EXPECT_EQ(RegisterWindowMessageA("KX_REFRESH"), refresh);
    EXPECT_NE(refresh, translate);
    for (UINT id : {refresh, translate}) {
        // This is the range Windows reserves for registered messages, so the ids cannot clash with
        // system or application messages. A null or empty name gives 0 instead of an id.
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
    }
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST(RegisterWindowMessage, ThreadsRegisteringTogetherAgree) {
    constexpr int kThreads = 8;
    constexpr int kNames = 200;
    std::vector<std::map<int, UINT>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kNames; ++i) {
                // Every thread registers the same 200 names but starts elsewhere: thread 1 at 37,
                // thread 7 at 259 % 200 = 59. That makes different threads the first to register
                // different names.
                const int n = (i + t * 37) % kNames;
                // Each thread writes only its own map, and the vector is not resized meanwhile, so
                // no lock is needed.
                seen[t][n] = RegisterWindowMessageA(("QuorTest.Concurrent" + std::to_string(n)).c_str());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    std::vector<UINT> ids;
    for (const auto& [n, id] : seen[0])
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    // Sorting brings equal ids together, so no equal neighbours means that all 200 differ. The
    // smallest being nonzero then covers the rest.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_NE(ids.front(), 0u);
}

TEST(Messages, PumpDeliversOnItsOwnThreadNeverOnThePoster) {
    Inbox inbox;
    ScopedReceiver window(inbox);
    const UINT message = RegisterWindowMessageA("QuorTest.Pump");
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        EXPECT_TRUE(pf::PostMessage(window.id(), message, 1, -2));
    });
    // After the join the value of poster can be read here without a lock.
    worker.join();
    // With no dispatcher installed, posting only queues; the handler runs when this thread pumps.
    EXPECT_TRUE(inbox.Got().empty());

    // The result is the number of messages delivered, so the second pump at the end must give 0.
    EXPECT_EQ(pf::PumpMessages(), 1u);
    const auto got = inbox.Got();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, message);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[0].lParam, -2);
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    EXPECT_NE(got[0].thread, poster);
    EXPECT_EQ(pf::PumpMessages(), 0u);
}

TEST(Messages, DispatcherDeliversInOrderOnTheUserInterfaceThread) {
    Inbox inbox;
    ScopedReceiver window(inbox);
    const UINT message = RegisterWindowMessageA("QuorTest.Dispatch");
    // Queued before there is a user interface thread: handed over when it comes.
    pf::PostMessage(window.id(), message, 0, 0);
    // Declared after the receiver, so it is destroyed first and its thread has ended before the
    // receiver and the inbox go.
    UiThread ui;
    std::thread worker([&] {
        // The message queued earlier carries 0 and these carry 1 to 3, so in the right order each
        // wParam equals its index.
        for (WPARAM i = 1; i < 4; ++i)
            pf::PostMessage(window.id(), message, i, 0);
    });
    worker.join();
    ASSERT_TRUE(inbox.WaitFor(4));
    const auto got = inbox.Got();
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].wParam, i);
        EXPECT_EQ(got[i].thread, ui.Id());
    }
}

TEST(Messages, CoalescingMessageIsQueuedOncePerReceiver) {
    const UINT refresh = pf::RegisterCoalescingMessage("QuorTest.Refresh");
    const UINT other = RegisterWindowMessageA("QuorTest.NotCoalescing");
    // The plain registration of the same name gives the same id, so code that knows only the name
    // posts the coalescing message too.
    EXPECT_EQ(RegisterWindowMessageA("QuorTest.Refresh"), refresh);
    Inbox first, second;
    ScopedReceiver a(first), b(second);
    for (WPARAM i = 0; i < 5; ++i) {
        // A post that is merged into a waiting one still counts as a success.
        EXPECT_TRUE(pf::PostMessage(pf::HWND_BROADCAST, refresh, i, 0));
        pf::PostMessage(a.id(), other, i, 0);
    }
    pf::PumpMessages();
    using Got = std::vector<std::pair<UINT, WPARAM>>;
    // The first refresh keeps its place and its wParam of 0; the four later ones are absorbed
    // without updating it. The ordinary message is delivered all five times.
    EXPECT_EQ(Summary(first),
              (Got{{refresh, 0}, {other, 0}, {other, 1}, {other, 2}, {other, 3}, {other, 4}}));
    EXPECT_EQ(Summary(second), (Got{{refresh, 0}}));

    // Once delivered, the next one is queued again.
    pf::PostMessage(a.id(), refresh, 9, 0);
    pf::PumpMessages();
    EXPECT_EQ(Summary(first).back(), (std::pair<UINT, WPARAM>{refresh, 9}));
}

TEST(Messages, PostToOwnedReachesEveryWindowUnderTheOwnerOnly) {
    const UINT translate = RegisterWindowMessageA("QuorTest.Translate");
    Inbox mainBox, dialogBox, nestedBox, otherBox, otherOwnedBox;
    ScopedReceiver main(mainBox, "Main");
    ScopedReceiver dialog(dialogBox, "Dialog", main.id());
    ScopedReceiver nested(nestedBox, "Nested", dialog.id());
    ScopedReceiver other(otherBox, "Other");
    ScopedReceiver otherOwned(otherOwnedBox, "OtherOwned", other.id());

    // Ownership is followed through all levels: the dialog belongs to main and the nested window
    // to the dialog, which makes 2. The owner itself is not counted and gets nothing.
    EXPECT_EQ(pf::PostToOwned(main.id(), translate, 'e', 0), 2);
    pf::PumpMessages();
    using Got = std::vector<std::pair<UINT, WPARAM>>;
    EXPECT_EQ(Summary(dialogBox), (Got{{translate, 'e'}}));
    EXPECT_EQ(Summary(nestedBox), (Got{{translate, 'e'}}));
    EXPECT_TRUE(mainBox.Got().empty());
    EXPECT_TRUE(otherBox.Got().empty());
    EXPECT_TRUE(otherOwnedBox.Got().empty());
}

TEST(Messages, RegistrationNeedsAHandlerAndARegisteredOwner) {
    Inbox inbox;
    // An id of 0 means that the registration was refused, here for want of a handler and next for
    // an owner id that is not registered.
    EXPECT_EQ(pf::RegisterReceiver({"NoHandler", 0, {}}), 0u);
    EXPECT_EQ(pf::RegisterReceiver({"Orphan", 0x7FFFFFFF, inbox.Handler()}), 0u);
    EXPECT_EQ(pf::PostToOwned(0, RegisterWindowMessageA("QuorTest.Any"), 0, 0), 0);
}

TEST(Messages, UnregisteredReceiverGetsNothingQueuedForIt) {
    const UINT message = RegisterWindowMessageA("QuorTest.Unregister");
    Inbox goneBox, stayBox;
    ScopedReceiver stay(stayBox);
    const pf::ReceiverId gone = pf::RegisterReceiver({"Gone", 0, goneBox.Handler()});
    // Queues one message for each of the two receivers. Unregistering then withdraws the one for
    // the removed receiver, which is why the pump counts 1.
    pf::PostMessage(pf::HWND_BROADCAST, message, 0, 0);
    pf::UnregisterReceiver(gone);
    EXPECT_FALSE(pf::PostMessage(gone, message, 0, 0));
    EXPECT_EQ(pf::PumpMessages(), 1u);
    EXPECT_TRUE(goneBox.Got().empty());
    EXPECT_EQ(stayBox.Got().size(), 1u);
}

TEST(Messages, WindowRemovedByAnEarlierHandlerIsNotCalled) {
    const UINT message = RegisterWindowMessageA("QuorTest.Destroy");
    int victimCalls = 0;
    const pf::ReceiverId victim =
        pf::RegisterReceiver({"Victim", 0, [&victimCalls](UINT, WPARAM, LPARAM) { ++victimCalls; }});
    // This handler removes another receiver while messages are being delivered, so unregistering
    // has to work from inside a handler.
    const pf::ReceiverId killer = pf::RegisterReceiver(
        {"Killer", 0, [victim](UINT, WPARAM, LPARAM) { pf::UnregisterReceiver(victim); }});
    // Both messages are queued before the pump, the killer's first. The victim's is already
    // waiting when its receiver disappears, and the count of 1 shows that it was skipped.
    pf::PostMessage(killer, message, 0, 0);
    pf::PostMessage(victim, message, 0, 0);
    EXPECT_EQ(pf::PumpMessages(), 1u);
    EXPECT_EQ(victimCalls, 0);
    pf::UnregisterReceiver(killer);
}

TEST(Messages, WorkerPostsWhileTheUserInterfaceIsBusy) {
    const UINT refresh = pf::RegisterCoalescingMessage("QuorTest.BusyRefresh");
    const UINT done = RegisterWindowMessageA("QuorTest.BusyDone");
    // The handler sets the first promise once it occupies the user interface thread, then stays
    // there until the test sets the second.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    Inbox inbox;
    ScopedReceiver window(inbox);
    const pf::ReceiverId busy = pf::RegisterReceiver({"Busy", 0, [&](UINT, WPARAM, LPARAM) {
                                                          // The broadcasts below reach this receiver again.
                                                          // Only the first call may go on, since setting a
                                                          // promise twice throws.
                                                          if (!std::exchange(first, false)) return;
                                                          entered.set_value();
                                                          released.wait();
                                                      }});
    // Comes after everything the handlers refer to, so on leaving the test its thread is joined
    // before those objects are destroyed.
    UiThread ui;
    pf::PostMessage(busy, refresh, 0, 0);
    // Only stored here and asserted after the release. Leaving the test earlier would keep the
    // handler waiting, and the destructor of ui would never finish its join.
    const bool uiBusy = entered.get_future().wait_for(10s) == std::future_status::ready;

    auto worker = std::async(std::launch::async, [&] {
        for (WPARAM i = 1; i <= 1000; ++i)
            pf::PostMessage(pf::HWND_BROADCAST, refresh, i, 0);
    });
    // If posting had to wait for the running handler, the worker could not finish and this would
    // time out.
    const auto posted = worker.wait_for(10s);
    release.set_value();
    ASSERT_TRUE(uiBusy);
    EXPECT_EQ(posted, std::future_status::ready);

    // The 1000 refreshes merged into one for each window; "done" comes after all of them.
    pf::PostMessage(window.id(), done, 0, 0);
    ASSERT_TRUE(inbox.WaitFor(2));
    using Got = std::vector<std::pair<UINT, WPARAM>>;
    // The window had no refresh waiting when the worker began, so its first post, with wParam 1,
    // is the one kept, and 2 to 1000 are merged into it.
    EXPECT_EQ(Summary(inbox), (Got{{refresh, 1}, {done, 0}}));
    // This id has no ScopedReceiver to remove it, and its handler refers to local variables of the
    // test.
    pf::UnregisterReceiver(busy);
}

} // namespace
