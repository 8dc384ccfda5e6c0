// The client side of calls between processes: one connection per endpoint reached, one proxy
// manager per remote object, and the look-ups of local servers and of other processes' running
// objects.
#include "platform/comdetail.h"
#include "platform/comremote_detail.h"
#include "platform/comwire.h"
#include "platform/registry.h"

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pf::detail {
namespace {

using comwire::Clock;
using comwire::IoResult;
using comwire::Kind;

constexpr int kDefaultCallTimeoutMs = 10000;
// A local server program gets this long to start and register its class.
constexpr int kLaunchTimeoutMs = 30000;
constexpr auto kLaunchPoll = std::chrono::milliseconds(25);

std::atomic<int> g_callTimeoutMs{kDefaultCallTimeoutMs};

HRESULT FailureOf(IoResult result) {
    switch (result) {
    case IoResult::Done:
        return S_OK;
    case IoResult::TimedOut:
        return RPC_E_TIMEOUT;
    case IoResult::Malformed:
        return RPC_E_INVALID_DATA;
    case IoResult::Closed:
        break;
    }
    return RPC_E_DISCONNECTED;
}

class RemoteObject;

// One connection to an endpoint of another process, shared by the proxies of every object reached
// through it; closed with the last of them. Calls on it take turns.
class ClientConnection final : public std::enable_shared_from_this<ClientConnection>,
                               public rpc::ObjectImporter {
public:
    explicit ClientConnection(int fd) : m_fd(fd) {}
    ~ClientConnection() {
        if (m_fd >= 0) close(m_fd);
    }
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // Sends one frame and waits for its reply's payload. A connection that failed once stays broken:
    // a reply that came late would answer the next call.
    HRESULT RoundTrip(Kind kind, const std::vector<char>& payload, std::vector<char>& reply) {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) return RPC_E_DISCONNECTED;
        const uint32_t callId = ++m_nextCall;
        const auto deadline = Clock::now() + std::chrono::milliseconds(g_callTimeoutMs.load());
        IoResult result = comwire::SendAll(m_fd, comwire::Frame(kind, callId, payload), deadline);
        comwire::Header header;
        if (result == IoResult::Done) result = comwire::ReceiveFrame(m_fd, header, reply, deadline);
        if (result == IoResult::Done && (header.kind != Kind::Reply || header.callId != callId))
            result = IoResult::Malformed;
        if (result != IoResult::Done) BreakLocked();
        return FailureOf(result);
    }

    // Gives references back without waiting for an answer.
    void ReleaseRemote(uint64_t id, ULONG count) {
        rpc::Writer payload;
        payload.U64(id);
        payload.ULong(count);
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) return;
        const auto deadline = Clock::now() + std::chrono::milliseconds(g_callTimeoutMs.load());
        if (comwire::SendAll(m_fd, comwire::Frame(Kind::Release, 0, payload.Bytes()), deadline) !=
            IoResult::Done)
            BreakLocked();
    }

    // The endpoint's object, with a reference for the caller.
    HRESULT Root(IUnknown** object) {
        std::vector<char> reply;
        HRESULT hr = RoundTrip(Kind::Root, {}, reply);
        if (FAILED(hr)) return hr;
        rpc::Reader reader(reply.data(), reply.size(), this);
        LONG code = 0;
        if (!reader.Long(code)) return RPC_E_INVALID_DATA;
        if (FAILED(code)) return code;
        void* root = nullptr;
        if (!reader.Interface(IID_IUnknown, &root) || !reader.End() || !root) {
            if (root) static_cast<IUnknown*>(root)->Release();
            return RPC_E_INVALID_DATA;
        }
        *object = static_cast<IUnknown*>(root);
        return S_OK;
    }

    HRESULT Import(uint64_t id, REFIID iid, void** object) override;
    void Forget(uint64_t id, RemoteObject* remote) {
        std::lock_guard lock(m_objectsMutex);
        const auto it = m_objects.find(id);
        if (it != m_objects.end() && it->second == remote) m_objects.erase(it);
    }

private:
    void BreakLocked() {
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_fd = -1;
    }

    std::mutex m_mutex;
    int m_fd;
    uint32_t m_nextCall = 0;
    std::mutex m_objectsMutex;
    // The proxy manager of each object id, so that one object has one identity here.
    std::map<uint64_t, RemoteObject*> m_objects;
};

