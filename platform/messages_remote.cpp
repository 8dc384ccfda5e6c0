/*
 * Finds peers by listing the socket folder and exchanges encoded datagrams with them. Outgoing
 * messages are encoded once and sent without waiting through one shared socket, while a search
 * opens a socket of its own to collect the answers. A listener thread picks up what arrives and
 * checks the sender's user and the format before the sink sees it. A set m_thread with a matching
 * m_pid means this process is listening; the mutex covers starting the listener and creating the
 * shared socket, not the sends.
 */
#include "platform/messages_remote.h"

#include "platform/messages_wire.h"
#include "platform/runtimefolder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pf::msgremote {
namespace {

using msgwire::Datagram;
using msgwire::Kind;

// Datagrams handled per wake-up, so that a flood cannot keep the listener from seeing a stop.
constexpr int kBatch = 64;

struct Received {
    Datagram datagram;
    pid_t sender = 0;
    sockaddr_un from{};
    socklen_t fromLength = 0;
};

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int NewSocket(bool passCredentials) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || !passCredentials) return fd;
    const int on = 1;
    // With this option the kernel attaches the sender's credentials to what arrives, and
    // SenderOfSameUser rejects a datagram without them. It is set before the caller binds, so
    // nothing can arrive earlier.
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0) return fd;
    close(fd);
    return -1;
}

// Sends without waiting; a socket nobody listens on any more is the leftover of a dead process.
bool SendTo(int fd, const std::string& path, const std::vector<char>& bytes) {
    sockaddr_un address;
    if (fd < 0 || bytes.empty() || !detail::MakeSocketAddress(path, address)) return false;
    if (sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&address), sizeof address) >= 0)
        return true;
    if (errno == ECONNREFUSED) unlink(path.c_str());
    return false;
}

// "<pid>.sock" names a process's socket; anything else in the folder is not ours to touch.
pid_t PidOfSocketName(const char* name) {
    const char* end = std::strchr(name, '.');
    // At most nine digits, so the largest value, 999999999, still fits a 32-bit pid_t. "1234.sock"
    // gives 1234; "12.x.sock" fails because the comparison starts at the first dot.
    if (!end || end == name || std::strcmp(end, ".sock") != 0 || end - name > 9) return 0;
    pid_t pid = 0;
    for (const char* p = name; p != end; ++p) {
        if (*p < '0' || *p > '9') return 0;
        pid = pid * 10 + (*p - '0');
    }
    return pid;
}

// Sends to the socket of every other process; answers how many took the datagram.
int SendToPeers(int fd, const std::vector<char>& bytes) {
    const std::string dir = msgwire::Directory();
    DIR* folder = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!folder) return 0;
    int sent = 0;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(folder)) {
        const pid_t pid = PidOfSocketName(entry->d_name);
        if (pid > 0 && pid != self && SendTo(fd, dir + "/" + entry->d_name, bytes)) ++sent;
    }
    closedir(folder);
    return sent;
}

// The datagrams need no descriptors, but the kernel installs those a sender attaches, and they
// would stay open here. Receive calls this before its early returns so that a rejected datagram
// leaks none.
void CloseReceivedDescriptors(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            close(fd);
        }
    }
}

// The sender's process when the sender is this user, else 0.
pid_t SenderOfSameUser(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS) continue;
        if (c->cmsg_len < CMSG_LEN(sizeof(ucred))) return 0;
        ucred credentials;
        std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
        return credentials.uid == getuid() ? credentials.pid : 0;
    }
    return 0;
}

// Ignored means that a datagram was dropped or the call was interrupted, and more may be waiting;
// Empty ends the reading for now.
enum class ReceiveResult { Got, Ignored, Empty };

