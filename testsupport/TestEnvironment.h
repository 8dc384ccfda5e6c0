// The environment every test program runs in: its runtime, cache and (if asked) registry folders in a
// private temporary folder, never the user's, and one Qt application made before the first test and
// destroyed after the last (a static one would outlive Qt's own statics). What differs between test
// programs is chosen by the options.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QApplication;

namespace quortest {

namespace fs = std::filesystem;

// A new folder under the temporary folder, named prefix-XXXXXX; empty when it cannot be made.
fs::path MakeTempFolder(const char* prefix);

// From the first call on, the program waits at its exit, a bounded time, until the threads Qt started
// have ended. Qt's own exit handlers wait for such a thread only until it has run its course, not
// until it has freed its bookkeeping; the leak checker, which looks after them, would otherwise now
// and then take that for a leak. Call it before the application's first window: the handler must be
// registered before Qt's, so that it runs after them.
void AwaitQtThreadsAtExit();

// Where the application shows its windows.
enum class Platform {
    Offscreen,          // Qt's offscreen platform
    OffscreenUnlessSet, // offscreen unless QT_QPA_PLATFORM names another
    Display,            // the X server DISPLAY names (the tests run under xvfb-run)
    DisplayIfAny,       // X, and no application at all without DISPLAY: the tests skip themselves
    None,               // no application: only the private folders
};

// What a test program needs beyond the private folders: quortest::EnvironmentOptions("name").On(...)...
struct EnvironmentOptions {
    explicit EnvironmentOptions(std::string name) : program(std::move(name)) {}
    EnvironmentOptions& On(Platform where) {
        platform = where;
        return *this;
    }
    // The run's own registry; it outlives each test, so the settings a test stores are put back after it.
    EnvironmentOptions& WithRegistry() {
        registry = true;
        return *this;
    }
    // Registered messages delivered through the application's event loop, as the program delivers them.
    EnvironmentOptions& WithDispatcher() {
        dispatcher = true;
        return *this;
    }
    // Qt's own file and colour dialogs, which tests can drive, in place of the desktop's.
    EnvironmentOptions& WithQtDialogs() {
        qtDialogs = true;
        return *this;
    }
    // Run just before the application is made (the program's own preparation).
    EnvironmentOptions& Before(std::function<void()> preparation) {
        beforeApplication = std::move(preparation);
        return *this;
    }

    // The application's name; the private folder is named after it.
    std::string program;
    Platform platform = Platform::Offscreen;
    bool registry = false;
    bool dispatcher = false;
    bool qtDialogs = false;
    std::function<void()> beforeApplication;
};

class TestEnvironment : public ::testing::Environment {
public:
    explicit TestEnvironment(EnvironmentOptions options);
    ~TestEnvironment() override;
    void SetUp() override;
    void TearDown() override;

    // The private folder of the run.
    const fs::path& Folder() const { return m_root; }

private:
    EnvironmentOptions m_options;
    fs::path m_root;
    std::unique_ptr<QApplication> m_app;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
};

// Registers the run's environment; for a namespace-scope initialiser of the test program.
TestEnvironment* AddEnvironment(EnvironmentOptions options);

// Whether the run has an X server to show windows on (DISPLAY is set).
bool HasDisplay();
// Whether a test that needs an X server fails without one rather than skipping: under CI (CI=true)
// and wherever QUOR_REQUIRE_DISPLAY is set and not 0 (scripts/test.sh sets it). A run that lost its
// virtual X server would otherwise pass with every such test skipped.
bool DisplayRequired();
// What such a failure says: why there is no display and what to do.
std::string MissingDisplayMessage();

} // namespace quortest

// In a test, its SetUp or a helper they call: without an X server, fails the test where the run must
// have one (quortest::DisplayRequired) and skips it elsewhere; either way it returns at once.
#define QUOR_NEED_X_SERVER()                                                                                 \
    do {                                                                                                     \
        if (!quortest::HasDisplay()) {                                                                       \
            if (quortest::DisplayRequired()) GTEST_FAIL() << quortest::MissingDisplayMessage();              \
            GTEST_SKIP() << "needs an X server";                                                             \
        }                                                                                                    \
    } while (0)
