/*
 * Gives a test program its own temporary folders and, where the options ask for it, a
 * QApplication. SetUp points the environment variables at those folders before it creates the
 * application, because Qt reads them from then on. TearDown undoes this in reverse: dispatcher,
 * application, registry variable, folders. An exit handler then waits briefly for Qt's helper
 * threads to end.
 */
#include "testsupport/TestEnvironment.h"

#include "platform/messages.h"
#include "platform/tests/user_settings_keeper.h"

#include <QApplication>
#include <QMetaObject>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace quortest {

fs::path MakeTempFolder(const char* prefix) {
    // mkdtemp writes the final name over the six X's in place, so pattern holds the real path
    // afterwards; an empty path tells the caller of failure.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

namespace {

// Whether a thread that Qt names after its own class (the X event reader, the bus connection) still
// runs in this process.
bool QtThreadRuns() {
    std::error_code error;
    // With the error code, an unreadable folder gives an empty loop and the answer false rather
    // than an exception.
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        // The main thread's task id equals the process id, and its name is the program's, so it is
        // passed over.
        if (task.path().filename() == std::to_string(::getpid())) continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        // Linux keeps at most 15 characters of a thread's name; QDBusConnection is exactly 15, so
        // both compare whole.
        if (name == "QXcbEventQueue" || name == "QDBusConnection") return true;
    }
    return false;
}

void AwaitQtThreads() {
    using namespace std::chrono_literals;
    // The wait is bounded, so a thread that stays cannot keep the process from exiting.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (QtThreadRuns() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
}

} // namespace

void AwaitQtThreadsAtExit() {
    // The static registers the handler once, however often this is called. Exit handlers run last
    // registered first, so registering before the QApplication is made puts this wait after any
    // cleanup registered later.
    [[maybe_unused]] static const int registered = std::atexit(AwaitQtThreads);
}

TestEnvironment::TestEnvironment(EnvironmentOptions options) : m_options(std::move(options)) {
    if (m_options.registry) regtest::UserSettingsKeeper::Install();
}

TestEnvironment::~TestEnvironment() = default;

void TestEnvironment::SetUp() {
    m_root = MakeTempFolder(("quor-" + m_options.program).c_str());
    ASSERT_FALSE(m_root.empty());
    fs::create_directories(m_root / "run");
    fs::permissions(m_root / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
    if (m_options.registry) {
        fs::create_directories(m_root / "hives");
        setenv("QUOR_REGISTRY_DIR", (m_root / "hives").c_str(), 1);
    }
    switch (m_options.platform) {
    case Platform::None:
        return;
    case Platform::Offscreen:
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        break;
    case Platform::OffscreenUnlessSet:
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        break;
    case Platform::Display:
        break;
    case Platform::DisplayIfAny:
        // Without a display no application is made and m_app stays null, which TearDown allows
        // for.
        if (!HasDisplay()) return;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        break;
    }
    if (m_options.qtDialogs) QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    if (m_options.beforeApplication) m_options.beforeApplication();
    // QApplication keeps argc and argv for its lifetime.
    m_argv[0] = m_options.program.data();
    AwaitQtThreadsAtExit();
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    if (m_options.dispatcher) {
        // A queued call runs from the event loop of the application's thread, even when the task
        // was posted from that same thread.
        pf::SetDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        });
    }
}

void TestEnvironment::TearDown() {
    // The dispatcher posts to qApp, so it is taken away while the application still exists.
    if (m_options.dispatcher && m_app) pf::SetDispatcher({});
    m_app.reset();
    if (m_options.registry) unsetenv("QUOR_REGISTRY_DIR");
    std::error_code ignored;
    if (!m_root.empty()) fs::remove_all(m_root, ignored);
}

TestEnvironment* AddEnvironment(EnvironmentOptions options) {
    // GoogleTest owns the environment and deletes it; callers must not delete the returned
    // pointer.
    auto* environment = new TestEnvironment(std::move(options));
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool DisplayRequired() {
    const char* required = std::getenv("QUOR_REQUIRE_DISPLAY");
    // A value of 0 only fails to demand a display here: with CI=true the answer is still true.
    if (required && *required && std::string_view(required) != "0") return true;
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

std::string MissingDisplayMessage() {
    return "this test needs an X server and DISPLAY is not set, while the run requires one "
           "(CI=true or QUOR_REQUIRE_DISPLAY is set): did the virtual X server (xvfb-run) start? "
           "Run the tests as scripts/test.sh does, under xvfb-run, or, for a local run that may "
           "skip them, leave both unset";
}

} // namespace quortest
