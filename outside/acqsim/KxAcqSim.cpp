// Stand-in for an outside data-acquisition simulator program ("KxD723AcqSim", "KxD733AcqSim"). It
// registers its ProgID as a server program of its own (-RegServer, -UnregServer) and otherwise
// just runs until it is told to end, so the workbench can find a stale one and end it.
#include "platform/guid.h"
#include "platform/registry.h"

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
constexpr char kProgId[] = KX_ACQSIM_PROGID;
constexpr CLSID kClsid = pf::MakeGuid(KX_ACQSIM_CLSID);

std::string ProgramPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

int Register() {
    const std::string path = ProgramPath();
    const std::string classKey = "CLSID\\" + pf::GuidToString(kClsid);
    const bool written =
        !path.empty() && pf::RegWriteString(HKEY_CLASSES_ROOT, classKey, "", kProgId) &&
        pf::RegWriteString(HKEY_CLASSES_ROOT, classKey + "\\LocalServer32", "", path) &&
        pf::RegWriteString(HKEY_CLASSES_ROOT, classKey + "\\ProgID", "", kProgId) &&
        pf::RegWriteString(HKEY_CLASSES_ROOT, kProgId, "", kProgId) &&
        pf::RegWriteString(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID", "", pf::GuidToString(kClsid));
    return written ? 0 : 1;
}

int Unregister() {
    const bool removed = pf::RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + pf::GuidToString(kClsid)) &&
                         pf::RegDeleteTree(HKEY_CLASSES_ROOT, kProgId);
    return removed ? 0 : 1;
}

int RunUntilEnded() {
    sigset_t endings;
    sigemptyset(&endings);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endings, signal);
    sigprocmask(SIG_BLOCK, &endings, nullptr);
    int received = 0;
    sigwait(&endings, &received);
    return 0;
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "-RegServer") == 0) return Register();
    if (argc > 1 && std::strcmp(argv[1], "-UnregServer") == 0) return Unregister();
    return RunUntilEnded();
}
