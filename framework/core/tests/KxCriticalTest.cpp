/*
 * Exercises the lock-guarded variable and array from several threads. One test races many writers
 * on a single value, one holds the lock while another thread tries to write, and one checks that a
 * refused index does not leave the array locked.
 */
#include "framework/core/KxCriticalArray.h"
#include "framework/core/KxCriticalVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(KxCriticalVariable, ConcurrentOrsNeverLoseBits) {
    constexpr unsigned kThreads = 8;
    constexpr int kRounds = 300;
    KxCriticalVariable<unsigned int> flags;
    for (int round = 0; round < kRounds; ++round) {
        flags.SetValue(0);
        // Threads spin on this flag until all are started, so that their calls overlap instead of
        // running one after another.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                while (!go)
                    std::this_thread::yield();
                // Thread 3 sets bits 3, 11, 19 and 27. The eight threads share no bit and together
                // cover all 32.
                for (unsigned bit = t; bit < 32; bit += kThreads) {
                    unsigned int after = flags.OrValue(1u << bit);
                    EXPECT_TRUE(after & (1u << bit)) << "OrValue answers the new value";
                }
            });
        }
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(flags.GetValue(), 0xFFFFFFFFu) << "round " << round;
    }
}

TEST(KxCriticalVariable, LockIsRecursiveAndHoldsOtherThreadsOff) {
    KxCriticalVariable<int> state(3);
    EXPECT_EQ(state.SetValue(4), 4);
    state.Lock();
    state.Lock();
    EXPECT_EQ(state.GetValue(), 4) << "the holder re-enters its own lock";
    std::atomic<bool> written{false};
    std::thread writer([&] {
        state.SetValue(5);
        written = true;
    });
    // The pause gives the writer time to reach the lock. A slow start cannot fail the test, since
    // the value stays unwritten either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(written);
    EXPECT_EQ(state.GetValue(), 4);
    state.Unlock();
    EXPECT_FALSE(written) << "still held once";
    state.Unlock();
    writer.join();
    EXPECT_EQ(state.GetValue(), 5);
}

TEST(KxCriticalArray, GetAtCopiesInsideTheArrayAndRefusesOutside) {
    KxCriticalArray<std::string> names;
    names.push_back("pump");
    names.push_back("valve");
    std::string name = "none";
    names.GetAt(name, 1);
    EXPECT_EQ(name, "valve");
    for (ptrdiff_t index : {ptrdiff_t{-1}, ptrdiff_t{2}}) {
        EXPECT_THROW(names.GetAt(name, index), pf::InvalidArgException) << index;
        EXPECT_EQ(name, "valve");
    }
    // A second thread is needed because the lock is recursive: this thread could re-enter a lock
    // it had left held, while another would block and the join would hang.
    std::thread other([&] {
        names.Lock();
        names.push_back("hose");
        names.Unlock();
    });
    other.join();
    names.GetAt(name, 2);
    EXPECT_EQ(name, "hose") << "a refused index releases the lock for other threads";
}

} // namespace
