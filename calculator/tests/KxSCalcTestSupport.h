// Shared by the calculator tests: a private runtime folder for the broadcasts, a clock the test
// moves by hand, and the build's bin folder, where the solver libraries are.
#pragma once

#include "calculator/KxSCalcThread.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace calctest {

// The workers broadcast "KX_REFRESH" to every Quor process of the user: a folder of its own keeps
// the test's broadcasts away from any other process.
inline ::testing::Environment* const g_runtimeDir =
    quortest::AddEnvironment(quortest::EnvironmentOptions("calctest").On(quortest::Platform::None));

class FakeClock {
public:
    KxSCalcClock Function() {
        return [this] { return m_now.load(); };
    }
    void Advance(uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<uint64_t> m_now{1000};
};

// The folder the build puts programs, modules and the solver libraries in.
inline std::string BinFolder() {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? folder : "";
}

} // namespace calctest
