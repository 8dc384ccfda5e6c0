// Calls between processes: a local server started for its class, running objects of another
// process, and what a client meets when the server dies, hangs or is sent rubbish.
#include "platform/comremote.h"
#include "platform/comwire.h"
#include "platform/registry.h"
#include "platform/tests/com_testenv.h"
#include "platform/tests/fixtures/com_probe.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using comtest::Ptr;

// A string as the BSTR the interfaces take; freed with the holder.
class Text {
public:
    explicit Text(const char* text) : m_text(SysAllocString(text)) {}
    ~Text() { SysFreeString(m_text); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

std::string TakeText(BSTR text) {
    std::string value = text ? std::string(text, SysStringLen(text)) : std::string();
    SysFreeString(text);
    return value;
}

// Waits for the condition, within the tests' shared bound.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ComRemote : public testing::Test {
protected:
    void SetUp() override {
        const std::string command =
            comtest::BinFile("quor-regsvr") + " -s " + comtest::BinFile(kProbeProxyLibrary);
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT,
                                       "CLSID\\" + pf::GuidToString(CLSID_Probe) + "\\LocalServer32", "",
                                       comtest::BinFile(kProbeServerProgram)));
    }

    void TearDown() override {
        pf::rpc::SetCallTimeout(0);
        for (pid_t server : m_servers)
            kill(server, SIGKILL);
        for (pid_t child : m_children) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }

    // A probe of the local server, started when none runs; the server is ended after the test.
    HRESULT CreateProbe(Ptr<IProbe>& probe) {
        const HRESULT hr =
            CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.out());
        LONG pid = 0;
        if (SUCCEEDED(hr) && SUCCEEDED(probe->GetProcessId(&pid))) m_servers.push_back(pid);
        return hr;
    }

    // The probe server started as a child, with a running object; with its own call timeout when
    // one is given.
    pid_t StartRunningServer(int callTimeoutMs = 0) {
        std::string program = comtest::BinFile(kProbeServerProgram);
        std::string running = kProbeRunningSwitch;
        std::string timeout = std::to_string(callTimeoutMs);
        char* arguments[] = {program.data(), running.data(), callTimeoutMs ? timeout.data() : nullptr,
                             nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return 0;
        m_children.push_back(child);
        return child;
    }

    std::string Folder() const { return pf::comwire::Folder(); }

    // The endpoint of the running object, once the server that was started serves it; empty when
    // it did not come.
    std::string RunningEndpoint() {
        Ptr<IUnknown> running;
        if (!WaitUntil([&] { return GetActiveObject(CLSID_ProbeRunning, nullptr, running.put()) == S_OK; }))
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind("rot-", 0) == 0) return entry.path();
        return {};
    }

    comtest::PrivateRegistry m_registry;
    std::vector<pid_t> m_servers;
    std::vector<pid_t> m_children;
};

TEST_F(ComRemote, LocalServerIsStartedOnceAndAnswersItsInterface) {
    Ptr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    LONG sum = 0;
    EXPECT_EQ(probe->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);
    for (const char* sent : {"Stopwatch \xC3\xA9t\xC3\xA9", ""}) {
        Text text(sent);
        BSTR copy = nullptr;
        EXPECT_EQ(probe->Echo(text.get(), &copy), S_OK);
        EXPECT_EQ(TakeText(copy), sent);
    }

    // Only what has a marshaler crosses, whatever the object answers at home.
    Ptr<IUnknown> other;
    EXPECT_EQ(probe->QueryInterface(IID_IClassFactory, other.out()), E_NOINTERFACE);
    Ptr<IUnknown> identity, again;
    ASSERT_EQ(probe->QueryInterface(IID_IUnknown, identity.out()), S_OK);
    ASSERT_EQ(identity->QueryInterface(IID_IProbe, again.out()), S_OK);
    EXPECT_EQ(again.get(), probe.get()) << "one proxy per interface of an object";

    // The running server serves the second client too.
    Ptr<IProbe> second;
    ASSERT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_SERVER, IID_IProbe, second.out()), S_OK);
    LONG first = 0, next = 0, live = 0;
    ASSERT_EQ(probe->GetProcessId(&first), S_OK);
    ASSERT_EQ(second->GetProcessId(&next), S_OK);
    EXPECT_EQ(first, next);
    ASSERT_EQ(second->GetLiveObjects(&live), S_OK);
    EXPECT_EQ(live, 2);
    second.Reset();
    EXPECT_TRUE(WaitUntil([&] { return probe->GetLiveObjects(&live) == S_OK && live == 1; }))
        << "the released object is gone in the server";
}

