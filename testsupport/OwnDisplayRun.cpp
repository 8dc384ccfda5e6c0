// quor-own-display [--window-manager] [--screen=WxH] PROGRAM [ARGUMENTS...]: runs a test program on a
// virtual X server of its own, so that test programs that need the pointer and the focus run side by
// side; with --window-manager, openbox manages that server's windows, as a window manager does for
// every user; --screen sizes the server's screen (1280x1024 without).
// Listing a program's tests needs no server. The exit status is the program's; a program ended by a
// signal ends this the same way.
#include "testsupport/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool OnlyLists(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

pid_t g_program = -1;

// A test runner's time-out ends this process: the program goes with it.
void PassOn(int signal) {
    if (g_program > 0) kill(g_program, signal);
}

} // namespace

int main(int argc, char** argv) {
    auto wm = quortest::VirtualDisplay::WindowManager::None;
    std::string screen = "1280x1024";
    for (; argc > 1 && std::strncmp(argv[1], "--", 2) == 0; --argc, ++argv) {
        if (std::strcmp(argv[1], "--window-manager") == 0)
            wm = quortest::VirtualDisplay::WindowManager::Openbox;
        else if (std::strncmp(argv[1], "--screen=", 9) == 0)
            screen = argv[1] + 9;
        else
            break;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: quor-own-display [--window-manager] [--screen=WxH] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    if (OnlyLists(argc, argv)) {
        execv(argv[1], argv + 1);
        std::perror(argv[1]);
        return 127;
    }
    int status = 0;
    {
        quortest::VirtualDisplay display(wm, screen);
        if (display.Name().empty()) {
            std::fprintf(stderr, "quor-own-display: %s\n", display.Error().c_str());
            return 1;
        }
        setenv("DISPLAY", display.Name().c_str(), 1);
        std::signal(SIGTERM, PassOn);
        std::signal(SIGINT, PassOn);
        g_program = fork();
        if (g_program == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execv(argv[1], argv + 1);
            std::perror(argv[1]);
            _exit(127);
        }
        if (g_program < 0) return 1;
        while (waitpid(g_program, &status, 0) < 0)
            if (errno != EINTR) return 1;
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