// Reads one datagram; only a well-formed one from this user is handed out.
ReceiveResult Receive(int fd, Received& out) {
    // One byte more than the largest datagram: 538 bytes can be valid, 539 still fit but fail the
    // exact length check in Decode, and longer ones set MSG_TRUNC.
    char buffer[msgwire::kMaxDatagram + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    iovec part{buffer, sizeof buffer};
    msghdr message{};
    message.msg_name = &out.from;
    message.msg_namelen = sizeof out.from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t size = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (size < 0) return errno == EINTR ? ReceiveResult::Ignored : ReceiveResult::Empty;
    CloseReceivedDescriptors(message);
    out.fromLength = message.msg_namelen;
    out.sender = SenderOfSameUser(message);
    if (out.sender == 0 || (message.msg_flags & MSG_TRUNC)) return ReceiveResult::Ignored;
    auto datagram = msgwire::Decode(buffer, static_cast<size_t>(size));
    if (!datagram) return ReceiveResult::Ignored;
    out.datagram = std::move(*datagram);
    return ReceiveResult::Got;
}

uint32_t NextToken() {
    static std::atomic<uint32_t> counter{0};
    return ++counter;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    // Rounds up: with 0.4 ms left, rounding down would give poll a timeout of 0 and end the search
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

Endpoint::~Endpoint() {
    Stop();
    if (m_sender >= 0) close(m_sender);
}

// Joins the listener, so it must not run on that thread, nor while the caller holds a lock that a
// sink method waits for. In a forked child the thread object is released, not destroyed, because
// destroying a joinable std::thread calls std::terminate. m_sender stays open, since sending does
// not depend on listening.
void Endpoint::Stop() {
    if (!m_thread) return;
    if (m_pid == getpid()) {
        const uint64_t one = 1;
        const ssize_t written = write(m_wake, &one, sizeof one);
        (void)written; // an eventfd counter far from its limit always takes it
        m_thread->join();
        unlink(m_path.c_str());
        m_thread.reset();
    } else {
        // Inherited through fork: the thread does not run here and the socket file is the parent's.
        (void)m_thread.release();
    }
    // The listener polls both descriptors, so they are closed only after the join; in a forked
    // child this closes just the child's copies.
    close(m_socket);
    close(m_wake);
    m_socket = m_wake = -1;
}

bool Endpoint::Listen() {
    std::lock_guard lock(m_mutex);
    if (m_thread && m_pid == getpid()) return true;
    // Has an effect only in a forked child, where it drops the state inherited from the parent;
    // otherwise there is no thread and it returns at once.
    Stop();
    const std::string path = msgwire::SocketPath(getpid());
    sockaddr_un address;
    if (!detail::MakeSocketAddress(path, address)) return false;
    const int fd = NewSocket(true);
    if (fd < 0) return false;
    // A file of our own id can only be left over from a dead process that had it before us.
    unlink(path.c_str());
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (wake >= 0) close(wake);
        close(fd);
        return false;
    }
    // Run reads the descriptors without the mutex, so they must be set before the thread starts.
    m_socket = fd;
    m_wake = wake;
    m_path = path;
    m_pid = getpid();
    try {
        m_thread = std::make_unique<std::thread>(&Endpoint::Run, this);
    } catch (...) {
        unlink(path.c_str());
        close(fd);
        close(wake);
        m_socket = m_wake = -1;
        return false;
    }
    return true;
}

// The eventfd is not read, so after Stop writes to it the next poll sees it, at most one batch
// later. Datagrams beyond the 64 of a batch stay in the socket, and poll reports them again.
void Endpoint::Run() {
    for (;;) {
        pollfd waits[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if (waits[1].revents) return;
        for (int i = 0; i < kBatch && ReceiveOne(); ++i) {
        }
    }
}

bool Endpoint::ReceiveOne() {
    Received in;
    const ReceiveResult result = Receive(m_socket, in);
    // True lets Run go on with the batch, so a rejected datagram does not hold up the valid ones
    // behind it.
    if (result != ReceiveResult::Got) return result == ReceiveResult::Ignored;
    const Datagram& d = in.datagram;
    switch (d.kind) {
    case Kind::Broadcast:
        m_sink.OnBroadcast(d.message, d.wParam, d.lParam);
        break;
    case Kind::PostNamed:
        m_sink.OnPostNamed(d.receiver, d.message, d.wParam, d.lParam);
        break;
    case Kind::Find: {
        // A sender without a bound address leaves no name to send a reply to.
        if (in.fromLength <= sizeof(sa_family_t)) break;
        const Datagram reply{
            Kind::FindReply, {}, {}, d.token, m_sink.HasReceiverNamed(d.receiver) ? 1u : 0u, 0};
        const auto bytes = msgwire::Encode(reply);
        sendto(m_socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&in.from), in.fromLength);
        break;
    }
    case Kind::FindReply:
        break;
    }
    return true;
}

int Endpoint::SenderSocket() {
    // A failed creation leaves -1, which SendTo refuses, and the next call tries again.
    std::lock_guard lock(m_mutex);
    if (m_sender < 0) m_sender = NewSocket(false);
    return m_sender;
}

void Endpoint::Broadcast(const std::string& message, WPARAM wParam, LPARAM lParam) {
    const auto bytes = msgwire::Encode({Kind::Broadcast, message, {}, 0, wParam, lParam});
    if (!bytes.empty()) SendToPeers(SenderSocket(), bytes);
}

bool Endpoint::PostNamed(pid_t pid, const std::string& receiver, const std::string& message, WPARAM wParam,
                         LPARAM lParam) {
    if (pid <= 0) return false;
    const auto bytes = msgwire::Encode({Kind::PostNamed, message, receiver, 0, wParam, lParam});
    // True means only that the socket took the datagram; whether a receiver of that name exists
    // there is not reported back.
    return SendTo(SenderSocket(), msgwire::SocketPath(pid), bytes);
}

pid_t Endpoint::Find(const std::string& receiver, int timeoutMs) {
    const uint32_t token = NextToken();
    const auto bytes = msgwire::Encode({Kind::Find, {}, receiver, token, 0, 0});
    if (bytes.empty()) return 0;
    // A socket of its own, bound to a kernel-chosen abstract name, so the answers come back here.
    Fd fd(NewSocket(true));
    sockaddr_un unnamed{};
    unnamed.sun_family = AF_UNIX;
    if (fd.get() < 0 || bind(fd.get(), reinterpret_cast<const sockaddr*>(&unnamed), sizeof(sa_family_t)) != 0)
        return 0;
    // Counts the peers that took the question: if three did and all three say no, the search ends
    // before the deadline. A peer that stays silent costs the full timeout unless another says
    // yes.
    const int asked = SendToPeers(fd.get(), bytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (int answered = 0; answered < asked;) {
        pollfd wait{fd.get(), POLLIN, 0};
        if (poll(&wait, 1, RemainingMs(deadline)) <= 0) return 0;
        Received in;
        const ReceiveResult result = Receive(fd.get(), in);
        if (result != ReceiveResult::Got) continue;
        if (in.datagram.kind != Kind::FindReply || in.datagram.token != token) continue;
        // The pid comes from the kernel's credentials, not from the datagram's content.
        if (in.datagram.wParam == 1) return in.sender;
        ++answered;
    }
    return 0;
}

} // namespace pf::msgremote
