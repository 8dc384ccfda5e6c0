// Module resources: strings, menus, dialog templates, toolbars and binary resources, looked up by id.
//
// Every module and program keeps its resources in a resource script in its own folder (syntax in
// platform/RESOURCES.md), compiled into it at build time. Look-ups go through a module's resource
// chain: its current resource handle (a language pack when one is active), its own resources, then
// the main program's current resource handle and own resources. Menus and dialogs come back as
// data, never as handles: the caller owns its copy.
#pragma once

#include "platform/types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Menu item flags, with the values callers compare item states against.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HELP = 0x4000;

namespace pf {

class ModuleHandle;

struct MenuItem {
    std::string text; // with its '&' mnemonic and its "\t" accelerator text
    UINT id = 0;      // 0 for separators and pop-ups
    UINT flags = MF_STRING;
    std::vector<MenuItem> items; // the pop-up's items when flags hold MF_POPUP
};

struct Menu {
    std::vector<MenuItem> items;
};

struct DialogControl {
    std::string kind;      // the script keyword: "LTEXT", "PUSHBUTTON", ..., "CONTROL"
    std::string className; // "Static", "Button", "Edit", "ComboBox", "ListBox" or the CONTROL's class
    std::string text;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string style;                // the style words as written, e.g. "ES_CENTER | WS_BORDER"
    std::string exStyle;
    std::vector<BYTE> data; // a CONTROL's creation data
};

struct DialogTemplate {
    bool extended = false; // DIALOGEX
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string style;
    std::string exStyle;
    std::string fontFace; // empty when the template names no font
    int fontSize = 0;
    int fontWeight = 0;
    bool fontItalic = false;
    std::vector<DialogControl> controls;
};

struct Toolbar {
    int buttonWidth = 0, buttonHeight = 0;
    std::vector<UINT> buttons; // command ids; 0 is a separator
};

// One set of resources: a module's own, or a language pack. Types of binary resources are kept in
// upper case ("BITMAP", "FRONTPANEL", "CURSOR", ...).
struct ResourceLibrary {
    std::map<UINT, std::string> strings;
    std::map<UINT, Menu> menus;
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, Toolbar> toolbars;
    std::map<std::pair<std::string, UINT>, std::vector<BYTE>> data;
};

// Shared, so that a look-up on one thread keeps a pack alive that another thread releases.
using ResourceHandle = std::shared_ptr<const ResourceLibrary>;

// Look-ups through a module's resource chain (by default the module whose code is running).
// False, and the output untouched, when no library of the chain holds the id.
PF_API bool LoadString(UINT id, std::string& text);
PF_API bool LoadString(const ModuleHandle& module, UINT id, std::string& text);
PF_API bool LoadMenu(UINT id, Menu& menu);
PF_API bool LoadMenu(const ModuleHandle& module, UINT id, Menu& menu);
PF_API bool LoadDialogTemplate(UINT id, DialogTemplate& dialog);
PF_API bool LoadDialogTemplate(const ModuleHandle& module, UINT id, DialogTemplate& dialog);
PF_API bool LoadToolbar(UINT id, Toolbar& toolbar);
PF_API bool LoadToolbar(const ModuleHandle& module, UINT id, Toolbar& toolbar);
// type compares case-insensitively.
PF_API bool LoadResourceData(std::string_view type, UINT id, std::vector<BYTE>& bytes);
PF_API bool LoadResourceData(const ModuleHandle& module, std::string_view type, UINT id,
                             std::vector<BYTE>& bytes);

// Loads a language pack: a resource script holding only string tables, menus and dialogs. A missing,
// unreadable, oversized or malformed file gives null and, when error is given, says why with file and
// line; nothing is thrown.
PF_API ResourceHandle LoadLanguagePack(const std::string& path, std::string* error = nullptr);

} // namespace pf
