// Starting a local server program for a client.
#include "platform/comremote_detail.h"
#include "platform/environment.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What a client passes to the program it starts, so that the program serves instead of showing a
// window of its own.
constexpr char kEmbeddingSwitch[] = "-Embedding";

bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t got = read(fd, bytes + done, size - done);
        if (got > 0)
            done += static_cast<size_t>(got);
        else if (got == 0 || errno != EINTR)
            return false;
    }
    return true;
}
} // namespace

// The server is the grandchild of the caller, in a session of its own: it is no child to reap, and
// it outlives the caller, and the caller it, whichever ends first. Between fork and exec only
// async-signal-safe calls run, since the caller may have other threads.
pid_t pf::detail::StartServerProgram(const std::string& path) {
    std::string program = path;
    std::string embedding = kEmbeddingSwitch;
    char* arguments[] = {program.data(), embedding.data(), nullptr};
    const ChildEnvironmentBlock environment;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return 0;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return 0;
    }
    if (child == 0) {
        setsid();
        const pid_t server = fork();
        if (server == 0) {
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // Nothing of the client's stays open in the server: a socket or the display connection
            // held there would outlive the client.
            close_range(3, ~0u, 0);
            execve(arguments[0], arguments, environment.Get());
            _exit(127);
        }
        const ssize_t written = write(report[1], &server, sizeof server);
        _exit(written == sizeof server && server > 0 ? 0 : 1);
    }
    close(report[1]);
    pid_t server = 0;
    const bool reported = ReadAll(report[0], &server, sizeof server);
    close(report[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return reported && server > 0 ? server : 0;
}

// A process that ended but was not yet reaped counts as gone.
bool pf::detail::ProcessExists(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t name = line.rfind(')');
    if (name == std::string::npos || name + 2 >= line.size()) return false;
    const char state = line[name + 2];
    return state != 'Z' && state != 'X';
}
