// The server side of calls between processes: the endpoints of the class objects this process
// registered as a local server and of its running objects, the connections of the clients, and the
// objects exported to each of them.
//
// One thread per process listens and reads; it never calls an object. Each whole request goes to
// the user interface thread as a task (pf::PostTask), which calls the object and answers, so a
// server is single-threaded as its objects expect. A connection is not read again until its request
// is answered and the answer has left, so one client can queue no more than one request and one
// answer. The user interface thread never waits for a client to take its answer: what the socket does
// not take at once is left to the listening thread, which writes it as the client reads and cuts off
// a client that has not taken it within the call timeout. Whatever a client held is released when its
// connection ends, however it ends.
//
// No client can hold the server's connections for itself: a connection that holds none of the
// server's objects and sends no request within the call timeout is closed, and so is one that leaves
// a request unfinished that long; and one process may hold only part of the connections, so that
// another always finds one free.
#include "platform/comdetail.h"
#include "platform/comremote_detail.h"
#include "platform/comwire.h"
#include "platform/messages.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pf::detail {
namespace {

using comwire::Clock;
using comwire::Header;
using comwire::Kind;

// Clients served at once; a further one is turned away.
constexpr size_t kMaxConnections = 64;
// Connections of one client process served at once: never all of them.
constexpr size_t kMaxConnectionsPerProcess = kMaxConnections / 2;
// Connections accepted per wake-up of one endpoint, so that a flood cannot starve the others.
constexpr int kAcceptBatch = 16;

// A listening socket and the object it hands to every client that connects.
struct Endpoint {
    std::string path;
    int fd = -1;
    // Null once the endpoint is withdrawn; guarded by the server's mutex.
    IUnknown* object = nullptr;
};

struct Exported {
    IUnknown* identity = nullptr;
    // References the client holds.
    ULONG refs = 0;
    // The interfaces asked of the object so far, one reference each.
    std::map<IID, void*> interfaces;
};

class Connection final : public rpc::ObjectExporter {
public:
    Connection(int fd, std::shared_ptr<Endpoint> endpoint, pid_t peer)
        : fd(fd), endpoint(std::move(endpoint)), peer(peer), idleSince(Clock::now()) {}
    ~Connection() { close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The user interface thread's side.
    bool Export(IUnknown* object, uint64_t& id) override {
        IUnknown* identity = nullptr;
        if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
            return false;
        if (const auto known = m_ids.find(identity); known != m_ids.end()) {
            identity->Release();
            ++m_exports[known->second].refs;
            id = known->second;
            return true;
        }
        id = m_nextId++;
        m_exports[id] = {identity, 1, {}};
        m_ids[identity] = id;
        return true;
    }

    Exported* Find(uint64_t id) {
        const auto it = m_exports.find(id);
        return it == m_exports.end() ? nullptr : &it->second;
    }

    void Release(uint64_t id, ULONG count) {
        const auto it = m_exports.find(id);
        if (it == m_exports.end()) return;
        it->second.refs -= std::min(count, it->second.refs);
        if (it->second.refs > 0) return;
        Exported gone = std::move(it->second);
        m_exports.erase(it);
        m_ids.erase(gone.identity);
        Drop(gone);
    }

    // Whether the client holds any object of this connection.
    bool Holds() const { return !m_exports.empty(); }

    void ReleaseAll() {
        std::map<uint64_t, Exported> gone;
        gone.swap(m_exports);
        m_ids.clear();
        for (auto& [id, exported] : gone)
            Drop(exported);
    }

    const int fd;
    const std::shared_ptr<Endpoint> endpoint;
    // The client's process.
    const pid_t peer;
    // The I/O thread's side: the bytes of the frame being read, and when its first came.
    std::vector<char> input;
    Clock::time_point inputSince;
    // Guarded by the server's mutex: whether the client holds objects of the connection, and since
    // when the connection has waited for a request.
    bool holding = false;
    Clock::time_point idleSince;
    // Guarded by the server's mutex: the part of an answer the socket has not taken yet, and by when
    // the client must have taken it.
    std::vector<char> output;
    size_t outputSent = 0;
    Clock::time_point outputDeadline;

private:
    // Released after it left the tables: a destructor may call back into the object layer.
    static void Drop(Exported& exported) {
        for (auto& [iid, pointer] : exported.interfaces)
            static_cast<IUnknown*>(pointer)->Release();
        exported.identity->Release();
    }

    std::map<uint64_t, Exported> m_exports;
    std::map<IUnknown*, uint64_t> m_ids;
    uint64_t m_nextId = 1;
};

void* InterfaceOf(Exported& exported, REFIID iid) {
    if (const auto it = exported.interfaces.find(iid); it != exported.interfaces.end()) return it->second;
    void* pointer = nullptr;
    if (exported.identity->QueryInterface(iid, &pointer) != S_OK || !pointer) return nullptr;
    exported.interfaces[iid] = pointer;
    return pointer;
}

// The answer to a call: its HRESULT, then the results when the method ran.
std::vector<char> Answer(HRESULT hr, const rpc::Writer* results = nullptr) {
    rpc::Writer answer;
    answer.Long(hr);
    std::vector<char> bytes = answer.Bytes();
    if (results) bytes.insert(bytes.end(), results->Bytes().begin(), results->Bytes().end());
    return bytes;
}

std::vector<char> AnswerCall(Connection& connection, rpc::Reader& request) {
    uint64_t id = 0;
    GUID iid{};
    ULONG method = 0;
    if (!request.U64(id) || !request.Guid(iid) || !request.ULong(method)) return Answer(RPC_E_INVALID_DATA);
    Exported* exported = connection.Find(id);
    if (!exported) return Answer(CO_E_OBJNOTCONNECTED);
    // The interface must cross both ways: the server needs its stub as the client its proxy.
    const rpc::Marshaler* marshaler = FindMarshaler(iid);
    if (method == comwire::kQueryMethod) {
        if (!request.End()) return Answer(RPC_E_INVALID_DATA);
        return Answer(marshaler && InterfaceOf(*exported, iid) ? S_OK : E_NOINTERFACE);
    }
    if (method < 3) return Answer(RPC_E_INVALIDMETHOD);
    void* object = marshaler ? InterfaceOf(*exported, iid) : nullptr;
    if (!object) return Answer(E_NOINTERFACE);
    rpc::Writer results(&connection);
    const HRESULT hr = Guarded([&] { return marshaler->invoke(object, method, request, results); });
    if (results.Failed() || results.Bytes().size() > rpc::kMaxMessage - sizeof(LONG))
        return Answer(RPC_E_INVALID_DATA);
    return Answer(hr, &results);
}

class Server {
public:
    static Server& Instance() {
        static Server server;
        return server;
    }

