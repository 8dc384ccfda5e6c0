/*
 * Runs a worker's loop and the gate that other threads use to hold, wake or stop it. One mutex and
 * one condition variable guard the gate's flags. RunCycle claims m_busy, works, gives it up and
 * posts the refresh; SleepBetweenCycles then waits for the time limit, a wake or a stop. The mutex
 * is not held during the work itself: m_busy is what gives its claimant exclusive use of the
 * cycle's data.
 */
#include "calculator/KxSCalcThread.h"

#include "framework/core/KxException.h"

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

// One step below the user interface's scheduling priority.
void LowerThreadPriority() {
    const auto thread = static_cast<id_t>(gettid());
    // getpriority can properly return -1, so only errno tells a failure from a real value. A
    // higher number means a lower priority.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, current + 1);
}

} // namespace

KxSCalcClock KxSteadyClock() {
    return [] {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    };
}

KxSCalcThread::KxSCalcThread(KxComponentList* components, KxSCalcClock clock)
    : m_components(components), m_clock(std::move(clock)),
      m_refreshMessage(pf::RegisterCoalescingMessage("KX_REFRESH")) {}

KxSCalcThread::~KxSCalcThread() {
    Stop();
}

void KxSCalcThread::Start() {
    m_thread = std::thread([this] {
        LowerThreadPriority();
        Run();
    });
}

void KxSCalcThread::Stop() {
    {
        // The flag changes under the mutex so that a thread between testing its condition and
        // falling asleep cannot miss the notification. A second Stop finds nothing to join and is
        // harmless.
        std::lock_guard lock(m_gateMutex);
        m_stopping = true;
    }
    m_gateChanged.notify_all();
    StopIterations();
    if (m_thread.joinable()) m_thread.join();
}

void KxSCalcThread::Run() {
    while (RunCycle() && SleepBetweenCycles()) {
    }
}

bool KxSCalcThread::RunCycle() {
    if (!EnterCycle()) return false;
    CycleGuarded();
    const bool changed = std::exchange(m_changed, false);
    {
        std::lock_guard lock(m_gateMutex);
        // Noted while the cycle is still claimed, since the owner may replace the list once it is
        // released. If that happens before the sleep begins, the pending m_woken ends the sleep at
        // once.
        m_idle = m_components->empty();
    }
    UnlockCycle();
    // Posting only queues, so the worker never waits for the user interface, and repeated
    // refreshes merge while one is still queued.
    if (changed) pf::PostMessage(pf::HWND_BROADCAST, m_refreshMessage, 0, 0);
    return true;
}

void KxSCalcThread::CycleGuarded() {
    if (m_components->empty()) {
        Idle();
        return;
    }
    // Nothing may end the thread: a cycle that failed (only ever for want of memory) starts the
    // network over.
    try {
        Cycle();
    } catch (KxException* exception) {
        exception->Delete();
        // Added to the flags already there, so work requested earlier is kept for the next cycle.
        m_flags |= kxRebuild | kxSolve;
    } catch (...) {
        m_flags |= kxRebuild | kxSolve;
    }
}

bool KxSCalcThread::EnterCycle() {
    std::unique_lock lock(m_gateMutex);
    m_gateChanged.wait(lock, [this] { return m_stopping || (!m_held && !m_busy); });
    if (m_stopping) return false;
    m_busy = true;
    return true;
}

bool KxSCalcThread::SleepBetweenCycles() {
    std::unique_lock lock(m_gateMutex);
    if (m_idle) {
        m_gateChanged.wait(lock, [this] { return m_stopping || m_woken; });
    } else {
        m_gateChanged.wait_for(lock, std::chrono::milliseconds(SleepMilliseconds()),
                               [this] { return m_stopping || m_woken; });
    }
    // One Wake ends one sleep. A Wake that arrives during a cycle stays pending and cuts short the
    // sleep after it.
    m_woken = false;
    return !m_stopping;
}

void KxSCalcThread::Wake() {
    {
        std::lock_guard lock(m_gateMutex);
        m_woken = true;
    }
    m_gateChanged.notify_all();
}

void KxSCalcThread::Hold() {
    std::lock_guard lock(m_gateMutex);
    m_held = true;
}

// Needs Hold first; otherwise the worker could start another cycle as soon as this returns.
void KxSCalcThread::WaitBetweenCycles() {
    std::unique_lock lock(m_gateMutex);
    m_gateChanged.wait(lock, [this] { return !m_busy; });
}

void KxSCalcThread::Unhold() {
    {
        std::lock_guard lock(m_gateMutex);
        m_held = false;
    }
    m_gateChanged.notify_all();
}

// Unlike EnterCycle it ignores m_held and m_stopping, so it also succeeds during a pause. It is
// not recursive: a thread that already has the cycle would wait for itself forever.
void KxSCalcThread::LockCycle() {
    std::unique_lock lock(m_gateMutex);
    m_gateChanged.wait(lock, [this] { return !m_busy; });
    m_busy = true;
}

void KxSCalcThread::UnlockCycle() {
    {
        std::lock_guard lock(m_gateMutex);
        m_busy = false;
    }
    m_gateChanged.notify_all();
}

void KxSCalcThread::Set(int network) {
    m_network = network;
}
