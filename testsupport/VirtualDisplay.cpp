#include "testsupport/VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace quortest {

namespace {

// A window manager that follows the EWMH standard names its check window on the root window once it
// manages the screen: until then, windows mapped would be placed and stacked by nobody.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    const xcb_atom_t check = atom->atom;
    free(atom);
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool set = prop && xcb_get_property_value_length(prop) == 4;
    free(prop);
    return set;
}

} // namespace

VirtualDisplay::VirtualDisplay(WindowManager wm, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "no pipe for Xvfb's display number";
        return;
    }
    m_server = fork();
    if (m_server == 0) {
        // The server ends with the program it serves, however that program ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd: the server picks a free display number itself, so servers started side by
        // side never race for one. -noreset: it would otherwise reset whenever its last client
        // leaves, and drop a client that connects during the reset.
        const std::string size = screen + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes the number once it accepts clients; the read ends at its exit otherwise.
    std::string number;
    char c = 0;
    while (m_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        m_error = "Xvfb could not be started";
        Stop();
        return;
    }
    m_name = ":" + number;
    if (wm == WindowManager::Openbox && !StartWindowManager()) Stop();
}

bool VirtualDisplay::StartWindowManager() {
    m_windowManager = fork();
    if (m_windowManager == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", m_name.c_str(), 1);
        // Its chatter (a menu file Debian's package leaves to the menu system) would stand in every
        // test's output; whether it manages the screen is checked below.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // No session manager: the window manager would otherwise look for one and warn.
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_windowManager < 0) {
        m_error = "openbox could not be started";
        return false;
    }
    xcb_connection_t* connection = xcb_connect(m_name.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_error = "the new server " + m_name + " refused a client";
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Bounded: a window manager that neither runs nor ends within this is a failure to report.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool runs = false;
    while (!(runs = WindowManagerRuns(connection, root)) && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_windowManager, nullptr, WNOHANG) == m_windowManager) {
            m_windowManager = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_disconnect(connection);
    if (!runs)
        m_error = m_windowManager < 0 ? "openbox ended at its start (is it installed? scripts/setup.sh installs it)"
                                      : "openbox did not manage the screen within 30 s";
    return runs;
}

VirtualDisplay::~VirtualDisplay() {
    Stop();
}

void VirtualDisplay::Stop() {
    if (m_windowManager > 0) {
        kill(m_windowManager, SIGTERM);
        waitpid(m_windowManager, nullptr, 0);
        m_windowManager = -1;
    }
    if (m_server <= 0) return;
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    m_server = -1;
    m_name.clear();
}

} // namespace quortest
