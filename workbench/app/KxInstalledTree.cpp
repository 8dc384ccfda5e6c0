#include "workbench/app/KxInstalledTree.h"

#include "platform/registry.h"
#include "platform/tree.h"

#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kDesktopEntry[] = "/share/applications/quor-workbench.desktop";
// An installation's registering program, below its prefix (cmake/QuorInstall.cmake).
constexpr char kRegisterProgram[] = "/libexec/quor/quor-register";
constexpr const char* kServerKeys[] = {"InprocServer32", "LocalServer32"};
// A longer key name is no class id; the enumeration skips it.
constexpr DWORD kNameSize = 256;

// Whether path (a file, or a program with its arguments) lies below folder, as written or once its
// links are resolved.
bool Below(const std::string& path, const std::string& folder) {
    const std::string inside = folder + "/";
    if (path.starts_with(inside)) return true;
    std::error_code ec;
    const std::string resolved = std::filesystem::weakly_canonical(path, ec).string();
    return !ec && resolved.starts_with(inside);
}

} // namespace

bool KxInstalledTree::ShipsDesktopEntry() {
    const std::string tree = pf::TreeFolder();
    return !tree.empty() && QFileInfo(QString::fromStdString(tree + kDesktopEntry)).isFile();
}

std::vector<std::string> KxInstalledTree::ForeignRegistrations() {
    std::vector<std::string> foreign;
    const char* chosen = std::getenv("QUOR_REGISTRY_DIR");
    const std::string tree = pf::TreeFolder();
    // A build tree registers its own as it builds; an installation has its registering program.
    if ((chosen && *chosen) || tree.empty() || !QFileInfo(QString::fromStdString(tree + kRegisterProgram)).isFile())
        return foreign;
    HKEY classes = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &classes) != ERROR_SUCCESS) return foreign;
    char name[kNameSize];
    for (DWORD index = 0;; ++index) {
        DWORD size = kNameSize;
        const LONG rc = RegEnumKeyExA(classes, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) break;
        for (const char* server : kServerKeys) {
            std::string path;
            if (pf::RegReadString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + name + "\\" + server, "", path) &&
                !path.empty() && !Below(path, tree))
                foreign.push_back(path);
        }
    }
    RegCloseKey(classes);
    return foreign;
}

std::string KxInstalledTree::ForeignRegistrationsWarning(const std::vector<std::string>& foreign) {
    if (foreign.empty()) return std::string();
    const std::string tree = pf::TreeFolder();
    std::string text = "This Quor, in " + tree + ", is registered with the equipment modules and programs of " +
                       "another installation, such as " + foreign.front();
    if (foreign.size() > 1) text += " and " + std::to_string(foreign.size() - 1) + " more";
    text += ": it uses those, which may be of another version, or gone. Was it moved or copied? Then run " + tree +
            kRegisterProgram + " (as the owner of " + tree + ") to register its own.";
    return text;
}