TEST_F(ComRemote, AServerThatCannotServeFailsTheCreation) {
    const std::string key = "CLSID\\" + pf::GuidToString(CLSID_Probe) + "\\LocalServer32";
    const struct {
        const char* program;
        const char* why;
    } cases[] = {
        {"/bin/true", "ends without registering"},
        {"bin/com_probe_server", "a relative path is never started"},
        {"/nonexistent/com_probe_server", "no such program"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, key, "", c.program));
        Ptr<IProbe> probe;
        EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.out()),
                  CO_E_SERVER_EXEC_FAILURE)
            << c.why;
        EXPECT_EQ(probe.get(), nullptr);
    }
    ASSERT_TRUE(pf::RegDeleteTree(HKEY_CLASSES_ROOT, key));
    Ptr<IProbe> probe;
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, probe.out()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_INPROC_SERVER, IID_IProbe, probe.out()),
              REGDB_E_CLASSNOTREG)
        << "a program is no in-process server";
}

TEST_F(ComRemote, AServerDyingInACallGivesErrorsAndANewServerStarts) {
    Ptr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    EXPECT_EQ(probe->Vanish(), RPC_E_DISCONNECTED);
    LONG sum = -1;
    EXPECT_EQ(probe->Add(1, 2, &sum), RPC_E_DISCONNECTED);
    EXPECT_EQ(sum, -1) << "out-values keep theirs";
    Ptr<IUnknown> identity;
    EXPECT_EQ(probe->QueryInterface(IID_IUnknown, identity.out()), S_OK) << "the proxy itself stays usable";

    Ptr<IProbe> fresh;
    ASSERT_EQ(CreateProbe(fresh), S_OK) << "the class is served again by a new server";
    EXPECT_EQ(fresh->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
}

TEST_F(ComRemote, AServerThatDoesNotAnswerTimesOutAndStaysReachable) {
    Ptr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    pf::rpc::SetCallTimeout(200);
    EXPECT_EQ(probe->Stall(3000), RPC_E_TIMEOUT);
    LONG sum = 0;
    EXPECT_EQ(probe->Add(1, 1, &sum), RPC_E_DISCONNECTED) << "a late answer must not answer the next call";

    pf::rpc::SetCallTimeout(0);
    Ptr<IProbe> fresh;
    ASSERT_EQ(CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe, fresh.out()), S_OK);
    EXPECT_EQ(fresh->Add(1, 1, &sum), S_OK);
    EXPECT_EQ(sum, 2);
}

TEST_F(ComRemote, ObjectsOfAClientThatDiedAreReleased) {
    Ptr<IProbe> probe;
    ASSERT_EQ(CreateProbe(probe), S_OK);
    // A client in a process of its own takes two objects and dies holding them.
    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        IProbe* kept[2] = {};
        for (IProbe*& object : kept)
            CoCreateInstance(CLSID_Probe, nullptr, CLSCTX_LOCAL_SERVER, IID_IProbe,
                             reinterpret_cast<void**>(&object));
        LONG live = 0;
        _exit(kept[1] && kept[1]->GetLiveObjects(&live) == S_OK && live == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(client, &status, 0), client);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client saw its objects";
    LONG live = 0;
    EXPECT_TRUE(WaitUntil([&] { return probe->GetLiveObjects(&live) == S_OK && live == 1; })) << live;
}

