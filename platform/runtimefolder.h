// The per-user folder where Quor's processes meet: the main program's single-instance guard keeps its
// lock and socket there, the component servers and the registered messages their sockets, each use in
// a private subfolder. It is $XDG_RUNTIME_DIR/quor when XDG_RUNTIME_DIR names a folder by an absolute
// path, else quor-<uid> in the temporary folder ($TMPDIR when absolute, else /tmp).
//
// That folder must be this user's alone, and writable: another user who made it first would hold the
// guard's lock, receive the documents handed to it and stand in for the component servers, and a
// folder the user may not write, or whose subfolder "com" or "msg" is a link or unfit in any other
// way, would leave the servers and messages nowhere to meet. When it is not fit, the process makes a
// fresh folder of its own (mode 0700) and hands it on in QUOR_RUNTIME_DIR to the programs it
// starts, so that its servers and messages still meet; other starts do not find it. Either folder is
// removed, with all in it, when the last process that meets in it ends (servers outlive the process
// that started them, and another start may still run).
#pragma once

#include "platform/types.h"

#include <string>
#include <sys/un.h>

namespace pf {

// Names the folder that a process hands on to the programs it starts.
inline constexpr char kRuntimeFolderVariable[] = "QUOR_RUNTIME_DIR";

struct RuntimeFolder {
    // The folder to use; empty when none can be had at all.
    std::string path;
    // The usual folder, and what makes it unfit for sharing: empty when path is the usual folder or the
    // one handed on by the program that started this one. Otherwise path is this process's own.
    std::string usual;
    std::string fault;
};

// The folder, made when missing; a fresh one is made at most once per process and kept while it
// stays fit. Sets QUOR_RUNTIME_DIR when it makes one, so call it before other threads read the
// environment.
PF_API RuntimeFolder UserRuntimeFolder();

// While it lives, a process without the desktop's runtime folder (XDG_RUNTIME_DIR unset) lends its
// own folder to the toolkit as one: Qt looks for the desktop's runtime folder as its application object
// is made, and where there is none makes one of its own in the temporary folder that nobody removes.
// Live it around the application object's making, before other threads read the environment.
class PF_API RuntimeFolderLent {
public:
    RuntimeFolderLent();
    ~RuntimeFolderLent();
    RuntimeFolderLent(const RuntimeFolderLent&) = delete;
    RuntimeFolderLent& operator=(const RuntimeFolderLent&) = delete;

private:
    bool m_lent = false;
};

} // namespace pf

namespace pf::detail {
// The subfolder `name` of the user's runtime folder, created on first use, private to the user;
// empty when no safe folder can be had.
std::string PrivateRuntimeFolder(const std::string& name);

// The address of the local socket at path; false when the path is empty or too long for one.
bool MakeSocketAddress(const std::string& path, sockaddr_un& address);
} // namespace pf::detail
