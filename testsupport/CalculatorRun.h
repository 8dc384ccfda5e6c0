// The real calculator running a whole circuit on a clock the test owns: every reading of the clock
// moves simulated time on by a fixed step, so the circuit runs the same however busy the machine is.
// The test looks at the circuit after each cycle of the fluid worker (the one that reads the clock) and
// wakes it for the next at once: its pause between cycles paces real time, which simulated time does
// not need. A test that uses it links kxscalc.
#pragma once

#include "calculator/KxSCalc.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/Waits.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace circuittest {

class CalculatorRun {
public:
    // Simulated milliseconds per reading of the clock.
    static constexpr uint64_t kTick = 20;

    CalculatorRun() : m_calc(std::make_unique<KxSCalc>([this] { return Tick(); }, BinFile(""))) {}
    // The calculator lets go of the components before it goes.
    ~CalculatorRun() { Stop(); }
    CalculatorRun(const CalculatorRun&) = delete;
    CalculatorRun& operator=(const CalculatorRun&) = delete;

    void Start(std::vector<IUnknown*> components) {
        m_calc->SetComponents(static_cast<int>(components.size()), components.data());
    }
    void Stop() {
        if (!m_calc) return;
        m_calc->SetComponents(0, nullptr);
        m_calc.reset();
    }
    // Asks done() after every cycle, until it holds or the bound of real time (the tests' shared one by
    // default) passed; the calculator is held while it is asked, and stays held when it holds.
    template <class Done> bool PauseWhen(Done done, int boundMs = quortest::kWaitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        for (;;) {
            m_calc->Pause();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            NextCycle();
        }
    }
    void Resume() { m_calc->Resume(); }
    // Simulated milliseconds so far.
    uint64_t SimulatedTime() const { return m_now; }

private:
    // The fluid worker is the first.
    static constexpr int kFluidWorker = 0;
    // Longer than the worker's own pause between cycles: a cycle that does not read the clock (nothing
    // to integrate) is then waited for as it comes by itself.
    static constexpr std::chrono::milliseconds kCycleWait{150};

    uint64_t Tick() {
        uint64_t now;
        {
            std::lock_guard lock(m_tickMutex);
            now = m_now += kTick;
        }
        m_ticked.notify_all();
        return now;
    }
    // From a pause: lets the calculator go, wakes the fluid worker from its pause between cycles, and
    // returns once the cycle it runs read the clock; the next Pause waits for that cycle to end.
    void NextCycle() {
        const uint64_t before = m_now;
        m_calc->Resume();
        m_calc->GetWorker(kFluidWorker).Wake();
        std::unique_lock lock(m_tickMutex);
        m_ticked.wait_for(lock, kCycleWait, [&] { return m_now != before; });
    }

    std::mutex m_tickMutex;
    std::condition_variable m_ticked;
    std::atomic<uint64_t> m_now{1000};
    std::unique_ptr<KxSCalc> m_calc;
};

} // namespace circuittest
