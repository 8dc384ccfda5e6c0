// Starts the desktop's calculator program, or brings the one it started to the front.
#pragma once

#include "platform/types.h"

#include <string>
#include <sys/types.h>

class KxCalculatorLauncher {
public:
    KxCalculatorLauncher() = default;
    // Ends the calculator it started when that still runs.
    ~KxCalculatorLauncher();
    KxCalculatorLauncher(const KxCalculatorLauncher&) = delete;
    KxCalculatorLauncher& operator=(const KxCalculatorLauncher&) = delete;

    // Starts the first calculator program found on the PATH, else the stand-in registered under
    // kStandInKey ("Path"), unless the one started before still runs, then waits a bounded time for
    // its window and brings it to the front. FALSE when none could be started, or it ended or showed
    // no window within the wait.
    BOOL Launch();

    // The calculator programs looked for, in order.
    static const char* const kPrograms[];
    static const char kStandInKey[];
    // The process started last; 0 before the first start.
    pid_t GetProcess() const { return m_process; }

private:
    bool IsRunning();
    bool Start();

    pid_t m_process = 0;
};
