// The per-user folder of the local sockets by which Quor's processes meet: $XDG_RUNTIME_DIR/quor, else
// /tmp/quor-<uid>, with one private subfolder (mode 0700) per use.
#pragma once

#include <string>
#include <sys/un.h>

namespace pf::detail {
// The subfolder `name`, created on first use; empty when no safe folder can be had: one that is not
// a directory of this user, or that others may enter.
std::string PrivateRuntimeFolder(const std::string& name);

// The address of the local socket at path; false when the path is empty or too long for one.
bool MakeSocketAddress(const std::string& path, sockaddr_un& address);
} // namespace pf::detail
