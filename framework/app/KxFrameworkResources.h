// Strings and dialogs of the framework itself (framework/app/KxFramework.rc, compiled into the library).
#pragma once

#include "platform/resources.h"
#include "platform/types.h"

#include <string>

// Ids of the framework's own strings.
constexpr UINT AFX_IDS_ALLFILTER = 61442;     // the name of the all-files filter
constexpr UINT IDS_KX_HELP_NOT_FOUND = 61900; // followed by the path of the missing help file
// The help window's title, its buttons, and the report that no browser took a page (followed by its address).
constexpr UINT IDS_KX_HELP_TITLE = 61901;
constexpr UINT IDS_KX_HELP_BACK = 61902;
constexpr UINT IDS_KX_HELP_FORWARD = 61903;
constexpr UINT IDS_KX_HELP_OPEN_IN_BROWSER = 61904;
constexpr UINT IDS_KX_HELP_NO_BROWSER = 61905;
// A link the help window does not follow, and a page it does not show (each followed by its address).
constexpr UINT IDS_KX_HELP_REFUSED = 61906;
constexpr UINT IDS_KX_HELP_TOO_LARGE = 61907;
// A help page that is there but is no regular file or may not be read (followed by its path).
constexpr UINT IDS_KX_HELP_UNREADABLE = 61908;
// The help window's status for a page that left out a picture or style sheet: %1 names the first
// left out, %2 how many more.
constexpr UINT IDS_KX_HELP_LEFT_OUT = 61909;
constexpr UINT IDS_KX_HELP_LEFT_OUT_MORE = 61910;
// What the help window left out of a page too costly to lay out, as the status names it: %1 the
// most elements, or the deepest nesting, a page may have.
constexpr UINT IDS_KX_HELP_CUT_ELEMENTS = 61911;
constexpr UINT IDS_KX_HELP_CUT_DEPTH = 61912;
// A page's style left out, as the status names it: %1 the most style rules a page may hold.
constexpr UINT IDS_KX_HELP_CUT_STYLE = 61913;
// The help program did not answer and was ended (%1 its bound in seconds); it could not be started
// (followed by its path).
constexpr UINT IDS_KX_HELP_ENDED = 61914;
constexpr UINT IDS_KX_HELP_NO_PROGRAM = 61915;
// A bench the help program asked to open that is not opened: not one of the examples beside the help
// pages, or one that is no regular file (each followed by its address).
constexpr UINT IDS_KX_HELP_NOT_AN_EXAMPLE = 61916;
constexpr UINT IDS_KX_HELP_EXAMPLE_NOT_A_FILE = 61917;
// The help program was ended for not starting in time (%1 its bound in seconds), or for a line that is
// no message; each followed by IDS_KX_HELP_AGAIN when the request goes to a fresh one, else a full stop.
constexpr UINT IDS_KX_HELP_NOT_STARTED = 61920;
constexpr UINT IDS_KX_HELP_BROKEN = 61921;
constexpr UINT IDS_KX_HELP_AGAIN = 61922;
// The help program could not show a page (%1 the page, %2 its bound in seconds) and ended.
constexpr UINT IDS_KX_HELP_UNSHOWN = 61923;
// What a setting box takes, said when it refuses a text: %1 the text typed; a pressure box's %2 the
// unit a number alone is in.
constexpr UINT IDS_KX_SETTING_PERCENT = 61930;
constexpr UINT IDS_KX_SETTING_PRESSURE = 61931;

// The string through the running module's resource chain (so a language pack can replace it), else
// the framework's own; false and text untouched when neither holds the id.
bool KxLoadString(UINT id, std::string& text);
// The same string as a value; empty when neither holds the id.
std::string KxLoadText(UINT id);
// The dialog template through the running module's resource chain (so a module or its language pack
// can replace it), else the framework's own; false and dialog untouched when neither holds the id.
bool KxLoadDialogTemplate(UINT id, pf::DialogTemplate& dialog);
