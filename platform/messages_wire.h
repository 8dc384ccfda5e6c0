// The datagrams that carry messages between the processes of one user, and the folder of their
// sockets. Every process listens on "<pid>.sock" in that folder.
#pragma once

#include "platform/types.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pf::msgwire {

enum class Kind : uint8_t {
    Broadcast = 1, // message for every receiver of the process
    PostNamed = 2, // message for the receivers of one name
    Find = 3,      // does the process have a receiver of this name?
    FindReply = 4, // the answer; wParam 1 when it has one
};

struct Datagram {
    Kind kind = Kind::Broadcast;
    std::string message;  // message name (Broadcast, PostNamed)
    std::string receiver; // receiver name (PostNamed, Find)
    uint32_t token = 0;   // pairs a reply with its query
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Fixed part: magic "QMSG", version, kind, two name lengths, token, wParam, lParam.
inline constexpr size_t kHeaderSize = 28;
inline constexpr size_t kMaxName = 255;
inline constexpr size_t kMaxDatagram = kHeaderSize + 2 * kMaxName;

// True when the datagram's names fit and match its kind.
PF_API bool IsValid(const Datagram& datagram);

// The bytes of a valid datagram; empty for an invalid one.
PF_API std::vector<char> Encode(const Datagram& datagram);

// The datagram those bytes hold exactly, or nothing when they are malformed.
PF_API std::optional<Datagram> Decode(const char* data, size_t size);

// The private socket folder, created on first use; empty when no safe folder can be had.
PF_API std::string Directory();

// The socket of process `pid` in that folder; empty without a folder.
PF_API std::string SocketPath(pid_t pid);

} // namespace pf::msgwire
