// A string of a module's resources as a value, for the many places that only show it.
#pragma once

#include "platform/types.h"

#include <string>

namespace pf {

class ModuleHandle;

// The string through the running module's resource chain, or module's; empty when no library of
// the chain holds the id.
PF_API std::string LoadText(UINT id);
PF_API std::string LoadText(const ModuleHandle& module, UINT id);

} // namespace pf
