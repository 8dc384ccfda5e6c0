/*
 * Looks up strings and dialogs by id, first through pf's own lookup and, when that finds nothing,
 * in a library parsed from the script text compiled in. That library is built at the first miss
 * and kept, so later misses cost only a map search.
 */
#include "framework/app/KxFrameworkResources.h"

#include "platform/rcparse.h"

#include <cstdio>

extern const char kxFrameworkScript[];

namespace {

constexpr char kScriptName[] = "KxFramework.rc";

// Parsed once. Unlike a module's script the build does not check this one, so an error shows here
// (and in the framework's tests).
const pf::ResourceLibrary& FrameworkResources() {
    static const pf::ResourceLibrary library = [] {
        pf::ResourceLibrary parsed;
        pf::ScriptReader reader = [](const std::string& name, std::string& bytes, std::string& error) {
            // The parser gets this one script and no other, so a script that includes a file fails
            // to parse.
            if (name != kScriptName) {
                error = "not compiled in";
                return false;
            }
            bytes = kxFrameworkScript;
            return true;
        };
        std::string error;
        if (!pf::ParseResourceScript(kScriptName, reader, pf::ScriptKind::Module, parsed, error)) {
            std::fprintf(stderr, "framework resources not loaded: %s\n", error.c_str());
            // An empty library replaces whatever was parsed before the error, so each later lookup
            // in it misses instead of finding half a script.
            return pf::ResourceLibrary{};
        }
        return parsed;
    }();
    return library;
}

} // namespace

bool KxLoadString(UINT id, std::string& text) {
    if (pf::LoadString(id, text)) return true;
    const auto& strings = FrameworkResources().strings;
    auto it = strings.find(id);
    if (it == strings.end()) return false;
    text = it->second;
    return true;
}

std::string KxLoadText(UINT id) {
    std::string text;
    KxLoadString(id, text);
    return text;
}

bool KxLoadDialogTemplate(UINT id, pf::DialogTemplate& dialog) {
    if (pf::LoadDialogTemplate(id, dialog)) return true;
    const auto& dialogs = FrameworkResources().dialogs;
    auto it = dialogs.find(id);
    if (it == dialogs.end()) return false;
    dialog = it->second;
    return true;
}
