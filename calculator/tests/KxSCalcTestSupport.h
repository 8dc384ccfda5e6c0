// Shared by the calculator tests: a private runtime folder for the broadcasts, a clock the test
// moves by hand, and the build's bin folder, where the solver libraries are.
#pragma once

#include "calculator/KxSCalcThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace calctest {

// The workers broadcast "KX_REFRESH" to every Quor process of the user: a folder of its own keeps
// the test's broadcasts away from any other process.
class PrivateRuntimeDir : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-calctest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

private:
    std::string m_dir;
};

inline ::testing::Environment* const g_runtimeDir =
    ::testing::AddGlobalTestEnvironment(new PrivateRuntimeDir);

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
