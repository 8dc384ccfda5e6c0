// Hive files on disk, shared by every thread and process of the user: each change is written
// through at once (or when its thread's batch ends) under an exclusive file lock, and every read sees
// the newest file.
#pragma once

#include "platform/registry_tree.h"

#include <functional>
#include <string>

namespace pf::reg {

// The batch of pf::RegWriteBatch (registry.h) on this thread; they nest.
void BeginWriteBatch();
void EndWriteBatch();

// Runs read on the newest tree of the hive file, under a shared lock. A missing file reads as an
// empty hive. A file that exists but does not read (damaged, unreadable) is refused with
// ERROR_BADDB, said once on stderr with the file and what is wrong, and left as it is.
LONG ReadHive(const std::string& file, const std::function<LONG(const Key& root)>& read);

// Runs change on the newest tree under an exclusive lock. When change sets changed, the tree is
// written to a temporary file beside the hive and renamed over it; folders are created as needed.
// A damaged hive is refused as ReadHive does; a read-only one answers ERROR_ACCESS_DENIED when a
// change would be saved, and keeps its mode and contents.
LONG WriteHive(const std::string& file, const std::function<LONG(Key& root, bool& changed)>& change);

// Why the hive file cannot take a change ("the registry hive <file> is damaged (line 3: ...)",
// "... is read-only"); empty when it can. Says nothing on stderr: the caller reports it.
std::string HiveProblem(const std::string& file);
// Why the hive file does not read (damaged, beyond its bounds, not in memory); empty when it reads
// or is missing. Says nothing on stderr.
std::string HiveDamage(const std::string& file);

// What the last change that a hive file could not take says, cleared as it is taken; empty when none.
std::string TakeDroppedChange();

} // namespace pf::reg
