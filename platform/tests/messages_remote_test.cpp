// Registered messages between processes of the same user.
#include "messages_testenv.h"

#include "platform/messages_wire.h"

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using msgtest::Inbox;
using msgtest::PumpUntil;
using msgtest::ScopedReceiver;
namespace wire = pf::msgwire;

namespace {

// Runs `body` in a forked child, whose exit code is what `body` answers.
pid_t Fork(const std::function<int()>& body) {
    // The parent gets the child's id, or -1 when fork fails, which is why callers check for a
    // value above 0 before waiting.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Stays 99 if the body throws, which no body here returns, so an exception can be told from a
    // failed check.
    int code = 99;
    try {
        code = body();
    } catch (...) {
    }
    // Skips exit handlers, static destructors and the flushing of stdio buffers, all of which the
    // child has inherited from the test process and must not run a second time.
    _exit(code);
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    // Blocks until the child ends. A child killed by a signal gives -1, which cannot be confused
    // with an exit code from 0 to 255.
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One-way signal from a child to its parent.
class Signal {
public:
    // The pipe must exist before the fork, so that parent and child hold the same one.
    Signal() { EXPECT_EQ(pipe(m_fds), 0); }
    ~Signal() {
        close(m_fds[0]);
        close(m_fds[1]);
    }
    void Raise() { EXPECT_EQ(write(m_fds[1], "!", 1), 1); }
    bool Wait() {
        pollfd wait{m_fds[0], POLLIN, 0};
        char c;
        // Both processes keep the write end open, so a child that dies early does not show up as
        // end of file; the limit of 10 seconds ends the wait instead.
        return poll(&wait, 1, 10000) == 1 && read(m_fds[0], &c, 1) == 1;
    }

private:
    int m_fds[2] = {-1, -1};
};

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the copy stops one byte short, so the path is always
    // terminated; a longer path would be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

bool SendRaw(const std::string& path, const std::vector<char>& bytes) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    const sockaddr_un to = AddressOf(path);
    // One sendto makes one datagram, so the receiver sees these bytes as a unit. An error returns
    // -1, which never equals the size and so gives false.
    const bool sent = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                             sizeof to) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return sent;
}

// A socket in the message folder under a process id that is not running.
int BindFakePeer(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const sockaddr_un at = AddressOf(path);
    // Binding creates the socket file, and closing the descriptor does not remove it. The stale
    // socket test relies on that.
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    return fd;
}

