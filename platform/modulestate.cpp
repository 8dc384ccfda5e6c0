#include "platform/modulestate.h"

#include "platform/rcparse.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <sys/auxv.h>
#include <unistd.h>

namespace pf {
namespace {

// Read and written on every interface call: the initial-exec model makes that one load from the
// thread pointer instead of a call to __tls_get_addr. Every program links this library, so its few
// bytes of thread storage are in the static block from the start.
__attribute__((tls_model("initial-exec"))) thread_local ModuleHandle* t_current = nullptr;

struct ModuleTable {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ModuleHandle>> byPath;
};

// Never destroyed: modules register and unregister while the process exits, in an order no static
// destructor could keep up with.
ModuleTable& Table() {
    static ModuleTable* const table = new ModuleTable;
    return *table;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// The load address of the main program, as dladdr reports it for any address inside it.
const void* MainBase() {
    static const void* const base = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<const void*>(getauxval(AT_PHDR)), &info) ? info.dli_fbase : nullptr;
    }();
    return base;
}

// dladdr names the main program by its command-line spelling, so its path comes from /proc.
std::string CanonicalPath(const Dl_info& info) {
    if (info.dli_fbase == MainBase()) return ExecutablePath();
    std::unique_ptr<char, decltype(&std::free)> real(realpath(info.dli_fname, nullptr), &std::free);
    return real ? std::string(real.get()) : std::string(info.dli_fname);
}

std::string FileTitle(const std::string& path) {
    std::string file = path.substr(path.rfind('/') + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

ModuleHandle& HandleForPath(const std::string& path) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto& slot = table.byPath[path];
    if (!slot) slot = std::make_unique<ModuleHandle>(FileTitle(path), path);
    return *slot;
}

} // namespace

ModuleHandle::ModuleHandle(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)) {}

std::string ModuleHandle::LanguagePackPath(std::string_view language) const {
    if (language.empty() || language.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return {};
    return path_.substr(0, path_.rfind('/') + 1) + name_ + "RC" + std::string(language) + ".rc";
}

ResourceHandle ModuleHandle::OwnResources() const {
    std::lock_guard lock(mutex_);
    return own_;
}

ResourceHandle ModuleHandle::GetResourceHandle() const {
    std::lock_guard lock(mutex_);
    return current_ ? current_ : own_;
}

void ModuleHandle::SetResourceHandle(ResourceHandle resources) {
    std::lock_guard lock(mutex_);
    current_ = std::move(resources);
}

void ModuleHandle::SetOwnResources(ResourceHandle resources) {
    std::lock_guard lock(mutex_);
    own_ = std::move(resources);
}

std::vector<ResourceHandle> ModuleHandle::ResourceChain() const {
    std::vector<ResourceHandle> chain;
    auto add = [&chain](const ResourceHandle& library) {
        if (library && std::find(chain.begin(), chain.end(), library) == chain.end())
            chain.push_back(library);
    };
    auto addModule = [&add](const ModuleHandle& module) {
        std::lock_guard lock(module.mutex_);
        add(module.current_);
        add(module.own_);
    };
    addModule(*this);
    addModule(MainModule());
    return chain;
}

ModuleHandle& CurrentModule() {
    return t_current ? *t_current : MainModule();
}

ModuleHandle& MainModule() {
    static ModuleHandle& main = HandleForPath(ExecutablePath());
    return main;
}

ModuleHandle& ModuleForAddress(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return MainModule();
    return HandleForPath(CanonicalPath(info));
}

ModuleStateGuard::ModuleStateGuard(ModuleHandle* module) noexcept : previous_(t_current) {
    t_current = module;
}

ModuleStateGuard::~ModuleStateGuard() {
    t_current = previous_;
}

ModuleRegistration::ModuleRegistration(const EmbeddedFile* files, size_t count)
    : module_(&ModuleForAddress(files)) {
    ScriptReader reader = [files, count](const std::string& name, std::string& bytes, std::string& error) {
        auto file =
            std::find_if(files, files + count, [&name](const EmbeddedFile& f) { return name == f.name; });
        if (file == files + count) {
            error = "not compiled in";
            return false;
        }
        bytes.assign(file->bytes, file->size);
        return true;
    };
    auto resources = std::make_shared<ResourceLibrary>();
    std::string error;
    // The resource compiler has parsed the same script at build time, so this fails only when the
    // module and the platform library come from different builds.
    if (count == 0 || !ParseResourceScript(files[0].name, reader, ScriptKind::Module, *resources, error)) {
        std::fprintf(stderr, "%s: resources not loaded: %s\n", module_->Name().c_str(), error.c_str());
        resources = std::make_shared<ResourceLibrary>();
    }
    module_->SetOwnResources(std::move(resources));
}

ModuleRegistration::~ModuleRegistration() {
    module_->SetResourceHandle(nullptr);
    module_->SetOwnResources(nullptr);
}

} // namespace pf
