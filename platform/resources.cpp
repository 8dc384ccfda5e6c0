/*
 * Resolves resource ids to copies the caller owns, taking the first match along a module's chain
 * of libraries. The typed look-ups all end in one template, which is told by a member pointer
 * which map to search; the overloads without a module pass the current one. A language pack takes
 * another path: the script parser fills a fresh library, which is handed out as shared and
 * read-only once the whole parse has succeeded.
 */
#include "platform/resources.h"

#include "platform/modulestate.h"
#include "platform/rcparse.h"
#include "platform/text.h"

#include <cctype>

namespace pf {
namespace {

// A pack holds the texts, menus and dialogs of one module, a few kilobytes; the bound keeps a hostile
// file from costing more than a little memory while it is parsed.
constexpr size_t kMaxPackBytes = 1 << 20;

// Copies the first entry of the chain that holds key.
template <class Map>
bool Find(const ModuleHandle& module, Map ResourceLibrary::*member, const typename Map::key_type& key,
          typename Map::mapped_type& out) {
    // Handles are dereferenced unchecked, so the chain must hold no null ones.
    for (const ResourceHandle& library : module.ResourceChain()) {
        const Map& map = (*library).*member;
        auto it = map.find(key);
        if (it == map.end()) continue;
        // A key that is present ends the search even when its entry is empty, so an empty string
        // in an earlier library hides the text of a later one.
        out = it->second;
        return true;
    }
    return false;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The cast to unsigned char matters for bytes above 127: where char is signed they would be
    // negative, which toupper does not accept.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

bool LoadString(UINT id, std::string& text) {
    return LoadString(CurrentModule(), id, text);
}

bool LoadString(const ModuleHandle& module, UINT id, std::string& text) {
    return Find(module, &ResourceLibrary::strings, id, text);
}

std::string LoadText(UINT id) {
    return LoadText(CurrentModule(), id);
}

// A missing id gives an empty string, just like a string stored empty; callers that must tell the
// two apart use LoadString.
std::string LoadText(const ModuleHandle& module, UINT id) {
    std::string text;
    LoadString(module, id, text);
    return text;
}

bool LoadMenu(UINT id, Menu& menu) {
    return LoadMenu(CurrentModule(), id, menu);
}

bool LoadMenu(const ModuleHandle& module, UINT id, Menu& menu) {
    return Find(module, &ResourceLibrary::menus, id, menu);
}

bool LoadDialogTemplate(UINT id, DialogTemplate& dialog) {
    return LoadDialogTemplate(CurrentModule(), id, dialog);
}

bool LoadDialogTemplate(const ModuleHandle& module, UINT id, DialogTemplate& dialog) {
    return Find(module, &ResourceLibrary::dialogs, id, dialog);
}

bool LoadToolbar(UINT id, Toolbar& toolbar) {
    return LoadToolbar(CurrentModule(), id, toolbar);
}

bool LoadToolbar(const ModuleHandle& module, UINT id, Toolbar& toolbar) {
    return Find(module, &ResourceLibrary::toolbars, id, toolbar);
}

bool LoadResourceData(std::string_view type, UINT id, std::vector<BYTE>& bytes) {
    return LoadResourceData(CurrentModule(), type, id, bytes);
}

bool LoadResourceData(const ModuleHandle& module, std::string_view type, UINT id, std::vector<BYTE>& bytes) {
    // The map's keys hold the type in upper case, so "bitmap" has to become "BITMAP" before the
    // exact comparison.
    return Find(module, &ResourceLibrary::data, {Upper(type), id}, bytes);
}

ResourceHandle LoadLanguagePack(const std::string& path, std::string* error) {
    size_t slash = path.rfind('/');
    // "packs/de.rc" splits into "packs" and "de.rc", "/de.rc" into "/" and "de.rc", and a bare
    // "de.rc" is read from ".".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    auto pack = std::make_shared<ResourceLibrary>();
    std::string why;
    if (ParseResourceScript(file, FolderReader(folder, false, kMaxPackBytes), ScriptKind::LanguagePack, *pack,
                            why))
        return pack;
    // Reached only on failure: whatever was parsed so far goes with the local pointer, and a
    // successful load leaves error as it was.
    if (error) *error = folder + "/" + why;
    return nullptr;
}

} // namespace pf
