/*
 * Builds the private folders, the offscreen application and the quit counter in that order, and
 * undoes them in reverse.
 */
#include "StopWatchWindowFixture.h"

#include "KxUnknown.h"

#include <cstdlib>

void StopWatchWindowTest::SetUp() {
    PrivateFolders::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    KxSetQuitAction([this] { ++m_quits; });
}

void StopWatchWindowTest::TearDown() {
    // The action captures this, so it must not outlive the fixture.
    KxSetQuitAction({});
    m_application.reset();
    PrivateFolders::TearDown();
}