    ~Server() { Stop(); }

    HRESULT RegisterClass(REFCLSID clsid, IUnknown* object, bool suspended, DWORD& cookie) {
        std::lock_guard lock(m_mutex);
        ForgetInheritedLocked();
        cookie = m_nextClassCookie++;
        object->AddRef();
        m_classes[cookie] = {clsid, object, nullptr};
        if (suspended) return S_OK;
        const HRESULT hr = PublishLocked(cookie);
        if (SUCCEEDED(hr)) return hr;
        m_classes.erase(cookie);
        object->Release();
        return hr;
    }

    HRESULT ResumeClasses() {
        std::lock_guard lock(m_mutex);
        HRESULT result = S_OK;
        for (auto& [cookie, entry] : m_classes) {
            if (entry.endpoint) continue;
            const HRESULT hr = PublishLocked(cookie);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    }

    HRESULT RevokeClass(DWORD cookie) {
        IUnknown* object = nullptr;
        IUnknown* served = nullptr;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_classes.find(cookie);
            if (it == m_classes.end()) return E_INVALIDARG;
            object = it->second.object;
            if (it->second.endpoint) served = WithdrawLocked(*it->second.endpoint);
            m_classes.erase(it);
        }
        if (served) served->Release();
        object->Release();
        return S_OK;
    }

