// The real calculator running a whole circuit on a clock the test owns: every reading of the clock
// moves simulated time on by a fixed step, so the circuit runs the same however busy the machine is.
// A test that uses it links kxscalc.
#pragma once

#include "calculator/KxSCalc.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/Waits.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

namespace circuittest {

class CalculatorRun {
public:
    // Simulated milliseconds per reading of the clock.
    static constexpr uint64_t kTick = 20;

    CalculatorRun() : m_calc(std::make_unique<KxSCalc>([this] { return m_now += kTick; }, BinFile(""))) {}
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
    // Polls, a bounded number of times, until done() holds; the calculator is held while it is
    // asked, and stays held when it holds.
    template <class Done> bool PauseWhen(Done done) {
        for (int i = 0; i < kPolls; ++i) {
            m_calc->Pause();
            if (done()) return true;
            m_calc->Resume();
            usleep(kPollInterval);
        }
        m_calc->Pause();
        return false;
    }
    void Resume() { m_calc->Resume(); }
    // Simulated milliseconds so far.
    uint64_t SimulatedTime() const { return m_now; }

private:
    // One poll every 2 ms or more, for the tests' shared bound.
    static constexpr useconds_t kPollInterval = 2000;
    static constexpr int kPolls = quortest::kWaitMs * 1000 / kPollInterval;

    std::atomic<uint64_t> m_now{1000};
    std::unique_ptr<KxSCalc> m_calc;
};

} // namespace circuittest
