// The run's Qt application on the offscreen platform, with folders of its own, so that no test touches
// the user's folders or meets another process's windows. Registered messages are delivered through
// the application's event loop, as the workbench delivers them.
#include "testsupport/TestEnvironment.h"

namespace {

::testing::Environment* const g_qt =
    quortest::AddEnvironment(quortest::EnvironmentOptions("offscreen_test").WithDispatcher());

} // namespace