    IUnknown* FindClass(REFCLSID clsid) {
        std::lock_guard lock(m_mutex);
        for (auto& [cookie, entry] : m_classes) {
            if (entry.clsid != clsid || !entry.endpoint) continue;
            entry.object->AddRef();
            return entry.object;
        }
        return nullptr;
    }

    void ExportRunning(IUnknown* object, REFCLSID clsid, DWORD cookie) {
        const std::string folder = comwire::Folder();
        if (folder.empty()) return;
        std::lock_guard lock(m_mutex);
        ForgetInheritedLocked();
        if (auto endpoint =
                ListenLocked(folder + "/" + comwire::RunningSocketName(clsid, getpid(), cookie), object))
            m_running[cookie] = std::move(endpoint);
    }

    void WithdrawRunning(DWORD cookie) {
        IUnknown* served = nullptr;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_running.find(cookie);
            if (it == m_running.end()) return;
            served = WithdrawLocked(*it->second);
            m_running.erase(it);
        }
        if (served) served->Release();
    }

private:
    struct ClassEntry {
        CLSID clsid;
        IUnknown* object;
        // Null while suspended.
        std::shared_ptr<Endpoint> endpoint;
    };

    Server() {
        // The message hub must outlive the server, whose thread hands it tasks until it is joined.
        EnsureMessageHub();
    }

    HRESULT PublishLocked(DWORD cookie) {
        ClassEntry& entry = m_classes.at(cookie);
        const std::string folder = comwire::Folder();
        if (folder.empty()) return E_FAIL;
        entry.endpoint = ListenLocked(folder + "/" + comwire::ClassSocketName(entry.clsid), entry.object);
        return entry.endpoint ? S_OK : CO_E_OBJISREG;
    }

    std::shared_ptr<Endpoint> ListenLocked(const std::string& path, IUnknown* object) {
        if (!StartLocked()) return nullptr;
        const int fd = comwire::Listen(path);
        if (fd < 0) return nullptr;
        auto endpoint = std::make_shared<Endpoint>();
        endpoint->path = path;
        endpoint->fd = fd;
        endpoint->object = object;
        object->AddRef();
        m_endpoints.push_back(endpoint);
        WakeLocked();
        return endpoint;
    }

    // Nobody new finds the endpoint; the thread closes its socket. Answers the reference to release.
    IUnknown* WithdrawLocked(Endpoint& endpoint) {
        unlink(endpoint.path.c_str());
        std::erase_if(m_endpoints, [&](const auto& e) { return e.get() == &endpoint; });
        m_closing.push_back(endpoint.fd);
        endpoint.fd = -1;
        WakeLocked();
        return std::exchange(endpoint.object, nullptr);
    }

    bool StartLocked() {
        if (m_thread) return true;
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0) return false;
        m_pid = getpid();
        try {
            m_thread = std::make_unique<std::thread>(&Server::Run, this);
        } catch (...) {
            close(m_wake);
            m_wake = -1;
            return false;
        }
        return true;
    }

    // A child forked from a serving process inherits the tables but not the thread; the sockets and
    // their files are the parent's.
    void ForgetInheritedLocked() {
        if (!m_thread || m_pid == getpid()) return;
        (void)m_thread.release();
        for (const auto& endpoint : m_endpoints)
            close(endpoint->fd);
        for (const auto& connection : m_connections)
            shutdown(connection->fd, SHUT_RDWR);
        for (int fd : m_closing)
            close(fd);
        close(m_wake);
        m_endpoints.clear();
        m_connections.clear();
        m_closing.clear();
        m_classes.clear();
        m_running.clear();
        m_wake = -1;
    }

