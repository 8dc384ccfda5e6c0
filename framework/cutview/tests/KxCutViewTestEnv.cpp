// The tests' Qt application on the offscreen platform, with a runtime and cache folder of their
// own, so that no test touches the user's folders or meets another process's windows. Registered
// messages are delivered through the application's event loop, as the workbench delivers them.
#include "platform/messages.h"

#include <QApplication>
#include <QMetaObject>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-cutview-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
        setenv("XDG_CACHE_HOME", m_dir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        pf::SetDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        });
    }

    void TearDown() override {
        pf::SetDispatcher({});
        m_app.reset();
        std::filesystem::remove_all(m_dir);
    }

private:
    std::string m_dir;
    int m_argc = 1;
    char m_name[16] = "cutview_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
