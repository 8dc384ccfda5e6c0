// Class objects a process registers as a local server: how they are registered, suspended,
// resumed, found by the process itself and revoked.
#include "platform/comremote.h"
#include "platform/comwire.h"
#include "platform/runtimefolder.h"
#include "platform/tests/com_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr CLSID kServed = pf::MakeGuid("{5E0C9A31-7B2D-4C8E-9F14-0A6B3D2E1C70}");

// The reference count starts at 1 for the fixture's own hold, and Release only counts, since the
// object is a fixture member and not heap memory. That keeps refs readable after a registration
// lets go, so tests can compare it with 1 to see whether a hold was kept.
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override {
        *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    ULONG refs = 1;
};

class ComClassObjects : public testing::Test {
protected:
    // The endpoint by which other processes reach the class.
    bool Published() const {
        // Looks only for the socket file, not for someone listening on it, so an endpoint whose
        // server is gone still counts as published.
        return std::filesystem::exists(pf::comwire::Folder() + "/" + pf::comwire::ClassSocketName(kServed));
    }
    // The class object as this process finds it; null when none.
    IClassFactory* Found() const {
        IClassFactory* found = nullptr;
        CoGetClassObject(kServed, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                         reinterpret_cast<void**>(&found));
        // The reference from the lookup is given back before returning, so a lookup leaves the
        // count as it was and the result serves only for comparing addresses.
        if (found) found->Release();
        return found;
    }

    comtest::PrivateRegistry m_registry;
    Factory m_factory;
};

TEST_F(ComClassObjects, RegisteredClassIsServedUntilRevoked) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_GT(m_factory.refs, 1u) << "the registration holds the object";
    // Kept as the baseline for the refused registration below. How many references a registration
    // takes is left open; only that it takes at least one is checked.
    const ULONG registered = m_factory.refs;
    EXPECT_TRUE(Published());
    EXPECT_EQ(Found(), &m_factory) << "this process gets its own object, not a proxy";

    DWORD second = 0;
    EXPECT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &second),
              CO_E_OBJISREG)
        << "the class is served already";
    EXPECT_EQ(m_factory.refs, registered) << "a refused registration keeps nothing";

    // Revoking has to undo all three effects: the references, the socket file and the lookup
    // within the process. A count above 1 afterwards would mean a leaked reference.
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(m_factory.refs, 1u);
    EXPECT_FALSE(Published());
    EXPECT_EQ(Found(), nullptr);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG) << "a cookie is good once";

    ASSERT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK)
        << "the class can be served again";
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// A server that was killed left its socket behind: the next server of the class takes its place.
// A server that still listens there keeps it.
TEST_F(ComClassObjects, AnEndpointLeftByAKilledServerIsTakenOverAndALiveOneIsNot) {
    const std::string path = pf::comwire::Folder() + "/" + pf::comwire::ClassSocketName(kServed);
    sockaddr_un address{};
    ASSERT_TRUE(pf::detail::MakeSocketAddress(path, address));
    // The rival server is played by a bare socket in this same process, bound to the path the
    // registration would use. Nothing accepts on it, so the refusal has to come without any answer
    // from the other side.
    const int other = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(other, 1), 0);
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              CO_E_OBJISREG)
        << "a live server's place was taken";
    // Killed: its socket stays, and nobody answers there.
    close(other);
    // Closing a Unix socket does not remove its file. This check makes sure the takeover below
    // really meets a leftover path and not an empty place.
    ASSERT_TRUE(Published());
    ASSERT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_EQ(Found(), &m_factory);
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_FALSE(Published()) << "the revoked class left its socket";
}

TEST_F(ComClassObjects, SuspendedRegistrationIsServedOnlyOnceResumed) {
    DWORD cookie = 0;
    // A suspended registration still succeeds and yields a cookie, but neither other processes nor
    // this one can find the class yet.
    ASSERT_EQ(CoRegisterClassObject(kServed, &m_factory, CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie),
              S_OK);
    EXPECT_FALSE(Published());
    EXPECT_EQ(Found(), nullptr);
    // Resuming takes no cookie: it acts on the process's suspended registrations, and the cookie
    // from before stays the one to revoke with.
    ASSERT_EQ(CoResumeClassObjects(), S_OK);
    EXPECT_TRUE(Published());
    EXPECT_EQ(Found(), &m_factory);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(ComClassObjects, BadRegistrationsAreRefused) {
    DWORD cookie = 0;
    // Each row spoils one argument of an otherwise valid call, so a result other than E_INVALIDARG
    // points at that argument.
    const struct {
        IUnknown* object;
        DWORD context;
        DWORD flags;
        DWORD* cookie;
        const char* what;
    } cases[] = {
        {nullptr, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie, "no object"},
        {&m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, nullptr, "no cookie"},
        {&m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie, "not a local server"},
        {&m_factory, CLSCTX_LOCAL_SERVER, 0, &cookie, "one object per client is not served"},
        {&m_factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE | 0x10, &cookie, "unknown flags"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoRegisterClassObject(kServed, c.object, c.context, c.flags, c.cookie), E_INVALIDARG)
            << c.what;
    // Checked once after all rows: a single reference kept by any refused call would leave the
    // count at 2 or more.
    EXPECT_EQ(m_factory.refs, 1u);
    EXPECT_FALSE(Published());
}

} // namespace
