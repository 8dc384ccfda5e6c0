/*
 * Turns ticks passed in by the caller into elapsed time. Stop folds each run into the total, so a
 * later Start continues from it until Reset clears it.
 */
#include "KxStopWatchModel.h"

#include <cstdio>

std::string KxStopWatchModel::Format(uint32_t milliseconds) {
    char text[32];
    // For 3725400 ms the minutes are 62 % 60, giving "02 : 05 . 4".
    std::snprintf(text, sizeof text, "%.2u : %.2u . %.1u", (milliseconds / 60000) % 60,
                  (milliseconds / 1000) % 60, (milliseconds / 100) % 10);
    return text;
}

KxStopWatchEnables KxStopWatchModel::Enables(KxStopWatchButtons state, bool running, bool lapFrozen) {
    switch (state) {
    case KxStopWatchButtons::zero:
        return {true, running, false};
    case KxStopWatchButtons::started:
        return {true, true, false};
    case KxStopWatchButtons::stopped:
        // Stop has already cleared the freeze when the window asks, so Lap is disabled.
        return {true, lapFrozen, true};
    case KxStopWatchButtons::lap:
        break;
    }
    return {true, true, lapFrozen};
}

void KxStopWatchModel::Start(uint32_t tick) {
    m_lapFrozen = false;
    m_startTick = tick;
    m_running = true;
}

uint32_t KxStopWatchModel::Stop(uint32_t tick) {
    m_lapFrozen = false;
    // Unsigned wrap keeps this right: from 4294967290 to 10 is 16 ms.
    m_elapsedMs += tick - m_startTick;
    m_startTick = 0;
    m_running = false;
    return m_elapsedMs;
}

bool KxStopWatchModel::ToggleLap() {
    if (!m_running || m_startTick == 0) return false;
    m_lapFrozen = !m_lapFrozen;
    return true;
}

void KxStopWatchModel::Reset() {
    m_lapFrozen = false;
    m_running = false;
    m_startTick = 0;
    m_elapsedMs = 0;
}
