// For test programs that keep one registry for the whole run: the per-user hive as each test found
// it is put back when the test ends, so that a setting one test stored (a default colour, a window
// place) never reaches the tests after it, whichever of them run together in one process.
#pragma once

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace regtest {

class UserSettingsKeeper : public ::testing::EmptyTestEventListener {
public:
    // Appended to the run's listeners, which own it, once per process however often it is asked.
    static void Install() {
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new UserSettingsKeeper);
            return true;
        }();
        (void)installed;
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        m_path = pf::UserHivePath();
        m_text.reset();
        std::ifstream file(m_path, std::ios::binary);
        if (file) m_text.emplace(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (m_path.empty()) return;
        std::error_code ignored;
        if (!m_text) {
            std::filesystem::remove(m_path, ignored);
            return;
        }
        // Put in place as the registry writes: a new file renamed over the old, dated after it, so that
        // no reader takes it for the version it has already read.
        struct stat replaced {};
        const bool hadFile = ::stat(m_path.c_str(), &replaced) == 0;
        const std::string next = m_path + ".kept";
        {
            std::ofstream file(next, std::ios::binary | std::ios::trunc);
            file << *m_text;
            if (!file) std::fprintf(stderr, "the settings of %s could not be put back\n", m_path.c_str());
        }
        struct stat written {};
        if (hadFile && ::stat(next.c_str(), &written) == 0 &&
            (written.st_mtim.tv_sec < replaced.st_mtim.tv_sec ||
             (written.st_mtim.tv_sec == replaced.st_mtim.tv_sec &&
              written.st_mtim.tv_nsec <= replaced.st_mtim.tv_nsec))) {
            timespec later = replaced.st_mtim;
            if (++later.tv_nsec >= 1000000000L) {
                later.tv_nsec = 0;
                ++later.tv_sec;
            }
            const timespec times[2] = {{0, UTIME_OMIT}, later};
            ::utimensat(AT_FDCWD, next.c_str(), times, 0);
        }
        std::filesystem::rename(next, m_path, ignored);
        if (ignored)
            std::fprintf(stderr, "the settings of %s could not be put back: %s\n", m_path.c_str(),
                         ignored.message().c_str());
    }

private:
    std::string m_path;
    std::optional<std::string> m_text;
};

} // namespace regtest
