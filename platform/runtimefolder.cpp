#include "platform/runtimefolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder we own that nobody else may write into; `privateMode` also requires that nobody else
// may read or enter it.
bool EnsureOwnFolder(const std::string& path, bool privateMode) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    const mode_t forbidden = privateMode ? 077 : 022;
    return (st.st_mode & forbidden) == 0;
}
} // namespace

std::string pf::detail::PrivateRuntimeFolder(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    std::string base;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        base = std::string(runtime) + "/quor";
    else
        base = "/tmp/quor-" + std::to_string(getuid());
    const std::string dir = base + "/" + name;
    if (!EnsureOwnFolder(base, false) || !EnsureOwnFolder(dir, true)) return {};
    return dir;
}

bool pf::detail::MakeSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
