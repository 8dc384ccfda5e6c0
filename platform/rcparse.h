// The resource-script parser, shared by the build-time resource compiler (quor-rc), module loading
// and language packs. The syntax is described in platform/RESOURCES.md.
#pragma once

#include "platform/resources.h"

#include <cstddef>
#include <functional>
#include <string>

namespace pf {

// Reads a file the script names (the script itself, an #include, a binary resource) into bytes.
// False with a message in error when it cannot.
using ScriptReader = std::function<bool(const std::string& name, std::string& bytes, std::string& error)>;

enum class ScriptKind {
    Module,      // everything, binary resources included
    LanguagePack // only string tables, menus and dialogs
};

// Parses the script named scriptName (read through reader). On failure answers false with the first
// error as "file:line: message" and leaves out unspecified.
PF_API bool ParseResourceScript(const std::string& scriptName, const ScriptReader& reader, ScriptKind kind,
                                ResourceLibrary& out, std::string& error);

// Reads names relative to folder. Absolute names and ".." are refused, and so are subfolders unless
// allowSubfolders; files larger than maxBytes are refused.
PF_API ScriptReader FolderReader(const std::string& folder, bool allowSubfolders, size_t maxBytes);

} // namespace pf
