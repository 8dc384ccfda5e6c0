#include "testsupport/XWindowSupport.h"

#include "testsupport/AppTestSupport.h"
#include "testsupport/Waits.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace apptest {

namespace {

// What only a shell reads: a command with none of it is a plain list of words.
constexpr char kShellCharacters[] = "|&;<>()$`\\\"'*?[]#~=%{}!\n\t";

// Runs the command, its standard output collected (its error output dropped when quiet); true when
// it ended with status 0. A plain list of words starts its program directly: the tests drive the
// pointer and the keys with many short commands, and a shell in between would be another program's
// start each time.
bool Run(const std::string& command, std::string& output, bool quiet = false) {
    output.clear();
    std::array<char, 256> buffer{};
    if (command.find_first_of(kShellCharacters) != std::string::npos) {
        FILE* pipe = popen((quiet ? command + " 2>/dev/null" : command).c_str(), "r");
        if (!pipe) return false;
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            output += buffer.data();
        return pclose(pipe) == 0;
    }
    std::vector<std::string> words;
    std::istringstream split(command);
    for (std::string word; split >> word;)
        words.push_back(word);
    if (words.empty()) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t child = StartProgram(words.front(), {words.begin() + 1, words.end()}, &actions);
    const bool started = child > 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ssize_t got = 0;
    while (started && ((got = read(fds[0], buffer.data(), buffer.size())) > 0 || (got < 0 && errno == EINTR)))
        if (got > 0) output.append(buffer.data(), static_cast<size_t>(got));
    close(fds[0]);
    if (!started) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string Output(const std::string& command) {
    std::string output;
    return Run(command, output) ? output : std::string();
}

namespace {
// The windows of the process that xdotool's search finds with the options given, one a line.
std::vector<std::string> SearchWindows(const std::string& options, pid_t process) {
    std::string found;
    if (!Run("xdotool search " + options + "--pid " + std::to_string(process), found, true)) return {};
    std::vector<std::string> windows;
    for (size_t start = 0, end = 0; (end = found.find('\n', start)) != std::string::npos; start = end + 1)
        windows.push_back(found.substr(start, end - start));
    return windows;
}
} // namespace

// Searched by process only, then matched by the name the window shows: xdotool's own name search
// reads a window's old-style name, which some windows leave empty.
std::vector<std::string> VisibleWindows(pid_t process, const std::string& title) {
    const std::regex pattern(title);
    std::vector<std::string> windows = SearchWindows("--onlyvisible ", process);
    std::erase_if(windows,
                  [&](const std::string& window) { return !std::regex_search(WindowName(window), pattern); });
    return windows;
}

std::vector<std::string> Windows(pid_t process) {
    return SearchWindows("", process);
}

std::vector<std::string> WaitForWindows(pid_t process, const std::string& title, size_t count) {
    std::vector<std::string> windows;
    for (int i = 0; i < 600 && windows.size() != count; ++i) {
        usleep(100000);
        windows = VisibleWindows(process, title);
    }
    return windows;
}

std::string WindowName(const std::string& window) {
    std::string name = Output("xdotool getwindowname " + window);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

std::array<int, 4> WindowGeometry(const std::string& window) {
    static const std::regex field(R"((X|Y|WIDTH|HEIGHT)=(-?\d+))");
    const std::string shell = Output("xdotool getwindowgeometry --shell " + window);
    const std::string names[] = {"X", "Y", "WIDTH", "HEIGHT"};
    std::array<int, 4> geometry{};
    for (std::sregex_iterator it(shell.begin(), shell.end(), field), end; it != end; ++it)
        for (size_t i = 0; i < geometry.size(); ++i)
            if ((*it)[1] == names[i]) geometry[i] = std::stoi((*it)[2]);
    return geometry;
}

namespace {
// Whether the window is a child of the root: the process's search finds the native windows inside its
// windows too, named as theirs.
bool IsTopLevel(const std::string& window) {
    const std::string tree = Output("xwininfo -tree -id " + window);
    const size_t parent = tree.find("Parent window id: ");
    return parent != std::string::npos && tree.find("(the root window)", parent) < tree.find('\n', parent);
}
} // namespace

std::string WaitForMainWindow(pid_t process, const std::string& programName) {
    for (int i = 0; i < 600; ++i) {
        for (const std::string& window : VisibleWindows(process, "^" + programName + "$"))
            if (WindowGeometry(window)[2] > 640 && IsTopLevel(window)) return window;
        usleep(100000);
    }
    return std::string();
}

int TypeUntilItEnds(pid_t process, const std::string& window, const std::vector<std::string>& keys) {
    if (!Type(window, keys)) return -1;
    return WaitForExit(process, quortest::kWaitMs);
}

bool HoldsKeyboard(const std::string& window) {
    // xdotool names the top-level window that holds the keyboard, not the part of it that does.
    const std::string focus = Output("xdotool getwindowfocus");
    try {
        return !focus.empty() && std::stoull(focus) == std::stoull(window);
    } catch (const std::exception&) {
        return false;
    }
}

bool WaitForKeyboard(const std::string& window) {
    for (int waited = 0; waited < quortest::kWaitMs; waited += 100) {
        if (HoldsKeyboard(window)) return true;
        usleep(100000);
    }
    return HoldsKeyboard(window);
}

bool Type(const std::string& window, const std::vector<std::string>& keys) {
    // As a user who looks first: keys go where the keyboard is, and only the program or the window
    // manager puts it there.
    if (!WaitForKeyboard(window)) return false;
    std::string ignored;
    for (const std::string& key : keys) {
        usleep(500000);
        if (!Run("xdotool key " + key, ignored)) return false;
    }
    return true;
}

bool Click(const std::string& window, int x, int y) {
    const std::string move =
        "xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
    std::string ignored;
    return Run(move + " click 1", ignored);
}

std::vector<int> FrameExtents(const std::string& window) {
    const std::string printed = Output("xprop -id " + window + " _NET_FRAME_EXTENTS");
    const size_t equals = printed.find('=');
    std::vector<int> extents;
    if (equals == std::string::npos) return extents;
    static const std::regex number(R"(-?\d+)");
    for (std::sregex_iterator it(printed.begin() + static_cast<std::ptrdiff_t>(equals), printed.end(), number), end;
         it != end; ++it)
        extents.push_back(std::stoi(it->str()));
    return extents.size() == 4 ? extents : std::vector<int>();
}

int TitleTextWidth(const std::string& caption) {
    const std::string width = Output("convert -density 96 -font DejaVu-Sans-Bold -pointsize 8 label:'" + caption +
                                     "' -format %w info:");
    return width.empty() ? 0 : std::stoi(width);
}

bool TakeBack(const std::string& window) {
    std::string ignored;
    if (!Run("xdotool windowraise " + window, ignored)) return false;
    const std::array<int, 4> geometry = WindowGeometry(window);
    return geometry[3] > 0 && Click(window, 2, geometry[3] - 3);
}

namespace {
// The process's environment value of name; empty when it has none or cannot be read.
std::string EnvironmentOf(const std::filesystem::path& process, const std::string& name) {
    std::ifstream file(process / "environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string prefix = name + "=";
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        const std::string entry =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (entry.rfind(prefix, 0) == 0) return entry.substr(prefix.size());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}
} // namespace

std::vector<pid_t> ProcessesOf(const std::string& programName) {
    const char* registry = std::getenv("QUOR_REGISTRY_DIR");
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat info {};
        if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid()) continue;
        std::error_code unreadable;
        const auto program = std::filesystem::read_symlink(entry.path() / "exe", unreadable);
        if (unreadable || program.filename() != programName) continue;
        if (registry && EnvironmentOf(entry.path(), "QUOR_REGISTRY_DIR") != registry) continue;
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

std::vector<pid_t> ProcessesRunningIn(const std::filesystem::path& folder) {
    const std::string inside = (folder / "").string();
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto process = static_cast<pid_t>(std::stol(name));
        struct stat info {};
        if (process == getpid() || stat(entry.path().c_str(), &info) != 0 || info.st_uid != getuid())
            continue;
        const std::string registry = EnvironmentOf(entry.path(), "QUOR_REGISTRY_DIR");
        if (registry == folder.string() || registry.rfind(inside, 0) == 0) found.push_back(process);
    }
    return found;
}

bool WaitForProcessEnd(pid_t process, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string stat = "/proc/" + std::to_string(process) + "/stat";
    for (;;) {
        std::ifstream file(stat);
        std::string line;
        // Gone, or ended and waiting for its parent to reap it.
        if (!std::getline(file, line) || line.find(") Z ") != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace apptest
