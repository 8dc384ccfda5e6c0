// The tree the running program belongs to, found from the platform library's place: a build folder
// (the library in its bin/) or an installation's prefix (the library in lib/quor/).
#pragma once

#include "platform/types.h"

#include <string>

namespace pf {
// The tree, which holds the program's data in share/quor; empty when neither folder above the
// platform library's holds that folder.
PF_API std::string TreeFolder();
// The tree's data folder, TreeFolder()/share/quor: the help pages, the examples, the language packs,
// the tours. Empty without a tree.
PF_API std::string DataFolder();
} // namespace pf