TEST_F(ComRemote, RunningObjectsOfAnotherProcessAreFoundUntilItEnds) {
    IUnknown* none = nullptr;
    EXPECT_EQ(GetActiveObject(CLSID_ProbeRunning, nullptr, &none), MK_E_UNAVAILABLE);
    const pid_t server = StartRunningServer();
    ASSERT_GT(server, 0);
    Ptr<IUnknown> running;
    ASSERT_TRUE(
        WaitUntil([&] { return GetActiveObject(CLSID_ProbeRunning, nullptr, running.put()) == S_OK; }));
    Ptr<IProbe> probe;
    ASSERT_EQ(running->QueryInterface(IID_IProbe, probe.out()), S_OK);
    LONG pid = 0;
    ASSERT_EQ(probe->GetProcessId(&pid), S_OK);
    EXPECT_EQ(pid, server);

    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    std::erase(m_children, server);
    EXPECT_EQ(probe->GetProcessId(&pid), RPC_E_DISCONNECTED);
    EXPECT_EQ(GetActiveObject(CLSID_ProbeRunning, nullptr, running.put()), MK_E_UNAVAILABLE);
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename().string().rfind("rot-", 0), std::string::npos)
            << "the dead server's endpoint is cleared away: " << entry.path();
}

// A raw connection to the running object's endpoint, for sending what no proxy would send.
class RawClient {
public:
    RawClient() = default;
    explicit RawClient(const std::string& path) { pf::comwire::Connect(path, m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() {
        if (m_fd >= 0) close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }
    void Send(const std::vector<char>& bytes) { pf::comwire::SendAll(m_fd, bytes, Deadline()); }
    // False when the server did not take the bytes within the time.
    bool SendWithin(const std::vector<char>& bytes, std::chrono::milliseconds time) {
        return pf::comwire::SendAll(m_fd, bytes, pf::comwire::Clock::now() + time) ==
               pf::comwire::IoResult::Done;
    }
    // Connects, waiting for room in the endpoint's queue; false when none came.
    bool ConnectTo(const std::string& path) {
        if (m_fd >= 0) close(m_fd);
        return WaitUntil(
            [&] { return pf::comwire::Connect(path, m_fd) == pf::comwire::ConnectResult::Connected; });
    }
    // True once the server has closed the connection, false when it kept it open through the shared bound.
    bool ClosedByServer() {
        pf::comwire::Header header;
        std::vector<char> payload;
        return pf::comwire::ReceiveFrame(m_fd, header, payload, Deadline()) == pf::comwire::IoResult::Closed;
    }
    // The HRESULT of the next reply; nothing when the server closed the connection instead.
    std::optional<HRESULT> Answer() {
        pf::comwire::Header header;
        std::vector<char> payload;
        if (pf::comwire::ReceiveFrame(m_fd, header, payload, Deadline()) != pf::comwire::IoResult::Done)
            return std::nullopt;
        pf::rpc::Reader reader(payload.data(), payload.size());
        LONG hr = 0;
        if (!reader.Long(hr)) return std::nullopt;
        return hr;
    }

private:
    static pf::comwire::Clock::time_point Deadline() {
        return pf::comwire::Clock::now() + std::chrono::milliseconds(quortest::kWaitMs);
    }
    int m_fd = -1;
};

std::vector<char> CallFrame(uint64_t object, REFIID iid, ULONG method, const std::vector<char>& arguments) {
    pf::rpc::Writer payload;
    payload.U64(object);
    payload.Guid(iid);
    payload.ULong(method);
    std::vector<char> bytes = payload.Bytes();
    bytes.insert(bytes.end(), arguments.begin(), arguments.end());
    return pf::comwire::Frame(pf::comwire::Kind::Call, 7, bytes);
}

TEST_F(ComRemote, RubbishFromAClientIsRefusedAndTheServerServesOn) {
    ASSERT_GT(StartRunningServer(), 0);
    Ptr<IUnknown> running;
    ASSERT_TRUE(
        WaitUntil([&] { return GetActiveObject(CLSID_ProbeRunning, nullptr, running.put()) == S_OK; }));
    std::string endpoint;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().filename().string().rfind("rot-", 0) == 0) endpoint = entry.path();
    ASSERT_FALSE(endpoint.empty());

    // The root object is id 1 of a fresh connection.
    const pf::rpc::Writer noArguments;
    pf::rpc::Writer twoLongs;
    twoLongs.Long(1);
    twoLongs.Long(2);
    const struct {
        const char* what;
        std::vector<char> frame;
        std::optional<HRESULT> answer;
    } calls[] = {
        {"an object never exported", CallFrame(99, IID_IProbe, 3, twoLongs.Bytes()), CO_E_OBJNOTCONNECTED},
        {"arguments cut short", CallFrame(1, IID_IProbe, 3, {'\1', '\0'}), RPC_E_INVALID_DATA},
        {"arguments left over", CallFrame(1, IID_IProbe, 7, twoLongs.Bytes()), RPC_E_INVALID_DATA},
        {"a method the interface lacks", CallFrame(1, IID_IProbe, 42, noArguments.Bytes()),
         RPC_E_INVALIDMETHOD},
        {"IUnknown's own methods", CallFrame(1, IID_IProbe, 2, noArguments.Bytes()), RPC_E_INVALIDMETHOD},
        {"an interface the object does not answer", CallFrame(1, IID_IClassFactory, 4, twoLongs.Bytes()),
         E_NOINTERFACE},
        {"an interface without marshaler",
         CallFrame(1, pf::MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}"), 3, noArguments.Bytes()),
         E_NOINTERFACE},
        {"a call header cut short", pf::comwire::Frame(pf::comwire::Kind::Call, 1, {'\1'}),
         RPC_E_INVALID_DATA},
    };
    for (const auto& call : calls) {
        RawClient client(endpoint);
        ASSERT_TRUE(client.Connected());
        client.Send(pf::comwire::Frame(pf::comwire::Kind::Root, 1, {}));
        ASSERT_EQ(client.Answer(), S_OK);
        client.Send(call.frame);
        EXPECT_EQ(client.Answer(), call.answer) << call.what;
    }

    std::vector<char> oversized = pf::comwire::Frame(pf::comwire::Kind::Call, 1, {});
    oversized[12] = oversized[13] = oversized[14] = oversized[15] = '\x7F';
    std::vector<char> badMagic = pf::comwire::Frame(pf::comwire::Kind::Root, 1, {});
    badMagic[0] = 'X';
    const struct {
        const char* what;
        std::vector<char> bytes;
    } cutOff[] = {
        {"a length beyond the largest message", oversized},
        {"a frame of another protocol", badMagic},
        {"a reply, which only servers send", pf::comwire::Frame(pf::comwire::Kind::Reply, 1, {})},
    };
    for (const auto& rubbish : cutOff) {
        RawClient client(endpoint);
        ASSERT_TRUE(client.Connected());
        client.Send(rubbish.bytes);
        EXPECT_EQ(client.Answer(), std::nullopt) << rubbish.what << ": the connection is closed";
    }

    Ptr<IProbe> probe;
    ASSERT_EQ(running->QueryInterface(IID_IProbe, probe.out()), S_OK);
    LONG sum = 0;
    EXPECT_EQ(probe->Add(2, 2, &sum), S_OK);
    EXPECT_EQ(sum, 4);
}

// A client of the same user that asks for large answers and never reads them stalls only itself: its
// answer waits for it at the server, and another client's call is answered meanwhile. Before, the
// server's interface thread waited on the flooding client for the whole call timeout (10 s), longer
// than the other client waits here.
TEST_F(ComRemote, AClientThatNeverReadsItsAnswersCostsOnlyItself) {
    ASSERT_GT(StartRunningServer(), 0);
    Ptr<IUnknown> running;
    ASSERT_TRUE(
        WaitUntil([&] { return GetActiveObject(CLSID_ProbeRunning, nullptr, running.put()) == S_OK; }));
    Ptr<IProbe> probe;
    ASSERT_EQ(running->QueryInterface(IID_IProbe, probe.out()), S_OK);
    std::string endpoint;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().filename().string().rfind("rot-", 0) == 0) endpoint = entry.path();
    ASSERT_FALSE(endpoint.empty());

