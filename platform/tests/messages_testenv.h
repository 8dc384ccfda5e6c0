// Support shared by the message tests.
#pragma once

#include "platform/messages.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace msgtest {

// Gives the test process a runtime folder of its own, so that its broadcasts meet only the
// processes it forks and never another test running beside it.
inline ::testing::Environment* const g_runtimeDir =
    quortest::AddEnvironment(quortest::EnvironmentOptions("msgtest").On(quortest::Platform::None));

struct Delivery {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};

// What one receiver got, in order; filled on whichever thread delivers.
class Inbox {
public:
    pf::MessageHandler Handler() {
        return [this](UINT m, WPARAM w, LPARAM l) {
            std::lock_guard lock(m_mutex);
            m_got.push_back({m, w, l, std::this_thread::get_id()});
            m_changed.notify_all();
        };
    }
    std::vector<Delivery> Got() {
        std::lock_guard lock(m_mutex);
        return m_got;
    }
    // Waits (bounded) until `count` messages have arrived; false when they do not.
    bool WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(quortest::kWaitMs),
                                  [&] { return m_got.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Delivery> m_got;
};

// A receiver for the length of a test.
class ScopedReceiver {
public:
    ScopedReceiver(Inbox& inbox, std::string name = {}, pf::ReceiverId owner = 0)
        : m_id(pf::RegisterReceiver({std::move(name), owner, inbox.Handler()})) {}
    ~ScopedReceiver() { pf::UnregisterReceiver(m_id); }
    ScopedReceiver(const ScopedReceiver&) = delete;
    ScopedReceiver& operator=(const ScopedReceiver&) = delete;
    pf::ReceiverId id() const { return m_id; }

private:
    pf::ReceiverId m_id;
};

// Pumps on the calling thread until the inbox holds `count` messages, within a bound.
inline bool PumpUntil(Inbox& inbox, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
    do {
        pf::PumpMessages();
        if (inbox.Got().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

} // namespace msgtest
