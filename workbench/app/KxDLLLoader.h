// A dynamic library held for the life of the loader, and the binding of the outside analog-output
// dialog library with its seven entry points.
#pragma once

#include "platform/types.h"

#include <string>

class KxDLLLoader {
public:
    KxDLLLoader() = default;
    virtual ~KxDLLLoader();
    KxDLLLoader(const KxDLLLoader&) = delete;
    KxDLLLoader& operator=(const KxDLLLoader&) = delete;

    // Stores the path and loads the library; TRUE when it loaded. Only absolute paths are loaded.
    BOOL LoadModule(const std::string& path);
    // LoadModule unless the path is empty.
    void Open(const std::string& path);
    BOOL IsLoaded() const { return m_module != nullptr; }
    const std::string& GetPath() const { return m_path; }

protected:
    // The library's export of that name; null when not loaded or not exported.
    void* GetProcAddress(const char* name) const;

private:
    std::string m_path;
    void* m_module = nullptr;
};

// The entry points are looked up by name at every call: one the library does not export is not
// called, and a library that did not load makes every call a no-op.
class KxEmsDlgDllLoader : public KxDLLLoader {
public:
    // Loads the library from the program's folder, else from the shared-files folder.
    KxEmsDlgDllLoader();

    void StartAnalogOutputDlg(int value);
    void StartOffsetsDlg(int value);
    void StartAnalogOutputSettings(int value);
    void StartAnalogInputSettings(int value);
    void StartInterfaceDlg(int value);
    void UpdateLanguage(int value);
    void DestroyDialogs();

    static constexpr char kLibraryName[] = "KxD723DlgServerSim.so";

private:
    void Call(const char* entryPoint, int value);
};
