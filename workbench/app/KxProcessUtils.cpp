/*
 * Looks up a running program in /proc by the file name of its executable, letter case ignored, and
 * can kill it. FindProcess does the scan and packs its outcome into one value: a process id, 0 for
 * no match, -1 when /proc cannot be listed. The public functions validate and upper-case the name
 * first, then unfold that value in their own way. Nothing is kept between calls, so each one scans
 * afresh.
 */
#include "workbench/app/KxProcessUtils.h"

#include "framework/com/KxCoObject.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t kMaxNameLength = 260;

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string BaseName(const std::string& path) {
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The program file of a process: where its executable link points, else its first argument.
std::string ProgramName(const std::string& folder) {
    // readlink adds no terminator, so the string is built from the returned length.
    char target[4096];
    const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string path(target, static_cast<size_t>(length));
        // An executable replaced while it runs reads "<path> (deleted)".
        constexpr std::string_view deleted = " (deleted)";
        // "/opt/a/tool (deleted)" becomes "/opt/a/tool", so the program is still found as "tool".
        if (path.ends_with(deleted)) path.resize(path.size() - deleted.size());
        return BaseName(path);
    }
    // The arguments are separated by NUL characters, so reading up to the first one yields the
    // program's own path.
    std::ifstream commandLine(folder + "/cmdline");
    std::string first;
    std::getline(commandLine, first, '\0');
    return BaseName(first);
}

// A process that ended since it was listed fails the stat and is passed over.
bool IsUserProcess(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && info.st_uid == getuid();
}

// The registry folder a process runs with (QUOR_REGISTRY_DIR, empty when unset): processes with
// another one belong to another installation or test, whose servers this program never reaches.
std::string RegistryFolderOf(const std::string& folder) {
    std::ifstream file(folder + "/environ", std::ios::binary);
    constexpr std::string_view prefix = "QUOR_REGISTRY_DIR=";
    std::string entry;
    while (std::getline(file, entry, '\0'))
        if (entry.starts_with(prefix)) return entry.substr(prefix.size());
    return {};
}

// -1: the process list cannot be read.
pid_t FindProcess(const std::string& wanted) {
    std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
    if (!processes) return -1;
    const pid_t self = getpid();
    const char* ownRegistry = std::getenv("QUOR_REGISTRY_DIR");
    const std::string registry = ownRegistry ? ownRegistry : "";
    while (const dirent* entry = readdir(processes.get())) {
        char* end = nullptr;
        // Only wholly numeric names are processes: for "self" the parse stops at the "s", so the
        // entry is skipped.
        const long id = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || id <= 0 || id == self) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        // The cheap owner test comes first; the environment is read only once the name matches.
        if (IsUserProcess(folder) && Upper(ProgramName(folder)) == wanted &&
            RegistryFolderOf(folder) == registry)
            return static_cast<pid_t>(id);
    }
    return 0;
}

bool ValidName(const char* name) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    return length > 0 && length <= kMaxNameLength;
}
} // namespace

pid_t FindProcessByName(const char* name) {
    if (!ValidName(name)) return 0;
    const pid_t process = FindProcess(Upper(name));
    return process > 0 ? process : 0;
}

int EndProcessByName(const char* name) {
    if (!ValidName(name)) return kEndProcessBadName;
    const pid_t process = FindProcess(Upper(name));
    if (process < 0) return kEndProcessNoList;
    if (process == 0) return kEndProcessNotFound;
    // Success means the signal was sent; the call does not wait for the process to disappear.
    if (kill(process, SIGKILL) == 0) return kEndProcessDone;
    return errno == EPERM ? kEndProcessOpenFailed : kEndProcessTerminateFailed;
}

BOOL IsServerRunning(const char* progId) {
    return IsObjectActive(progId) || FindProcessByName(progId) != 0;
}
