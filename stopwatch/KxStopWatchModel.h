// The stopwatch's time keeping, apart from its window: the accumulated time, the run under way, the
// frozen lap display, the display's text and which buttons a state enables. Times are the 32-bit
// millisecond tick count; differences are taken modulo 2^32, so a count that wraps during a run
// still gives the right time.
#pragma once

#include <cstdint>
#include <string>

// The button states of the window.
enum class KxStopWatchButtons { zero, started, stopped, lap };

struct KxStopWatchEnables {
    bool startStop;
    bool lap;
    bool reset;
};

class KxStopWatchModel {
public:
    // "mm : ss . t": minutes (wrapping at 60), seconds and tenths, all truncated.
    static std::string Format(uint32_t milliseconds);
    static KxStopWatchEnables Enables(KxStopWatchButtons state, bool running, bool lapFrozen);

    // A run begins at tick.
    void Start(uint32_t tick);
    // The run ends at tick and its time joins the accumulated time, which is answered.
    uint32_t Stop(uint32_t tick);
    // Freezes or releases the lap display while a run is under way; false when none is (nothing
    // changes then).
    bool ToggleLap();
    void Reset();

    // The time the display shows at tick while the watch runs: the accumulated time and the run's.
    uint32_t Live(uint32_t tick) const { return tick + m_elapsedMs - m_startTick; }

    uint32_t GetElapsedMs() const { return m_elapsedMs; }
    uint32_t GetStartTick() const { return m_startTick; }
    bool IsRunning() const { return m_running; }
    bool IsLapFrozen() const { return m_lapFrozen; }

private:
    uint32_t m_elapsedMs = 0;
    // 0 when stopped.
    uint32_t m_startTick = 0;
    bool m_running = false;
    bool m_lapFrozen = false;
};
