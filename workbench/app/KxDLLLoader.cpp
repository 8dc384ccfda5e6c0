/*
 * Loads a shared library at run time and calls its functions by name. The base class owns the
 * handle from LoadModule until its destructor; the derived one picks the file in its constructor,
 * and its public methods pass their export's name to Call, which looks it up through
 * GetProcAddress.
 */
#include "workbench/app/KxDLLLoader.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxRegKey.h"
#include "workbench/app/KxFileUtils.h"

#include <dlfcn.h>

namespace {
constexpr char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr char kProgramFilesValue[] = "ProgramFilesDir";
constexpr char kSharedFilesFolder[] = "/QUANDREL/Shared Files/";

using EntryPoint = void (*)(int);
using DestroyEntryPoint = void (*)();

std::string ProgramFolder() {
    std::string folder;
    if (KxApp* app = AfxGetApp()) app->GetModuleFolder(folder);
    return folder;
}

std::string SharedFilesFolder() {
    std::string folder;
    if (!pf::RegReadString(HKEY_LOCAL_MACHINE, kWindowsKey, kProgramFilesValue, folder) || folder.empty())
        return std::string();
    // The constant brings both slashes: "/opt" becomes "/opt/QUANDREL/Shared Files/".
    return folder + kSharedFilesFolder;
}
} // namespace

KxDLLLoader::~KxDLLLoader() {
    if (m_module) dlclose(m_module);
}

BOOL KxDLLLoader::LoadModule(const std::string& path) {
    m_path = path;
    if (m_module || path.empty() || path.front() != '/') return m_module != nullptr;
    // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call, and
    // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return m_module != nullptr;
}

void KxDLLLoader::Open(const std::string& path) {
    if (!path.empty()) LoadModule(path);
}

void* KxDLLLoader::GetProcAddress(const char* name) const {
    return m_module ? dlsym(m_module, name) : nullptr;
}

KxEmsDlgDllLoader::KxEmsDlgDllLoader() {
    // The name is appended directly, so the module folder has to end in a separator.
    std::string path = ProgramFolder() + kLibraryName;
    if (!FileExists(path)) {
        const std::string shared = SharedFilesFolder();
        // An empty path makes Open do nothing, and the loader stays unloaded.
        path = shared.empty() ? std::string() : shared + kLibraryName;
    }
    Open(path);
}

void KxEmsDlgDllLoader::Call(const char* entryPoint, int value) {
    if (auto function = reinterpret_cast<EntryPoint>(GetProcAddress(entryPoint))) function(value);
}

void KxEmsDlgDllLoader::StartAnalogOutputDlg(int value) {
    Call("StartAnalogOutputDlg", value);
}

void KxEmsDlgDllLoader::StartOffsetsDlg(int value) {
    Call("StartOffsetsDlg", value);
}

void KxEmsDlgDllLoader::StartAnalogOutputSettings(int value) {
    Call("StartAnalogOutputSettings", value);
}

void KxEmsDlgDllLoader::StartAnalogInputSettings(int value) {
    Call("StartAnalogInputSettings", value);
}

void KxEmsDlgDllLoader::StartInterfaceDlg(int value) {
    Call("StartInterfaceDlg", value);
}

void KxEmsDlgDllLoader::UpdateLanguage(int value) {
    Call("UpdateLanguage", value);
}

void KxEmsDlgDllLoader::DestroyDialogs() {
    // This export takes no argument, so it cannot go through Call.
    if (auto function = reinterpret_cast<DestroyEntryPoint>(GetProcAddress("DestroyDialogDLL"))) function();
}