// The proxy manager of one remote object: its identity (IUnknown) and the interface proxies asked
// of it. It holds the references the server gave for it and gives them back with its last Release.
class RemoteObject final : public IUnknown, public rpc::ProxyHost {
public:
    RemoteObject(std::shared_ptr<ClientConnection> connection, uint64_t id)
        : m_connection(std::move(connection)), m_id(id) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        return Guarded([&] { return Query(iid, object); });
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }

    HRESULT Call(REFIID iid, UINT method, const rpc::Writer& arguments,
                 const std::function<bool(rpc::Reader&)>& results) override {
        if (arguments.Failed()) return RPC_E_INVALID_DATA;
        return Guarded([&] {
            rpc::Writer head;
            head.U64(m_id);
            head.Guid(iid);
            head.ULong(method);
            std::vector<char> payload = head.Bytes();
            payload.insert(payload.end(), arguments.Bytes().begin(), arguments.Bytes().end());
            if (payload.size() > rpc::kMaxMessage) return RPC_E_INVALID_DATA;
            std::vector<char> reply;
            const HRESULT transport = m_connection->RoundTrip(Kind::Call, payload, reply);
            if (FAILED(transport)) return transport;
            rpc::Reader reader(reply.data(), reply.size(), m_connection.get());
            LONG code = 0;
            if (!reader.Long(code)) return RPC_E_INVALID_DATA;
            // No results: the method did not run, or it has none.
            if (reader.Remaining() == 0) return static_cast<HRESULT>(code);
            if (!results || !results(reader) || !reader.End()) return RPC_E_INVALID_DATA;
            return static_cast<HRESULT>(code);
        });
    }

    // Another reference from the server, for an object this manager already stands for; false when
    // the manager is on its way out.
    bool Adopt() {
        ULONG refs = m_refs.load();
        while (refs != 0)
            if (m_refs.compare_exchange_weak(refs, refs + 1)) {
                ++m_remoteRefs;
                return true;
            }
        return false;
    }

private:
    ~RemoteObject() {
        m_connection->Forget(m_id, this);
        m_connection->ReleaseRemote(m_id, m_remoteRefs.load());
    }

    HRESULT Query(REFIID iid, void** object) {
        if (iid == IID_IUnknown) {
            AddRef();
            *object = static_cast<IUnknown*>(this);
            return S_OK;
        }
        {
            std::lock_guard lock(m_mutex);
            if (const auto it = m_proxies.find(iid); it != m_proxies.end()) return Hand(*it->second, object);
            if (m_refused.count(iid)) return E_NOINTERFACE;
        }
        // Only an interface with a marshaler can cross; asking the server would not change that.
        const rpc::Marshaler* marshaler = FindMarshaler(iid);
        if (!marshaler) return E_NOINTERFACE;
        const HRESULT answer = Call(iid, comwire::kQueryMethod, rpc::Writer(), {});
        std::lock_guard lock(m_mutex);
        if (answer != S_OK) {
            // A broken connection is not an answer about the interface.
            if (answer == E_NOINTERFACE) m_refused.insert(iid);
            return answer == E_NOINTERFACE || SUCCEEDED(answer) ? E_NOINTERFACE : answer;
        }
        auto [it, added] = m_proxies.try_emplace(iid);
        if (added) it->second = marshaler->createProxy(*this);
        if (!it->second) {
            m_proxies.erase(it);
            return E_OUTOFMEMORY;
        }
        return Hand(*it->second, object);
    }

    HRESULT Hand(rpc::Proxy& proxy, void** object) {
        AddRef();
        *object = proxy.Interface();
        return S_OK;
    }

    std::shared_ptr<ClientConnection> m_connection;
    const uint64_t m_id;
    std::atomic<ULONG> m_refs{1};
    std::atomic<ULONG> m_remoteRefs{1};
    std::mutex m_mutex;
    std::map<IID, std::unique_ptr<rpc::Proxy>> m_proxies;
    std::set<IID> m_refused;
};

HRESULT ClientConnection::Import(uint64_t id, REFIID iid, void** object) {
    if (!object || id == 0) return E_INVALIDARG;
    *object = nullptr;
    RemoteObject* remote = nullptr;
    {
        std::lock_guard lock(m_objectsMutex);
        auto& known = m_objects[id];
        if (!known || !known->Adopt()) known = new RemoteObject(shared_from_this(), id);
        remote = known;
    }
    if (iid == IID_IUnknown) {
        *object = static_cast<IUnknown*>(remote);
        return S_OK;
    }
    const HRESULT hr = remote->QueryInterface(iid, object);
    remote->Release();
    return hr;
}

