// The tree the running program belongs to (pf::TreeFolder): an installation, or a build tree. An
// installation ships the desktop's registration of the program, and its machine hive names the
// modules and programs of the same tree; a copy or a move of it that was not registered again
// (quor-register) still names those of the tree it came from.
#pragma once

#include <string>
#include <vector>

namespace KxInstalledTree {

// Whether the tree ships its own desktop entry (share/applications/quor-workbench.desktop), as an
// installation does and a build tree does not.
bool ShipsDesktopEntry();

// The modules and programs the machine hive registers that lie outside the tree, in the order the
// hive lists them. Empty when QUOR_REGISTRY_DIR names another hive than the tree's own, and in a tree
// without its registering program (a build tree, which registers as it builds).
std::vector<std::string> ForeignRegistrations();

// What to tell the user of those: whose they are and what to run; empty when there are none.
std::string ForeignRegistrationsWarning(const std::vector<std::string>& foreign);

} // namespace KxInstalledTree
