// The tools' controls, toolbars and small dialogs in real windows on the X server, with the main
// program's resources (Quor.rc) and a private registry per test.
#pragma once

#include "testsupport/AppTestSupport.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace toolstest {

class ToolsTest : public apptest::PrivateFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs work on the modal window once it is up, from the event loop that the modal window runs;
    // the wait is bounded and ends with the test, so no work outlives the locals it holds.
    void WhenModal(std::function<void(QWidget&)> work);
    // The per-user registry text of a value; empty when there is none.
    static std::string UserValue(const std::string& key, const std::string& name);
    // The window saved as a picture among the test's pictures (apptest::ShotPath), for a look at it.
    static void Shoot(QWidget& window, const std::string& name);

private:
    // Owns the polls waiting for a modal window.
    std::unique_ptr<QObject> m_pending;
};

} // namespace toolstest
