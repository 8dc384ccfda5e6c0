// quor-regsvr [-u] [-s] module.so...
// Registers (or with -u unregisters) in-process server libraries by calling their
// DllRegisterServer (DllUnregisterServer). -s keeps successes quiet; failures always go to stderr.
// A machine hive that cannot take the change (damaged, read-only) is left as it is: nothing is
// loaded, the reason is said and the exit status is 1, as an editor refuses to save over such a file.
#include "platform/com.h"
#include "platform/registry.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Options {
    bool unregister = false;
    bool silent = false;
    std::vector<std::string> modules;
};

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "-u") == 0)
            options.unregister = true;
        else if (std::strcmp(argument, "-s") == 0)
            options.silent = true;
        else if (argument[0] == '-')
            return false;
        else
            options.modules.emplace_back(argument);
    }
    return !options.modules.empty();
}

// Registration writes the path the module is loaded from, so it is loaded by its absolute path.
bool RunEntryPoint(const std::string& module, const Options& options) {
    char path[PATH_MAX];
    if (!realpath(module.c_str(), path)) {
        std::fprintf(stderr, "quor-regsvr: cannot find %s: %s\n", module.c_str(), std::strerror(errno));
        return false;
    }
    // Never unmapped before the program ends: a module's toolkit libraries would go with it, and
    // what they keep for the whole process (libgomp's state, say) would be lost mid-run.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        std::fprintf(stderr, "quor-regsvr: cannot load %s: %s\n", path, dlerror());
        return false;
    }
    const char* entryPoint = options.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto call = reinterpret_cast<LPFNREGISTERSERVER>(dlsym(handle, entryPoint));
    bool succeeded = false;
    if (!call) {
        std::fprintf(stderr, "quor-regsvr: %s has no entry point %s\n", path, entryPoint);
    } else if (const HRESULT hr = call(); FAILED(hr)) {
        std::fprintf(stderr, "quor-regsvr: %s in %s failed: 0x%08X\n", entryPoint, path,
                     static_cast<unsigned>(hr));
        // Another process may have spoilt the hive meanwhile.
        const std::string problem = pf::RegHiveProblem(pf::MachineHivePath());
        if (!problem.empty()) std::fprintf(stderr, "quor-regsvr: %s\n", problem.c_str());
    } else {
        succeeded = true;
        if (!options.silent)
            std::printf("%s in %s succeeded (registry %s).\n", entryPoint, path,
                        pf::MachineHivePath().c_str());
    }
    dlclose(handle);
    return succeeded;
}
} // namespace

int main(int argc, char** argv) {
    pf::SetRegistrationMode(true);
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: quor-regsvr [-u] [-s] module.so...\n");
        return 2;
    }
    const std::string problem = pf::RegHiveProblem(pf::MachineHivePath());
    if (!problem.empty()) {
        std::fprintf(stderr, "quor-regsvr: nothing %s: %s\n",
                     options.unregister ? "unregistered" : "registered", problem.c_str());
        return 1;
    }
    CoInitialize(nullptr);
    bool allSucceeded = true;
    for (const std::string& module : options.modules)
        allSucceeded = RunEntryPoint(module, options) && allSucceeded;
    CoUninitialize();
    return allSucceeded ? 0 : 1;
}
