// Hive files on disk, shared by every thread and process of the user: each change is written
// through at once under an exclusive file lock, and every read sees the newest file.
#pragma once

#include "platform/registry_tree.h"

#include <functional>
#include <string>

namespace pf::reg {

// Runs read on the newest tree of the hive file, under a shared lock. A missing or damaged file
// reads as an empty hive and is left as it is.
LONG ReadHive(const std::string& file, const std::function<LONG(const Key& root)>& read);

// Runs change on the newest tree under an exclusive lock. When change sets changed, the tree is
// written to a temporary file beside the hive and renamed over it; folders are created as needed.
LONG WriteHive(const std::string& file, const std::function<LONG(Key& root, bool& changed)>& change);

} // namespace pf::reg
