#include "workbench/tools/tests/ToolsTestSupport.h"

#include "platform/registry.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace toolstest {
namespace {

constexpr int kModalPolls = 400;
constexpr int kModalPollMs = 25;

// One application for the whole test program.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) return;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "tools";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

void Poll(std::function<void(QWidget&)> work, int polls) {
    QTimer::singleShot(kModalPollMs, qApp, [work = std::move(work), polls]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) return work(*modal);
        if (polls > 0) Poll(std::move(work), polls - 1);
    });
}

} // namespace

void ToolsTest::SetUp() {
    PrivateFolders::SetUp();
    if (!qApp) GTEST_SKIP() << "needs an X server";
}

void ToolsTest::WhenModal(std::function<void(QWidget&)> work) {
    Poll(std::move(work), kModalPolls);
}

std::string ToolsTest::UserValue(const std::string& key, const std::string& name) {
    std::string value;
    pf::RegReadString(HKEY_CURRENT_USER, key, name, value);
    return value;
}

void ToolsTest::Shoot(QWidget& window, const std::string& name) {
    EXPECT_TRUE(window.grab().save(QString::fromStdString(apptest::ShotPath(name).string())));
}

} // namespace toolstest
