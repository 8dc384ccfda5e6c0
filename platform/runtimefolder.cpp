#include "platform/runtimefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex folderLock;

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
    return {};
}

std::string MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string("cannot be made: ") + std::strerror(errno);
    return FolderFault(path);
}

// A folder of this process's own where the usual one is unfit, handed on to the programs it starts.
pf::RuntimeFolder MakeOwnFolder(const std::string& usual, const std::string& fault) {
    std::string pattern = TemporaryFolder() + "/" + UserName() + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {{}, usual, fault};
    setenv(pf::kRuntimeFolderVariable, pattern.c_str(), 1);
    MadeFolder() = {pattern, usual, fault};
    return MadeFolder();
}

} // namespace

pf::RuntimeFolder pf::UserRuntimeFolder() {
    const std::lock_guard guard(folderLock);
    const std::string handed = AbsoluteVariable(kRuntimeFolderVariable);
    if (!handed.empty() && FolderFault(handed).empty())
        return handed == MadeFolder().path ? MadeFolder() : RuntimeFolder{handed, handed, {}};
    const std::string usual = UsualFolder();
    const std::string fault = MakeFolder(usual);
    if (fault.empty()) return {usual, usual, {}};
    return MakeOwnFolder(usual, fault);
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
