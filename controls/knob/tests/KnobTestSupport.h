// Shared by the knob's widget tests: one QApplication for the whole test program, made before the
// first test and destroyed after the last (a static one would outlive Qt's own statics). Qt's
// offscreen platform unless the environment names another; Qt's runtime and cache folders in a
// temporary folder, never the user's.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace knobtest {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-knob-qt-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_folder = pattern;
            setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
            setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "knob_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

private:
    QApplication* m_app = nullptr;
    std::filesystem::path m_folder;
};

inline ::testing::Environment* const g_qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace knobtest
