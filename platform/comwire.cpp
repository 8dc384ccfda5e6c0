/*
 * Carries framed messages between processes of one user over Unix stream sockets, and names the
 * socket files through which servers are found. A server publishes a path with Listen, a client
 * reaches it with Connect, and both then exchange frames with SendAll and ReceiveFrame. The
 * sockets are non-blocking, so waiting happens in poll against an absolute deadline that stays
 * fixed across partial transfers. Listen also relies on Connect, whose Stale result tells it that
 * an existing socket file may be replaced.
 */
#include "platform/comwire.h"

#include "platform/runtimefolder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pf::comwire {
namespace {

constexpr char kMagic[4] = {'Q', 'C', 'O', 'M'};
constexpr uint8_t kVersion = 1;
constexpr int kBacklog = 16;
constexpr char kClassPrefix[] = "cls-";
constexpr char kRunningPrefix[] = "rot-";
constexpr char kSuffix[] = ".sock";

// Rounds up so that 0.3 ms left becomes 1, not a zero timeout that would end the wait early. A
// passed deadline gives 0, which makes poll check once without blocking; a negative value would
// make it wait forever.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the socket is ready for events; false when the time ran out first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // The timeout is recomputed on each pass, so interrupting signals cannot stretch the wait
        // beyond the deadline.
        pollfd wait{fd, events, 0};
        const int ready = poll(&wait, 1, RemainingMs(deadline));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// Tries recv before waiting, so bytes already queued are taken even after the deadline. On failure
// the count read so far is lost, so the caller cannot resume in mid-message. A size of 0 gives
// Done without touching the socket.
IoResult ReceiveAll(int fd, char* data, size_t size, Clock::time_point deadline) {
    for (size_t done = 0; done < size;) {
        const ssize_t got = recv(fd, data + done, size - done, MSG_DONTWAIT);
        if (got > 0) {
            done += static_cast<size_t>(got);
            continue;
        }
        if (got == 0) return IoResult::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return IoResult::Closed;
        if (!WaitFor(fd, POLLIN, deadline)) return IoResult::TimedOut;
    }
    return IoResult::Done;
}

// Stays in the target's directory because link() cannot cross file systems: "/a/cls-x.sock" may
// give "/a/tmp-812-1.sock". Without a slash, npos + 1 wraps to 0 and the directory part is empty.
// The pid separates processes, the atomic counter threads.
std::string TemporaryPath(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const size_t cut = path.rfind('/');
    return path.substr(0, cut + 1) + "tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
           kSuffix;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Decimal digits only, no sign, no leading junk, within range.
bool ParseNumber(const std::string& text, unsigned long long limit, unsigned long long& value) {
    // Ten digits cannot overflow the 64-bit value, so the limit can be checked at the end:
    // 4294967296 passes the loop but fails a limit of 0xFFFFFFFF.
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= limit;
}

} // namespace

std::vector<char> Frame(Kind kind, uint32_t callId, const std::vector<char>& payload) {
    rpc::Writer header;
    for (char c : kMagic)
        header.U8(static_cast<uint8_t>(c));
    header.U8(kVersion);
    header.U8(static_cast<uint8_t>(kind));
    // DecodeHeader rejects a frame unless these two reserved bytes are zero.
    header.U8(0);
    header.U8(0);
    header.ULong(callId);
    header.ULong(static_cast<ULONG>(payload.size()));
    std::vector<char> out = header.Bytes();
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Expects kHeaderSize readable bytes at data. Fields must be read in the order Frame writes them.
std::optional<Header> DecodeHeader(const char* data) {
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
    rpc::Reader reader(data + sizeof kMagic, kHeaderSize - sizeof kMagic);
    uint8_t version = 0, kind = 0, reserved[2] = {};
    Header header;
    if (!reader.U8(version) || !reader.U8(kind) || !reader.U8(reserved[0]) || !reader.U8(reserved[1]) ||
        !reader.ULong(header.callId) || !reader.ULong(header.length))
        return std::nullopt;
    if (version != kVersion || reserved[0] != 0 || reserved[1] != 0) return std::nullopt;
    // Relies on Call and Root being the lowest and highest kinds; one added outside that range
    // would be refused here.
    if (kind < static_cast<uint8_t>(Kind::Call) || kind > static_cast<uint8_t>(Kind::Root))
        return std::nullopt;
    // Bounds the length before ReceiveFrame allocates a buffer of that size.
    if (header.length > rpc::kMaxMessage) return std::nullopt;
    header.kind = static_cast<Kind>(kind);
    return header;
}

std::string Folder() {
    return detail::PrivateRuntimeFolder("com");
}

std::string ClassSocketName(REFCLSID clsid) {
    return kClassPrefix + GuidToString(clsid) + kSuffix;
}

std::string RunningSocketName(REFCLSID clsid, pid_t pid, DWORD cookie) {
    return kRunningPrefix + GuidToString(clsid) + "-" + std::to_string(pid) + "-" + std::to_string(cookie) +
           kSuffix;
}

// Reverses RunningSocketName, but checks the cookie without returning it. pid is written only on
// success.
bool ParseRunningSocketName(const std::string& name, CLSID& clsid, pid_t& pid) {
    const size_t prefix = sizeof kRunningPrefix - 1;
    const size_t suffix = sizeof kSuffix - 1;
    if (!StartsWith(name, kRunningPrefix) || name.size() < prefix + kGuidTextLength + suffix ||
        name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return false;
    if (!ParseGuid(name.substr(prefix, kGuidTextLength), clsid)) return false;
    const std::string rest =
        name.substr(prefix + kGuidTextLength, name.size() - suffix - prefix - kGuidTextLength);
    // "-<pid>-<cookie>"
    const size_t dash = rest.find('-', 1);
    // For "-812-5" the second dash is at 4, giving "812" and "5". An empty pid as in "--5", or a
    // further dash, fails in ParseNumber.
    if (rest.empty() || rest[0] != '-' || dash == std::string::npos) return false;
    unsigned long long processId = 0, cookie = 0;
    if (!ParseNumber(rest.substr(1, dash - 1), 0x7FFFFFFF, processId) ||
        !ParseNumber(rest.substr(dash + 1), 0xFFFFFFFF, cookie) || processId == 0)
        return false;
    pid = static_cast<pid_t>(processId);
    return true;
}

// Returns a listening descriptor that the caller must close, or -1. A path where a server still
// answers is left alone.
int Listen(const std::string& path) {
    const std::string temporary = TemporaryPath(path);
    sockaddr_un finalAddress, address;
    if (!detail::MakeSocketAddress(path, finalAddress) || !detail::MakeSocketAddress(temporary, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A leftover file from an earlier process with the same pid would make bind fail.
    unlink(temporary.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kBacklog) != 0) {
        unlink(temporary.c_str());
        close(fd);
        return -1;
    }
    // The final name appears only once the socket is listening. Binding it directly would leave a
    // moment when clients are refused, which Connect reports as Stale. Unlike rename, link fails
    // if the name exists.
    bool linked = link(temporary.c_str(), path.c_str()) == 0;
    if (!linked && errno == EEXIST) {
        int live = -1;
        if (Connect(path, live) == ConnectResult::Stale) {
            unlink(path.c_str());
            linked = link(temporary.c_str(), path.c_str()) == 0;
        }
        if (live >= 0) close(live);
    }
    // The socket stays reachable through the second link at path.
    unlink(temporary.c_str());
    if (linked) return fd;
    close(fd);
    return -1;
}

// On Connected the caller owns fd; otherwise it is -1.
ConnectResult Connect(const std::string& path, int& fd) {
    fd = -1;
    sockaddr_un address;
    if (!detail::MakeSocketAddress(path, address)) return ConnectResult::Unavailable;
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return ConnectResult::Unavailable;
    int result = 0;
    do {
        result = connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Read errno before close can change it. Only a refusal means that nobody listens; a full
        // backlog gives EAGAIN and so counts as Unavailable.
        const bool stale = errno == ECONNREFUSED;
        close(socketFd);
        return stale ? ConnectResult::Stale : ConnectResult::Unavailable;
    }
    if (!PeerIsSameUser(socketFd)) {
        close(socketFd);
        return ConnectResult::Unavailable;
    }
    fd = socketFd;
    return ConnectResult::Connected;
}

// The kernel supplies these credentials, recorded when the connection was set up, so the peer
// cannot state them itself.
std::optional<pid_t> PeerProcessOfSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials ||
        credentials.uid != geteuid())
        return std::nullopt;
    return credentials.pid;
}

bool PeerIsSameUser(int fd) {
    return PeerProcessOfSameUser(fd).has_value();
}

IoResult SendAll(int fd, const std::vector<char>& bytes, Clock::time_point deadline) {
    for (size_t done = 0; done < bytes.size();) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error, returned as Closed, instead of a
        // SIGPIPE that would by default end the process.
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return IoResult::Closed;
        if (!WaitFor(fd, POLLOUT, deadline)) return IoResult::TimedOut;
    }
    return IoResult::Done;
}

// One deadline covers header and payload together. After any result but Done the stream may stand
// inside a frame, so the next read would not start at a header.
IoResult ReceiveFrame(int fd, Header& header, std::vector<char>& payload, Clock::time_point deadline) {
    char raw[kHeaderSize];
    IoResult result = ReceiveAll(fd, raw, sizeof raw, deadline);
    if (result != IoResult::Done) return result;
    const std::optional<Header> decoded = DecodeHeader(raw);
    if (!decoded) return IoResult::Malformed;
    header = *decoded;
    payload.assign(header.length, '\0');
    return ReceiveAll(fd, payload.data(), payload.size(), deadline);
}

} // namespace pf::comwire
