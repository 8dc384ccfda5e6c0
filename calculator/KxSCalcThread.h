// The common base of the calculator's three solver workers. Each worker owns one thread that cycles
// over the shared component list: it takes the worker's cycle lock, does its domain's work of one
// cycle by calling the components, releases the lock, broadcasts "KX_REFRESH" when a component
// reported a visible change, and sleeps. A worker that found no component sleeps until the list
// changes or it is stopped, so that an empty workbench costs no wake at all. The owner pauses the
// calculator by holding every worker between two cycles.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxCriticalVariable.h"
#include "platform/messages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The top-level components of the workbench, shared by the owner and its workers. The owner changes
// it only while every worker is held.
using KxComponentList = std::vector<KxCOMObject>;

// Milliseconds of a monotonic clock. Tests inject their own.
using KxSCalcClock = std::function<uint64_t()>;
KxSCalcClock KxSteadyClock();

class KxSCalcThread {
public:
    // The command/iteration counter value that ends a running Newton loop.
    static constexpr unsigned int kStopIterations = 8;

    KxSCalcThread(KxComponentList* components, KxSCalcClock clock);
    // Every final worker calls Stop in its own destructor, so that the thread never runs a cycle of
    // a partly destroyed worker.
    virtual ~KxSCalcThread();
    KxSCalcThread(const KxSCalcThread&) = delete;
    KxSCalcThread& operator=(const KxSCalcThread&) = delete;

    // Starts the thread, at a priority below the user interface's.
    void Start();
    // Asks the thread to end (it leaves a sleep or a held wait at once, a cycle at its next Newton
    // check) and joins it. The thread may be inside a component call, which is always waited for:
    // neither the worker's memory nor the module's code may go while it runs.
    void Stop();

    // One cycle under the cycle lock, then the refresh broadcast when it changed something. Waits
    // while the worker is held; false, without a cycle, once the worker is stopping. The thread
    // calls it in its loop; tests call it on a worker that was never started.
    bool RunCycle();

    // Pause, in two steps, so that the three workers are held together: Hold keeps the worker from
    // starting another cycle, WaitBetweenCycles returns once its current cycle is over. Unhold lets
    // it go on.
    void Hold();
    void WaitBetweenCycles();
    void Unhold();
    // The component list changed: a worker asleep for want of components wakes for its next cycle.
    void Wake();

    // The mains network variant; the electromechanical worker also reloads its solver library.
    virtual void Set(int network);
    // The component list became empty.
    virtual void Clear() {}

    void StopIterations() { m_counter.SetValue(kStopIterations); }
    void SetNotifyWindow(pf::ReceiverId window) { m_notifyWindow.SetValue(window); }
    pf::ReceiverId GetNotifyWindow() const { return m_notifyWindow.GetValue(); }
    void SetAlwaysNotify(int32_t always) { m_alwaysNotify = always; }
    int32_t GetAlwaysNotify() const { return m_alwaysNotify; }
    int32_t GetNetwork() const { return m_network; }
    // The work requested for the next cycle (kxRebuild, kxSolve, ...); for tests between cycles.
    int32_t GetFlags() const { return m_flags; }

protected:
    // The domain's work of one cycle, with a non-empty list and the cycle lock held.
    virtual void Cycle() = 0;
    // A cycle that found the list empty.
    virtual void Idle() {}
    // The pause after a cycle.
    virtual int SleepMilliseconds() const { return 100; }

    // Exclusive use of the worker's state from another thread, also while the worker is held by a
    // pause: waits for the current cycle to end and keeps the next one from starting.
    class CycleLock {
    public:
        explicit CycleLock(KxSCalcThread& worker) : m_worker(worker) { worker.LockCycle(); }
        ~CycleLock() { m_worker.UnlockCycle(); }
        CycleLock(const CycleLock&) = delete;
        CycleLock& operator=(const CycleLock&) = delete;

    private:
        KxSCalcThread& m_worker;
    };

    KxComponentList& Components() const { return *m_components; }
    uint64_t Now() const { return m_clock(); }

    KxCriticalVariable<unsigned int> m_counter{0};
    // Set through the changed out-arguments of the components' calls during a cycle.
    bool m_changed = false;
    int32_t m_flags = 0;

private:
    void Run();
    // False when the worker is stopping.
    bool EnterCycle();
    void LockCycle();
    void UnlockCycle();
    bool SleepBetweenCycles();
    void CycleGuarded();

    KxCriticalVariable<pf::ReceiverId> m_notifyWindow{0};
    KxComponentList* const m_components;
    const KxSCalcClock m_clock;
    const UINT m_refreshMessage;
    std::atomic<int32_t> m_alwaysNotify{0};
    std::atomic<int32_t> m_network{0};

    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    bool m_busy = false;
    bool m_held = false;
    bool m_stopping = false;
    // The last cycle found no component: the sleep waits for Wake or Stop, without a time limit.
    bool m_idle = false;
    bool m_woken = false;
    std::thread m_thread;
};