    RawClient flooder(endpoint);
    ASSERT_TRUE(flooder.Connected());
    flooder.Send(pf::comwire::Frame(pf::comwire::Kind::Root, 1, {}));
    ASSERT_EQ(flooder.Answer(), S_OK);
    // Echoes of 64 KiB until the server stops reading: its answers fill the socket.
    const std::string large(pf::rpc::kMaxText, 'x');
    BSTR text = SysAllocStringLen(large.data(), static_cast<UINT>(large.size()));
    pf::rpc::Writer echo;
    echo.Bstr(text);
    SysFreeString(text);
    const std::vector<char> request = CallFrame(1, IID_IProbe, 4, echo.Bytes());
    int sent = 0;
    while (sent < 64 && flooder.SendWithin(request, std::chrono::milliseconds(500)))
        ++sent;
    ASSERT_LT(sent, 64) << "the server went on reading requests whose answers nobody took";

    pf::rpc::SetCallTimeout(quortest::kWaitMs);
    LONG sum = 0;
    EXPECT_EQ(probe->Add(2, 3, &sum), S_OK) << "another client's call waited on the flooding one";
    EXPECT_EQ(sum, 5);
    // The flooder's answers were kept for it, not dropped.
    EXPECT_EQ(flooder.Answer(), S_OK);
}