// The child answers a ping with both values changed by one, which shows that the name and the
// parameters survive the trip in each direction.
TEST(RemoteMessages, BroadcastReachesAnotherProcessUnderItsOwnId) {
    Signal ready;
    const pid_t child = Fork([&] {
        const UINT ping = RegisterWindowMessageA("QuorTest.Ping");
        const UINT pong = RegisterWindowMessageA("QuorTest.Pong");
        Inbox inbox;
        ScopedReceiver window(inbox, "ChildFrame");
        // Raised only once the receiver exists; a broadcast sent earlier could find nobody in the
        // child.
        ready.Raise();
        if (!PumpUntil(inbox, 1)) return 3;
        const auto got = inbox.Got().front();
        if (got.message != ping) return 4;
        pf::BroadcastMessage(pong, got.wParam + 1, got.lParam - 1);
        return 0;
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(ready.Wait());

    // Registered in another order than in the child, so the ids of the two processes differ.
    RegisterWindowMessageA("QuorTest.ParentOnly");
    const UINT ping = RegisterWindowMessageA("QuorTest.Ping");
    const UINT pong = RegisterWindowMessageA("QuorTest.Pong");
    Inbox inbox;
    ScopedReceiver window(inbox, "ParentFrame");
    pf::BroadcastMessage(ping, 41, -7);

    // Two messages are due: this process's own ping and the child's pong. The pong carries 41 + 1
    // = 42 and -7 - 1 = -8.
    ASSERT_TRUE(PumpUntil(inbox, 2));
    const auto got = inbox.Got();
    EXPECT_EQ(got[0].message, ping); // its own broadcast reaches this process's windows too
    EXPECT_EQ(got[1].message, pong);
    EXPECT_EQ(got[1].wParam, 42u);
    EXPECT_EQ(got[1].lParam, -8);
    EXPECT_EQ(ExitCodeOf(child), 0);
}

// The child holds two receivers, and its exit code tells whether the named one got exactly one
// message and the other none.
TEST(RemoteMessages, FindsANamedReceiverAndPostsToItAlone) {
    Signal ready;
    const pid_t child = Fork([&] {
        const UINT raise = RegisterWindowMessageA("QuorTest.Raise");
        Inbox frameBox, toolBox;
        ScopedReceiver frame(frameBox, "QuorMainFrame");
        ScopedReceiver tool(toolBox, "QuorToolWindow");
        ready.Raise();
        if (!PumpUntil(frameBox, 1)) return 3;
        const auto got = frameBox.Got();
        const bool right =
            got.size() == 1 && got[0].message == raise && got[0].wParam == 7 && got[0].lParam == 9;
        return right && toolBox.Got().empty() ? 0 : 4;
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(ready.Wait());

    // A receiver of the same name here is not "another process".
    Inbox ownBox;
    ScopedReceiver own(ownBox, "QuorMainFrame");
    // The child registered the name in mixed case, so this also shows that the lookup ignores
    // case.
    EXPECT_EQ(pf::FindRemoteReceiver("quormainframe", 10000), child);
    EXPECT_EQ(pf::FindRemoteReceiver("QuorNoSuchWindow", 10000), 0);
    EXPECT_EQ(pf::FindRemoteReceiver("", 10000), 0);

    const UINT raise = RegisterWindowMessageA("QuorTest.Raise");
    EXPECT_FALSE(pf::PostToRemoteReceiver(child, "QuorMainFrame", 0x0010, 0, 0)); // not a registered message
    EXPECT_TRUE(pf::PostToRemoteReceiver(child, "QuorMainFrame", raise, 7, 9));
    EXPECT_EQ(ExitCodeOf(child), 0);
    // Would deliver anything wrongly queued for the receiver of the same name in this process.
    pf::PumpMessages();
    EXPECT_TRUE(ownBox.Got().empty());
}

using Mutation = std::function<void(std::vector<char>&)>;

TEST(RemoteMessages, MalformedDatagramsAreIgnored) {
    const UINT message = RegisterWindowMessageA("QuorTest.Wire");
    Inbox inbox;
    ScopedReceiver window(inbox);
    // The test sends to its own process's socket, so the datagrams take the real receiving path.
    const std::string path = wire::SocketPath(getpid());
    ASSERT_FALSE(path.empty());
    // The last two values, 5 and 6, come out as wParam and lParam at the end. Every case below
    // starts from a copy of this datagram, so its one change is the reason for the refusal.
    const auto valid = wire::Encode({wire::Kind::Broadcast, "QuorTest.Wire", {}, 0, 5, 6});
    ASSERT_FALSE(valid.empty());

    const std::pair<const char*, Mutation> cases[] = {
        {"empty", [](auto& d) { d.clear(); }},
        {"short header", [](auto& d) { d.resize(wire::kHeaderSize - 1); }},
        {"bad magic", [](auto& d) { d[0] = 'X'; }},
        {"other version", [](auto& d) { d[4] = 2; }},
        {"unknown kind", [](auto& d) { d[5] = 0x7F; }},
        {"reply kind", [](auto& d) { d[5] = static_cast<char>(wire::Kind::FindReply); }},
        {"named post without receiver", [](auto& d) { d[5] = static_cast<char>(wire::Kind::PostNamed); }},
        {"name longer than datagram", [](auto& d) { d[6] = static_cast<char>(d[6] + 1); }},
        {"trailing bytes", [](auto& d) { d.push_back('x'); }},
        {"name cut short", [](auto& d) { d.pop_back(); }},
        {"empty name",
         [](auto& d) {
             // The length and the bytes are cut together, so they still agree and only the
             // emptiness of the name is wrong.
             d[6] = 0;
             d.resize(wire::kHeaderSize);
         }},
        {"NUL inside name", [](auto& d) { d[wire::kHeaderSize + 3] = '\0'; }},
        {"oversized", [](auto& d) { d.resize(wire::kMaxDatagram + 100, 'x'); }},
    };
    for (const auto& [what, mutate] : cases) {
        auto bytes = valid;
        mutate(bytes);
        EXPECT_FALSE(wire::Decode(bytes.data(), bytes.size())) << what;
        // The empty case is checked against the decoder only.
        if (!bytes.empty()) {
            EXPECT_TRUE(SendRaw(path, bytes)) << what;
        }
    }
    // Well formed, but with a name this process has not registered, so there is no local id to
    // deliver it under.
    EXPECT_TRUE(
        SendRaw(path, wire::Encode({wire::Kind::Broadcast, "QuorTest.NeverRegistered", {}, 0, 1, 1})));
    // Datagrams from one socket arrive in order: once the valid one is in, the others were handled.
    ASSERT_TRUE(SendRaw(path, valid));
    ASSERT_TRUE(PumpUntil(inbox, 1));
    // Pumps once more after the first arrival, so a surplus message would show in the count below.
    pf::PumpMessages();
    const auto got = inbox.Got();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, message);
    EXPECT_EQ(got[0].wParam, 5u);
    EXPECT_EQ(got[0].lParam, 6);
}

TEST(RemoteMessages, StaleSocketOfADeadProcessIsRemoved) {
    Inbox inbox;
    ScopedReceiver window(inbox);
    const std::string dir = wire::Directory();
    ASSERT_FALSE(dir.empty());
    // Linux process ids stay far below this number, so no running process can own the socket.
    const std::string stale = dir + "/999999999.sock";
    const std::string other = dir + "/notes.txt";
    // Closed at once, so the file remains with nobody listening behind it.
    close(BindFakePeer(stale));
    close(creat(other.c_str(), 0600));

    // The broadcast is what clears the dead socket away. It must leave the unrelated file and this
    // process's own socket alone.
    pf::BroadcastMessage(RegisterWindowMessageA("QuorTest.Stale"), 0, 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(wire::SocketPath(getpid())));
}

TEST(RemoteMessages, FullPeerQueueDropsInsteadOfBlocking) {
    const std::string dir = wire::Directory();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/999999998.sock";
    // The peer stays open but is not read while the loop sends, so its queue fills up. If sending
    // waited for room, the loop would never finish.
    const int peer = BindFakePeer(path);
    const UINT message = RegisterWindowMessageA("QuorTest.Flood");
    constexpr int kSent = 5000;
    for (int i = 0; i < kSent; ++i)
        pf::BroadcastMessage(message, i, 0);

    int received = 0;
    char buffer[wire::kMaxDatagram];
    // Counts what the queue kept; MSG_DONTWAIT makes recv fail once it is empty, which ends the
    // loop.
    while (recv(peer, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++received;
    close(peer);
    std::filesystem::remove(path);
    // Some must have arrived before the queue was full, and fewer than the 5000 sent shows that
    // the rest were dropped.
    EXPECT_GT(received, 0);
    EXPECT_LT(received, kSent);
}

} // namespace
