// A virtual X server of one program's own (Xvfb), for tests that move the pointer, press keys and need
// their windows active: on a server shared with other tests, those tests' windows would take the focus.
// With a window manager (openbox) beside it, stacking, focus and placement are a window manager's, as
// they are for every user.
#pragma once

#include <string>
#include <sys/types.h>

namespace quortest {

class VirtualDisplay {
public:
    enum class WindowManager { None, Openbox };

    // Starts the server with a screen of that size ("1280x1024"), and the window manager when asked;
    // Name() stays empty when either cannot be started (a window manager asked for and missing is a
    // failure, not a bare server).
    explicit VirtualDisplay(WindowManager wm = WindowManager::None, const std::string& screen = "1280x1024");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display's name as DISPLAY takes it (":12"); empty when no server runs.
    const std::string& Name() const { return m_name; }
    // Why the start failed, for the caller's message; empty when it did not.
    const std::string& Error() const { return m_error; }

private:
    bool StartWindowManager();
    void Stop();

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    std::string m_name;
    std::string m_error;
};

} // namespace quortest