// Connections that never send anything, or leave a request unfinished, are closed after the call
// timeout (the server's own, short here), so that they cannot keep the server's connections from
// other clients; a client that holds an object keeps its connection between calls as long as it
// likes. Before, 64 silent connections locked every other client out for as long as they were held.
TEST_F(ComRemote, ConnectionsThatAskNothingAreClosedAfterTheCallTimeout) {
    ASSERT_GT(StartRunningServer(1000), 0);
    const std::string endpoint = RunningEndpoint();
    ASSERT_FALSE(endpoint.empty());
    const std::vector<char> root = pf::comwire::Frame(pf::comwire::Kind::Root, 1, {});
    // The holder's first request has to reach the server within the short timeout after it connects;
    // a loaded machine may hold this test back longer between the two, and the server then rightly
    // closes the connection unanswered as a silent one: the holder connects again.
    RawClient holder;
    std::optional<HRESULT> held;
    for (int attempt = 0; attempt < 10 && !held; ++attempt) {
        ASSERT_TRUE(holder.ConnectTo(endpoint));
        holder.Send(root);
        held = holder.Answer();
    }
    ASSERT_EQ(held, S_OK);

    RawClient silent(endpoint);
    ASSERT_TRUE(silent.Connected());
    RawClient unfinished(endpoint);
    ASSERT_TRUE(unfinished.Connected());
    unfinished.Send(std::vector<char>(root.begin(), root.begin() + 8));
    EXPECT_TRUE(silent.ClosedByServer()) << "a connection that sent nothing";
    EXPECT_TRUE(unfinished.ClosedByServer()) << "a connection that left its request unfinished";

    // The holder has waited longer than both, and is answered.
    pf::rpc::Writer twoLongs;
    twoLongs.Long(2);
    twoLongs.Long(3);
    holder.Send(CallFrame(1, IID_IProbe, 3, twoLongs.Bytes()));
    EXPECT_EQ(holder.Answer(), S_OK);
}

// One process holding as many idle connections as it can (as many as the server serves at once) takes
// only its share of them: a client in another process is still served. The server's call timeout
// outlasts the test, so that none of the idle connections is closed for being idle meanwhile.
TEST_F(ComRemote, OneProcessCannotTakeEveryConnection) {
    ASSERT_GT(StartRunningServer(120000), 0);
    const std::string endpoint = RunningEndpoint();
    ASSERT_FALSE(endpoint.empty());
    constexpr int kServedAtOnce = 64;
    std::vector<RawClient> idle(kServedAtOnce);
    for (RawClient& client : idle)
        ASSERT_TRUE(client.ConnectTo(endpoint));

    const pid_t client = fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        IUnknown* running = nullptr;
        IProbe* probe = nullptr;
        LONG sum = 0;
        const bool served = GetActiveObject(CLSID_ProbeRunning, nullptr, &running) == S_OK &&
                            running->QueryInterface(IID_IProbe, reinterpret_cast<void**>(&probe)) == S_OK &&
                            probe->Add(2, 3, &sum) == S_OK && sum == 5;
        _exit(served ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(client, &status, 0), client);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process was not served";
}

