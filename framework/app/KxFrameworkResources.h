// Strings and dialogs of the framework itself (framework/app/KxFramework.rc, compiled into the library).
#pragma once

#include "platform/resources.h"
#include "platform/types.h"

#include <string>

// Ids of the framework's own strings.
constexpr UINT AFX_IDS_ALLFILTER = 61442;     // the name of the all-files filter
constexpr UINT IDS_KX_HELP_NOT_FOUND = 61900; // followed by the path of the missing help file

// The string through the running module's resource chain (so a language pack can replace it), else
// the framework's own; false and text untouched when neither holds the id.
bool KxLoadString(UINT id, std::string& text);
// The dialog template through the running module's resource chain (so a module or its language pack
// can replace it), else the framework's own; false and dialog untouched when neither holds the id.
bool KxLoadDialogTemplate(UINT id, pf::DialogTemplate& dialog);