// The object of the endpoint at path. Stale endpoints, left by processes that died, are removed.
HRESULT ConnectToEndpoint(const std::string& path, IUnknown** object) {
    int fd = -1;
    switch (comwire::Connect(path, fd)) {
    case comwire::ConnectResult::Connected:
        break;
    case comwire::ConnectResult::Stale:
        unlink(path.c_str());
        return MK_E_UNAVAILABLE;
    case comwire::ConnectResult::Unavailable:
        return MK_E_UNAVAILABLE;
    }
    auto connection = std::make_shared<ClientConnection>(fd);
    return connection->Root(object);
}

HRESULT QueryAndRelease(IUnknown* object, REFIID iid, void** result) {
    const HRESULT hr = object->QueryInterface(iid, result);
    object->Release();
    return hr;
}

// An absolute path of an executable file, and nothing else, may be started.
bool IsStartableProgram(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Starts the server and waits until it serves the class, or ends, or the time is up.
HRESULT LaunchAndConnect(const std::string& program, const std::string& endpoint, IUnknown** object) {
    const pid_t server = StartServerProgram(program);
    if (server <= 0) return CO_E_SERVER_EXEC_FAILURE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLaunchTimeoutMs);
    while (Clock::now() < deadline) {
        if (SUCCEEDED(ConnectToEndpoint(endpoint, object))) return S_OK;
        if (!ProcessExists(server)) break;
        std::this_thread::sleep_for(kLaunchPoll);
    }
    return CO_E_SERVER_EXEC_FAILURE;
}

} // namespace

int CallTimeoutMs() {
    return g_callTimeoutMs.load();
}

HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (IUnknown* registered = FindRegisteredClassObject(clsid))
        return QueryAndRelease(registered, iid, object);
    std::string program;
    if (!RegReadString(HKEY_CLASSES_ROOT, ClassKeyPath(clsid) + "\\LocalServer32", "", program))
        return REGDB_E_CLASSNOTREG;
    const std::string folder = comwire::Folder();
    if (folder.empty()) return CO_E_SERVER_EXEC_FAILURE;
    const std::string endpoint = folder + "/" + comwire::ClassSocketName(clsid);
    IUnknown* factory = nullptr;
    if (SUCCEEDED(ConnectToEndpoint(endpoint, &factory))) return QueryAndRelease(factory, iid, object);
    if (!IsStartableProgram(program)) return CO_E_SERVER_EXEC_FAILURE;
    // One start at a time, so that two threads asking at once start one server.
    static std::mutex launching;
    std::lock_guard lock(launching);
    if (FAILED(ConnectToEndpoint(endpoint, &factory))) {
        const HRESULT hr = LaunchAndConnect(program, endpoint, &factory);
        if (FAILED(hr)) return hr;
    }
    return QueryAndRelease(factory, iid, object);
}

HRESULT GetRemoteActiveObject(REFCLSID clsid, IUnknown** object) {
    const std::string folder = comwire::Folder();
    DIR* entries = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!entries) return MK_E_UNAVAILABLE;
    struct Candidate {
        timespec registered;
        std::string path;
    };
    std::vector<Candidate> candidates;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(entries)) {
        CLSID named{};
        pid_t owner = 0;
        if (!comwire::ParseRunningSocketName(entry->d_name, named, owner) || named != clsid || owner == self)
            continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) candidates.push_back({st.st_mtim, path});
    }
    closedir(entries);
    // The earliest registration first, as within one process.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.registered.tv_sec != b.registered.tv_sec) return a.registered.tv_sec < b.registered.tv_sec;
        if (a.registered.tv_nsec != b.registered.tv_nsec) return a.registered.tv_nsec < b.registered.tv_nsec;
        return a.path < b.path;
    });
    for (const Candidate& candidate : candidates)
        if (SUCCEEDED(ConnectToEndpoint(candidate.path, object))) return S_OK;
    return MK_E_UNAVAILABLE;
}

} // namespace pf::detail

void pf::rpc::SetCallTimeout(int milliseconds) {
    pf::detail::g_callTimeoutMs = milliseconds > 0 ? milliseconds : pf::detail::kDefaultCallTimeoutMs;
}