TEST(ComWire, ReaderRefusesWhatIsNotThere) {
    pf::rpc::Writer writer;
    writer.Long(-5);
    writer.Text("abc");
    writer.Double(2.5);
    writer.Guid(CLSID_Probe);
    const std::vector<char>& bytes = writer.Bytes();

    pf::rpc::Reader whole(bytes.data(), bytes.size());
    LONG value = 0;
    std::string text;
    double number = 0;
    GUID guid{};
    ASSERT_TRUE(whole.Long(value) && whole.Text(text) && whole.Double(number) && whole.Guid(guid));
    EXPECT_TRUE(whole.End());
    EXPECT_EQ(value, -5);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(guid, CLSID_Probe);

    pf::rpc::Reader shortText(bytes.data(), 4 + 4 + 2);
    EXPECT_TRUE(shortText.Long(value));
    EXPECT_FALSE(shortText.Text(text)) << "a text longer than what remains";
    EXPECT_FALSE(shortText.Long(value)) << "a failed reader stays failed";

    pf::rpc::Reader tooLong(bytes.data(), bytes.size());
    EXPECT_TRUE(tooLong.Long(value));
    EXPECT_FALSE(tooLong.Text(text, 2)) << "a text over the limit the caller sets";

    pf::rpc::Writer counted;
    counted.ULong(1000);
    counted.Long(1);
    pf::rpc::Reader count(counted.Bytes().data(), counted.Bytes().size());
    ULONG n = 0;
    EXPECT_FALSE(count.Count(n, 5000, 4)) << "more items than the bytes left can hold";

    pf::rpc::Writer object;
    object.U8(1);
    object.U64(1);
    pf::rpc::Reader noImporter(object.Bytes().data(), object.Bytes().size());
    void* pointer = nullptr;
    EXPECT_FALSE(noImporter.Interface(IID_IUnknown, &pointer)) << "an interface needs a connection";

    pf::rpc::Writer tooMuch;
    tooMuch.Text(std::string(pf::rpc::kMaxText + 1, 'x'));
    EXPECT_TRUE(tooMuch.Failed());
    pf::rpc::Writer orphan;
    orphan.Interface(reinterpret_cast<IUnknown*>(&orphan), IID_IUnknown);
    EXPECT_TRUE(orphan.Failed()) << "an interface is written only where it can be exported";
}

TEST(ComWire, HeadersAreCheckedBeforeUse) {
    const std::vector<char> good = pf::comwire::Frame(pf::comwire::Kind::Call, 9, {'a', 'b'});
    const auto header = pf::comwire::DecodeHeader(good.data());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, pf::comwire::Kind::Call);
    EXPECT_EQ(header->callId, 9u);
    EXPECT_EQ(header->length, 2u);

    const struct {
        size_t at;
        char value;
        const char* what;
    } spoiled[] = {
        {0, 'X', "magic"},
        {4, '\2', "version"},
        {5, '\0', "kind below the range"},
        {5, '\5', "kind above the range"},
        {6, '\1', "reserved field"},
        {15, '\1', "length over the limit"},
    };
    for (const auto& s : spoiled) {
        std::vector<char> bytes = good;
        bytes[s.at] = s.value;
        EXPECT_FALSE(pf::comwire::DecodeHeader(bytes.data())) << s.what;
    }
}

TEST(ComWire, RunningSocketNamesParseStrictly) {
    CLSID clsid{};
    pid_t pid = 0;
    const std::string good = pf::comwire::RunningSocketName(CLSID_Probe, 1234, 7);
    ASSERT_TRUE(pf::comwire::ParseRunningSocketName(good, clsid, pid));
    EXPECT_EQ(clsid, CLSID_Probe);
    EXPECT_EQ(pid, 1234);
    const std::string guid = pf::GuidToString(CLSID_Probe);
    for (const std::string& bad :
         {pf::comwire::ClassSocketName(CLSID_Probe), "rot-" + guid + "-0-1.sock",
          "rot-" + guid + "--1-1.sock", "rot-" + guid + "-12a-1.sock", "rot-" + guid + "-12-1.sock.old",
          "rot-" + guid + "-12.sock", std::string("rot-{not-a-guid}-12-1.sock")})
        EXPECT_FALSE(pf::comwire::ParseRunningSocketName(bad, clsid, pid)) << bad;
}

} // namespace
