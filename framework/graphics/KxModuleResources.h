// What the textures need of the running module: its binary resources and the folder of its file.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// The module's binary resource of this type and id; false when the module has none.
bool KxLoadModuleResource(const char* type, int id, std::vector<BYTE>& bytes);

// The folder of the running module's file, with a trailing '/'; empty when it is not known.
std::string KxModuleDirectory();
