// The sockets and frames that carry calls between processes (internal to the platform library).
//
// Every server endpoint (a class object registered by a local server, a running object) is a
// listening stream socket in the user's private folder $XDG_RUNTIME_DIR/quor/com:
//   "cls-{clsid}.sock"                  the class object of a local server
//   "rot-{clsid}-<pid>-<cookie>.sock"   a running object of process <pid>
// Both ends check that the peer runs as the same user. A frame is a 16-byte header (magic "QCOM",
// version, kind, a reserved 16-bit zero, call id, payload length) and its payload.
#pragma once

#include "platform/comremote.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pf::comwire {

using Clock = std::chrono::steady_clock;

enum class Kind : uint8_t {
    Call = 1,    // object id, iid, method, arguments; answered by a Reply
    Reply = 2,   // HRESULT, then the results when the method ran
    Release = 3, // object id, count: references the client gives back; no reply
    Root = 4,    // no payload; answered by a Reply holding the endpoint's object
};

// Method 0 of a Call asks whether the object answers the iid (QueryInterface).
inline constexpr UINT kQueryMethod = 0;

struct Header {
    Kind kind = Kind::Call;
    uint32_t callId = 0;
    uint32_t length = 0;
};
inline constexpr size_t kHeaderSize = 16;

std::vector<char> Frame(Kind kind, uint32_t callId, const std::vector<char>& payload);
// The header those bytes hold; nothing for a wrong magic, version or kind, a reserved field that is
// not zero, or a payload longer than rpc::kMaxMessage.
std::optional<Header> DecodeHeader(const char* data);

// The folder of the endpoints; empty when no safe folder can be had.
std::string Folder();
std::string ClassSocketName(REFCLSID clsid);
std::string RunningSocketName(REFCLSID clsid, pid_t pid, DWORD cookie);
// The class and process a running object's socket name gives; false for any other name.
bool ParseRunningSocketName(const std::string& name, CLSID& clsid, pid_t& pid);

// A listening socket at path: bound under a temporary name, listening, then linked into place, so
// that a client never finds a socket that does not yet accept. A socket left at path by a dead
// process is replaced, a live one never: -1 then, as for any other failure.
int Listen(const std::string& path);

enum class ConnectResult { Connected, Stale, Unavailable };
// Connects to the endpoint at path. Stale: nobody listens there any more (the file is left over);
// Unavailable: no such endpoint, a busy one, or a peer of another user.
ConnectResult Connect(const std::string& path, int& fd);

// True when the peer of a connected socket runs as this user.
bool PeerIsSameUser(int fd);
// The process of the peer of a connected socket when it runs as this user; nothing otherwise.
std::optional<pid_t> PeerProcessOfSameUser(int fd);

// Writes all bytes before the deadline; false when the peer went away or the time ran out.
enum class IoResult { Done, Closed, TimedOut, Malformed };
IoResult SendAll(int fd, const std::vector<char>& bytes, Clock::time_point deadline);
// Reads one whole frame before the deadline.
IoResult ReceiveFrame(int fd, Header& header, std::vector<char>& payload, Clock::time_point deadline);

} // namespace pf::comwire
