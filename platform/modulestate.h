// Module handles and the per-thread current module state.
//
// Every module and program loaded in the process has one ModuleHandle: its name, its file, its own
// resources and its current resource handle. Each thread has a current module, the module whose code
// is running: every module entry point (each export, each interface method) makes its own module
// current for the duration of the call with AFX_MANAGE_STATE, so that resource look-ups find the
// module's own texts whichever program or module called. A thread starts in the main program's state.
#pragma once

#include "platform/resources.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class PF_API ModuleHandle {
public:
    ModuleHandle(std::string name, std::string path);
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    // The file title: "KxH414" for ".../KxH414.so", "quor" for the program ".../quor".
    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }
    // The language pack file beside the module: folder + name + "RC" + language + ".rc"; empty when
    // the language id could name another folder.
    std::string LanguagePackPath(std::string_view language) const;

    ResourceHandle OwnResources() const;
    // The pack set with SetResourceHandle, else the own resources.
    ResourceHandle GetResourceHandle() const;
    // Null releases the pack and makes the own resources current again.
    void SetResourceHandle(ResourceHandle resources);

    // The libraries a look-up searches, in order: current handle, own resources, then the main
    // program's current handle and own resources; no library twice.
    std::vector<ResourceHandle> ResourceChain() const;

private:
    friend class ModuleRegistration;
    void SetOwnResources(ResourceHandle resources);

    const std::string name_;
    const std::string path_;
    mutable std::mutex mutex_;
    ResourceHandle own_;
    ResourceHandle current_; // null: the own resources
};

// The module whose code runs on this thread; the main program's outside every managed call.
PF_API ModuleHandle& CurrentModule();
PF_API ModuleHandle& MainModule();
// The module whose image holds address. Handles live as long as the process, so a reference never
// dangles; a module loaded again from the same file gets the same handle.
PF_API ModuleHandle& ModuleForAddress(const void* address);

// Makes a module current on this thread until the end of the scope; the previous one is restored on
// every way out, so calls between modules nest.
class PF_API ModuleStateGuard {
public:
    explicit ModuleStateGuard(ModuleHandle* module) noexcept;
    ~ModuleStateGuard();
    ModuleStateGuard(const ModuleStateGuard&) = delete;
    ModuleStateGuard& operator=(const ModuleStateGuard&) = delete;

private:
    ModuleHandle* previous_;
};

// One file compiled into a module by the resource compiler: its script, its headers, its binary files.
struct EmbeddedFile {
    const char* name;
    const char* bytes;
    size_t size;
};

// A static object in each module's generated resource source: hands the module its resources when the
// module is loaded and takes them back when it is unloaded. files[0] is the script.
class PF_API ModuleRegistration {
public:
    ModuleRegistration(const EmbeddedFile* files, size_t count);
    ~ModuleRegistration();
    ModuleRegistration(const ModuleRegistration&) = delete;
    ModuleRegistration& operator=(const ModuleRegistration&) = delete;

private:
    ModuleHandle* module_;
};

} // namespace pf

// This binary's own module handle. Hidden, so that every module and program has its own copy and finds
// itself, not the platform library or whoever called.
__attribute__((visibility("hidden"))) inline pf::ModuleHandle* AfxGetStaticModuleState() {
    static pf::ModuleHandle* const module =
        &pf::ModuleForAddress(reinterpret_cast<const void*>(&AfxGetStaticModuleState));
    return module;
}

#define AFX_MANAGE_STATE(module) pf::ModuleStateGuard pfModuleStateGuard_(module)
