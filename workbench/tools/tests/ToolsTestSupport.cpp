/*
 * Gives each tools test private folders and a QObject that owns the timers waiting for a modal
 * window. TearDown deletes that owner before the folders go, so a poll still pending is cancelled
 * with the test. WhenModal only arms the first timer and returns, so it has to come before the
 * call that opens the modal window and blocks in its event loop.
 */
#include "workbench/tools/tests/ToolsTestSupport.h"

#include "platform/registry.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace toolstest {
namespace {

constexpr int kModalPollMs = 25;
constexpr int kModalPolls = quortest::kWaitMs / kModalPollMs;

// One application on the X server for the whole test program; none without one.
[[maybe_unused]] testing::Environment* const kEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("tools").On(quortest::Platform::DisplayIfAny));

// Each timer fires once and arms the next, so a count of n gives at most n + 1 looks. If no modal
// window appears by then, work is dropped without a failure.
void Poll(QObject* owner, std::function<void(QWidget&)> work, int polls) {
    QTimer::singleShot(kModalPollMs, owner, [owner, work = std::move(work), polls]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) return work(*modal);
        if (polls > 0) Poll(owner, std::move(work), polls - 1);
    });
}

} // namespace

void ToolsTest::SetUp() {
    PrivateFolders::SetUp();
    QUOR_NEED_X_SERVER();
    m_pending = std::make_unique<QObject>();
}

void ToolsTest::TearDown() {
    m_pending.reset();
    PrivateFolders::TearDown();
}

void ToolsTest::WhenModal(std::function<void(QWidget&)> work) {
    Poll(m_pending.get(), std::move(work), kModalPolls);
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
