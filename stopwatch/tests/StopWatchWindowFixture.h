// The stopwatch's COM object and window in the test's own process, on Qt's offscreen platform,
// with a private registry and runtime folder. The quit action is counted instead of ending anything.
#pragma once

#include "testsupport/AppTestSupport.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

class StopWatchWindowTest : public apptest::PrivateFolders {
protected:
    void SetUp() override;
    void TearDown() override;

    int m_quits = 0;

private:
    std::string m_programName = "KxStopWatch";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_application;
};