    void WakeLocked() {
        const uint64_t one = 1;
        const ssize_t written = write(m_wake, &one, sizeof one);
        (void)written; // an eventfd counter far from its limit always takes it
    }

    void Wake() {
        std::lock_guard lock(m_mutex);
        if (m_wake >= 0) WakeLocked();
    }

    void Stop() {
        std::unique_lock lock(m_mutex);
        if (!m_thread || m_pid != getpid()) return;
        m_stopping = true;
        WakeLocked();
        lock.unlock();
        m_thread->join();
        lock.lock();
        m_thread.reset();
        for (const auto& endpoint : m_endpoints) {
            unlink(endpoint->path.c_str());
            close(endpoint->fd);
        }
        for (int fd : m_closing)
            close(fd);
        m_endpoints.clear();
        m_closing.clear();
        m_connections.clear();
        close(m_wake);
        m_wake = -1;
    }

    void Run() {
        for (;;) {
            std::vector<pollfd> waits;
            std::vector<std::shared_ptr<Endpoint>> listening;
            std::vector<std::shared_ptr<Connection>> reading;
            std::vector<std::shared_ptr<Connection>> writing;
            std::optional<Clock::time_point> wakeBy;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) return;
                for (int fd : m_closing)
                    close(fd);
                m_closing.clear();
                waits.push_back({m_wake, POLLIN, 0});
                for (const auto& endpoint : m_endpoints) {
                    waits.push_back({endpoint->fd, POLLIN, 0});
                    listening.push_back(endpoint);
                }
                for (const auto& connection : m_connections) {
                    if (!connection->output.empty()) {
                        writing.push_back(connection);
                        if (!wakeBy || connection->outputDeadline < *wakeBy)
                            wakeBy = connection->outputDeadline;
                        continue;
                    }
                    if (m_busy.count(connection.get())) continue;
                    reading.push_back(connection);
                    if (const auto idleBy = IdleDeadlineLocked(*connection);
                        idleBy && (!wakeBy || *idleBy < *wakeBy))
                        wakeBy = idleBy;
                }
                for (const auto& connection : reading)
                    waits.push_back({connection->fd, POLLIN, 0});
                for (const auto& connection : writing)
                    waits.push_back({connection->fd, POLLOUT, 0});
            }
            int timeoutMs = -1;
            if (wakeBy) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*wakeBy - Clock::now()).count();
                timeoutMs = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT32_MAX));
            }
            if (poll(waits.data(), waits.size(), timeoutMs) < 0 && errno != EINTR) return;
            if (waits[0].revents) {
                uint64_t count = 0;
                const ssize_t got = read(m_wake, &count, sizeof count);
                (void)got; // drained, or already drained by nobody else: either way awake
            }
            size_t at = 1;
            for (size_t i = 0; i < listening.size(); ++i, ++at)
                if (waits[at].revents) Accept(listening[i]);
            for (size_t i = 0; i < reading.size(); ++i, ++at)
                if (waits[at].revents) Read(reading[i]);
            for (const auto& connection : reading)
                CloseIfIdle(connection);
            for (size_t i = 0; i < writing.size(); ++i, ++at)
                Write(writing[i], waits[at].revents != 0);
        }
    }

    // Sends what the socket takes of the answer under way without waiting; false when the client
    // is gone. Under the mutex.
    static bool SendQueuedLocked(Connection& connection) {
        std::vector<char>& output = connection.output;
        while (connection.outputSent < output.size()) {
            const ssize_t sent = send(connection.fd, output.data() + connection.outputSent,
                                      output.size() - connection.outputSent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            connection.outputSent += static_cast<size_t>(sent);
        }
        output.clear();
        output.shrink_to_fit();
        connection.outputSent = 0;
        connection.idleSince = Clock::now();
        return true;
    }

    // The answer goes on as the client takes it; a client that has not taken it in time, or is
    // gone, is cut off, and only it.
    void Write(const std::shared_ptr<Connection>& connection, bool writable) {
        bool keep = true;
        {
            std::lock_guard lock(m_mutex);
            if (connection->output.empty()) return;
            if (writable) keep = SendQueuedLocked(*connection);
            if (keep && !connection->output.empty() && Clock::now() >= connection->outputDeadline)
                keep = false;
        }
        if (!keep) Close(connection);
    }

    void Accept(const std::shared_ptr<Endpoint>& endpoint) {
        for (int i = 0; i < kAcceptBatch; ++i) {
            const int fd = accept4(endpoint->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            std::lock_guard lock(m_mutex);
            const std::optional<pid_t> peer = comwire::PeerProcessOfSameUser(fd);
            if (!peer || m_connections.size() >= kMaxConnections ||
                std::count_if(m_connections.begin(), m_connections.end(), [&](const auto& connection) {
                    return connection->peer == *peer;
                }) >= static_cast<std::ptrdiff_t>(kMaxConnectionsPerProcess)) {
                close(fd);
                continue;
            }
            m_connections.push_back(std::make_shared<Connection>(fd, endpoint, *peer));
        }
    }

    // Reads no further than the end of the frame under way, so that the next request waits in the
    // socket until this one is answered.
    void Read(const std::shared_ptr<Connection>& connection) {
        std::vector<char>& input = connection->input;
        size_t wanted = comwire::kHeaderSize;
        if (input.size() >= comwire::kHeaderSize) {
            const auto header = comwire::DecodeHeader(input.data());
            wanted += header->length;
        }
        const size_t had = input.size();
        if (had == 0) connection->inputSince = Clock::now();
        input.resize(wanted);
        const ssize_t got = recv(connection->fd, input.data() + had, wanted - had, MSG_DONTWAIT);
        if (got <= 0) {
            input.resize(had);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            return Close(connection);
        }
        input.resize(had + static_cast<size_t>(got));
        if (input.size() < comwire::kHeaderSize) return;
        const auto header = comwire::DecodeHeader(input.data());
        if (!header || header->kind == Kind::Reply) return Close(connection);
        if (input.size() < comwire::kHeaderSize + header->length) return;
        std::vector<char> frame;
        frame.swap(input);
        {
            std::lock_guard lock(m_mutex);
            m_busy.insert(connection.get());
        }
        PostTask([this, connection, frame = std::move(frame)] { Handle(*connection, frame); });
    }

    // The client is gone or broke the protocol: what it held is released on the user interface
    // thread, after any request of it still queued there.
    void Close(const std::shared_ptr<Connection>& connection) {
        {
            std::lock_guard lock(m_mutex);
            std::erase(m_connections, connection);
        }
        shutdown(connection->fd, SHUT_RDWR);
        PostTask([connection] { connection->ReleaseAll(); });
    }

    // On the user interface thread.
    void Handle(Connection& connection, const std::vector<char>& frame) {
        const Header header = *comwire::DecodeHeader(frame.data());
        rpc::Reader request(frame.data() + comwire::kHeaderSize, header.length);
        switch (header.kind) {
        case Kind::Root:
            Reply(connection, header.callId,
                  request.End() ? AnswerRoot(connection) : Answer(RPC_E_INVALID_DATA));
            break;
        case Kind::Call:
            Reply(connection, header.callId, AnswerCall(connection, request));
            break;
        case Kind::Release: {
            uint64_t id = 0;
            ULONG count = 0;
            if (request.U64(id) && request.ULong(count) && request.End())
                connection.Release(id, count);
            else
                shutdown(connection.fd, SHUT_RDWR);
            break;
        }
        case Kind::Reply:
            break;
        }
        const bool holding = connection.Holds();
        {
            std::lock_guard lock(m_mutex);
            m_busy.erase(&connection);
            connection.holding = holding;
            connection.idleSince = Clock::now();
        }
        Wake();
    }

    // When a connection waiting for a request is to be closed: a request begun must be whole within
    // the call timeout, and a client that holds nothing must send one within it. A client holding
    // objects may wait as long as it likes between its calls. Nothing: no deadline. Under the mutex.
    static std::optional<Clock::time_point> IdleDeadlineLocked(const Connection& connection) {
        const auto timeout = std::chrono::milliseconds(CallTimeoutMs());
        if (!connection.input.empty()) return connection.inputSince + timeout;
        if (!connection.holding) return connection.idleSince + timeout;
        return std::nullopt;
    }

    void CloseIfIdle(const std::shared_ptr<Connection>& connection) {
        {
            std::lock_guard lock(m_mutex);
            if (m_busy.count(connection.get()) || !connection->output.empty() ||
                std::find(m_connections.begin(), m_connections.end(), connection) == m_connections.end())
                return;
            const auto idleBy = IdleDeadlineLocked(*connection);
            if (!idleBy || Clock::now() < *idleBy) return;
        }
        Close(connection);
    }

    std::vector<char> AnswerRoot(Connection& connection) {
        IUnknown* object = nullptr;
        {
            std::lock_guard lock(m_mutex);
            object = connection.endpoint->object;
            if (object) object->AddRef();
        }
        if (!object) return Answer(CO_E_OBJNOTCONNECTED);
        rpc::Writer results(&connection);
        results.Interface(object, IID_IUnknown);
        object->Release();
        return results.Failed() ? Answer(E_UNEXPECTED) : Answer(S_OK, &results);
    }

    // What the socket takes now is sent; the rest waits for the listening thread, which was woken
    // by the caller. No answer of another client waits for this one.
    void Reply(Connection& connection, uint32_t callId, const std::vector<char>& payload) {
        std::lock_guard lock(m_mutex);
        connection.output = comwire::Frame(Kind::Reply, callId, payload);
        connection.outputSent = 0;
        connection.outputDeadline = Clock::now() + std::chrono::milliseconds(CallTimeoutMs());
        if (!SendQueuedLocked(connection)) {
            connection.output.clear();
            shutdown(connection.fd, SHUT_RDWR);
        }
    }

    std::mutex m_mutex;
    std::unique_ptr<std::thread> m_thread;
    pid_t m_pid = 0;
    int m_wake = -1;
    bool m_stopping = false;
    std::vector<std::shared_ptr<Endpoint>> m_endpoints;
    std::vector<int> m_closing;
    std::vector<std::shared_ptr<Connection>> m_connections;
    // Connections whose request the user interface thread has not answered yet.
    std::set<const Connection*> m_busy;
    std::map<DWORD, ClassEntry> m_classes;
    DWORD m_nextClassCookie = 1;
    std::map<DWORD, std::shared_ptr<Endpoint>> m_running;
};

} // namespace

void ExportRunningObject(IUnknown* object, REFCLSID clsid, DWORD cookie) {
    try {
        Server::Instance().ExportRunning(object, clsid, cookie);
    } catch (...) {
        // Out of memory: the object stays registered for this process only.
    }
}

void WithdrawRunningObject(DWORD cookie) {
    Server::Instance().WithdrawRunning(cookie);
}

IUnknown* FindRegisteredClassObject(REFCLSID clsid) {
    return Server::Instance().FindClass(clsid);
}

} // namespace pf::detail

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie) {
    if (!object || !cookie || !(context & CLSCTX_LOCAL_SERVER) || !(flags & REGCLS_MULTIPLEUSE) ||
        (flags & ~(REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED)))
        return E_INVALIDARG;
    *cookie = 0;
    return pf::Guarded([&] {
        return pf::detail::Server::Instance().RegisterClass(clsid, object, (flags & REGCLS_SUSPENDED) != 0,
                                                            *cookie);
    });
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    return pf::Guarded([&] { return pf::detail::Server::Instance().RevokeClass(cookie); });
}

HRESULT CoResumeClassObjects() {
    return pf::Guarded([] { return pf::detail::Server::Instance().ResumeClasses(); });
}
