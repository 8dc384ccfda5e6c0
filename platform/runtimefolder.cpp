#include "platform/runtimefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex folderLock;

// The subfolders the processes meet in: the component servers' sockets and the registered messages'.
constexpr const char* kMeetingFolders[] = {"com", "msg"};

// The fresh folder this process made, with the usual folder and its fault; empty before.
pf::RuntimeFolder& MadeFolder() {
    static pf::RuntimeFolder made;
    return made;
}

// A variable that names a path from the root; empty when unset or relative, which the desktop's rules
// say to ignore.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string TemporaryFolder() {
    const std::string temporary = AbsoluteVariable("TMPDIR");
    return temporary.empty() ? std::string("/tmp") : temporary;
}

std::string UserName() {
    return "quor-" + std::to_string(geteuid());
}

std::string UsualFolder() {
    const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    struct stat status {};
    if (!runtime.empty() && stat(runtime.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return runtime + "/quor";
    return TemporaryFolder() + "/" + UserName();
}

// What makes the folder unfit, empty when nothing does: it must be a folder, no link, of this user,
// that nobody else may read, write or enter.
std::string FolderFault(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::string("cannot be made: ") + std::strerror(errno);
    if (S_ISLNK(status.st_mode)) return "is a link";
    if (!S_ISDIR(status.st_mode)) return "is not a folder";
    if (status.st_uid != geteuid()) return "belongs to another user";
    if (status.st_mode & (S_IRWXG | S_IRWXO)) return "is open to other users";
    // Its owner's rights are asked of the mode too: root may write where the mode says none may.
    if ((status.st_mode & S_IRWXU) != S_IRWXU ||
        faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) != 0)
        return "cannot be written";
    return {};
}

// What makes a fit folder unfit for meeting: a subfolder the processes meet in that is there already
// and unfit. A missing one is made on first use.
std::string MeetingFault(const std::string& path) {
    for (const char* name : kMeetingFolders) {
        const std::string subfolder = path + "/" + name;
        struct stat status {};
        if (lstat(subfolder.c_str(), &status) != 0 && errno == ENOENT) continue;
        const std::string fault = FolderFault(subfolder);
        if (!fault.empty()) return std::string("has a subfolder ") + name + " that " + fault;
    }
    return {};
}

std::string MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string("cannot be made: ") + std::strerror(errno);
    return FolderFault(path);
}

// A folder a run makes outlives it while others still meet there (another start, the servers it
// started, the stopwatch): everyone who uses the folder holds a shared lock on its file "users" while
// it runs, and whoever leaves last, the only one then able to take the lock exclusively, moves the
// folder aside under that lock and removes it with all in it. A process joins only a folder whose file
// it locked while the file was still in its place: one that found it gone, or waited while the last
// one out held the lock, never meets in a folder being removed, and makes the folder anew.
constexpr char kUsersFile[] = "users";
// Makings of the usual folder a start tries while the last one out of it takes it away.
constexpr int kJoinTries = 100;

// A folder this process joined, the lock it holds there, and the process: a child forked from it that
// ends before it runs another program shares the lock and leaves the folder to it.
struct Joined {
    std::string path;
    int users = -1;
    pid_t user = 0;
};

std::vector<Joined>& JoinedFolders() {
    static std::vector<Joined> joined;
    return joined;
}

// Whether the open file is the one at path: neither removed nor moved aside with its folder.
bool StillAt(int fd, const std::string& path) {
    struct stat open {};
    struct stat there {};
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &there) == 0 && open.st_dev == there.st_dev &&
           open.st_ino == there.st_ino;
}

// Removes a folder nobody meets in any more: moved aside first, in one step, so that a start that makes
// the folder anew meanwhile finds an empty place, never a folder half removed.
void RemoveLeftFolder(const std::string& path) {
    const std::string aside = path + ".gone-" + std::to_string(getpid());
    if (rename(path.c_str(), aside.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);
}

// At the end, each folder this process joined is left; the last one out removes it, sockets and all.
// A thread caught choosing a folder at the end keeps them: the end never waits on it.
void LeaveFolders() {
    const std::unique_lock guard(folderLock, std::try_to_lock);
    if (!guard) return;
    for (const Joined& joined : JoinedFolders()) {
        if (joined.user != getpid()) continue;
        if (flock(joined.users, LOCK_EX | LOCK_NB) == 0 &&
            StillAt(joined.users, joined.path + "/" + kUsersFile))
            RemoveLeftFolder(joined.path);
        close(joined.users);
    }
    JoinedFolders().clear();
}

// Joins the folder at path, whose file of users is made first when make; false when the folder is no
// one's own or is going.
bool JoinFolder(const std::string& path, bool make) {
    for (const Joined& joined : JoinedFolders())
        if (joined.path == path && joined.user == getpid()) return true;
    const std::string users = path + "/" + kUsersFile;
    const int fd = open(users.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0), 0600);
    if (fd < 0) return false;
    int locked = 0;
    while ((locked = flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (locked != 0 || !StillAt(fd, users)) {
        close(fd);
        return false;
    }
    if (JoinedFolders().empty()) std::atexit(LeaveFolders);
    JoinedFolders().push_back({path, fd, getpid()});
    return true;
}

// The usual folder, made when missing and joined; its fault when it is unfit.
std::string JoinUsualFolder(const std::string& usual) {
    for (int i = 0; i < kJoinTries; ++i) {
        std::string fault = MakeFolder(usual);
        if (fault.empty()) fault = MeetingFault(usual);
        if (!fault.empty() || JoinFolder(usual, true)) return fault;
    }
    // Made and taken away again each time: met in unjoined, as long as it lasts.
    return {};
}

// A folder of this process's own where the usual one is unfit, handed on to the programs it starts.
pf::RuntimeFolder MakeOwnFolder(const std::string& usual, const std::string& fault) {
    std::string pattern = TemporaryFolder() + "/" + UserName() + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {{}, usual, fault};
    if (!JoinFolder(pattern, true)) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return {{}, usual, fault};
    }
    setenv(pf::kRuntimeFolderVariable, pattern.c_str(), 1);
    MadeFolder() = {pattern, usual, fault};
    return MadeFolder();
}

} // namespace

pf::RuntimeFolder pf::UserRuntimeFolder() {
    const std::lock_guard guard(folderLock);
    const std::string handed = AbsoluteVariable(kRuntimeFolderVariable);
    if (!handed.empty() && FolderFault(handed).empty() && MeetingFault(handed).empty() &&
        JoinFolder(handed, false))
        return handed == MadeFolder().path ? MadeFolder() : RuntimeFolder{handed, handed, {}};
    const std::string usual = UsualFolder();
    const std::string fault = JoinUsualFolder(usual);
    if (fault.empty()) return {usual, usual, {}};
    return MakeOwnFolder(usual, fault);
}

pf::RuntimeFolderLent::RuntimeFolderLent() {
    if (!AbsoluteVariable("XDG_RUNTIME_DIR").empty()) return;
    const std::string folder = UserRuntimeFolder().path;
    m_lent = !folder.empty() && setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) == 0;
}

pf::RuntimeFolderLent::~RuntimeFolderLent() {
    if (m_lent) unsetenv("XDG_RUNTIME_DIR");
}

std::string pf::detail::PrivateRuntimeFolder(const std::string& name) {
    const std::string folder = UserRuntimeFolder().path;
    if (folder.empty()) return {};
    const std::string path = folder + "/" + name;
    return MakeFolder(path).empty() ? path : std::string();
}

bool pf::detail::MakeSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
