// Creation by ProgID, running objects, and the interface holders, against a small module registered
// by the real registration program in a private registry.
#include "fixtures/ProxyFixture.h"
#include "testsupport/FakeComponent.h"

#include "framework/com/KxCOMObject.h"
#include "framework/com/KxInterface.h"
#include "platform/categories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string BinFile(const std::string& name) {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::string(folder) + "/" + name : name;
}

// One private registry per process, with the fixture module registered in it by the registration
// program; removed when the process ends.
class PrivateRegistry {
public:
    PrivateRegistry() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-proxy-XXXXXX").string();
        // mkdtemp writes the real name over the six X in place, hence the writable buffer. If it
        // fails, m_command stays empty and Registered() false, so the tests stop in SetUp.
        if (!mkdtemp(pattern.data())) return;
        m_folder = pattern;
        // Set before the command runs, since the registration program inherits the environment of
        // this process.
        setenv("QUOR_REGISTRY_DIR", m_folder.c_str(), 1);
        m_command = BinFile("quor-regsvr") + " -s " + BinFile(kProxyFixtureLibrary);
        m_registered = std::system(m_command.c_str()) == 0;
    }
    ~PrivateRegistry() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Registered() const { return m_registered; }
    const std::string& Command() const { return m_command; }

private:
    std::filesystem::path m_folder;
    std::string m_command;
    bool m_registered = false;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built by the first test that gets here and shared by the later ones; a failed
        // registration stops each of them before its body.
        static const PrivateRegistry registry;
        ASSERT_TRUE(registry.Registered()) << registry.Command();
    }
};

using ProxyCreation = RegistryTest;
using KxCoObjectCreation = RegistryTest;

// The fixture module answers a tool tip request with its number of live objects, so counts are
// compared as text.
std::string LiveObjects(KxCOMObject& proxy) {
    std::string count;
    proxy.GetToolTipText(KxUIntArray(), count);
    return count;
}

TEST_F(ProxyCreation, CreatesByProgIdAndKeepsOnlyItsOwnReferences) {
    KxCOMObject first;
    ASSERT_TRUE(first.Create(kProxyFixtureProgId));
    EXPECT_EQ(first.GetName(), kProxyFixtureProgId);
    EXPECT_EQ(LiveObjects(first), "1");
    {
        KxCOMObject second;
        ASSERT_TRUE(second.Create(kProxyFixtureProgId));
        KxCOMObject copy = second;
        // copy shares second's object: two creations give 2, not 3.
        EXPECT_EQ(LiveObjects(first), "2");
    }
    EXPECT_EQ(LiveObjects(first), "1");
    first.Release();

    KxCOMObject again;
    ASSERT_TRUE(again.Create(kProxyFixtureProgId));
    // Would be 2 if first.Release() had left its object alive.
    EXPECT_EQ(LiveObjects(again), "1");
}

TEST_F(ProxyCreation, AFailedCreationLeavesTheProxyAsItWas) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    KxCOMObject proxy(pump.Identity());
    // The cast gives the list one element type, which a plain nullptr would prevent; the message
    // replaces null because streaming a null char pointer is undefined.
    for (const char* progId : {"", "KxNoSuchModule", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(proxy.Create(progId)) << (progId ? progId : "null");
    EXPECT_EQ(proxy.GetName(), "Pump");
    EXPECT_EQ(pump.References(), 1u + 17);
}

// A running object of the fixture's class, registered for the duration of a test.
class RunningObjectTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so the base SetUp returns here
        // and its failure has to be asked for.
        if (HasFatalFailure()) return;
        ASSERT_EQ(RegisterActiveObject(pump.Identity(), CLSID_ProxyFixture, ACTIVEOBJECT_STRONG, &m_cookie),
                  S_OK);
    }
    void TearDown() override {
        // The strong registration holds pump; only after it is revoked can the count be back at 1.
        RevokeActiveObject(m_cookie, nullptr);
        EXPECT_EQ(pump.References(), 1u);
    }

    FakeComponent pump{"Pump", FakeComponent::kModule};

private:
    DWORD m_cookie = 0;
};

TEST_F(RunningObjectTest, ARunningObjectIsFoundAndReleasedAtOnce) {
    const ULONG registered = pump.References();
    EXPECT_TRUE(IsObjectActive(kProxyFixtureProgId));
    EXPECT_EQ(pump.References(), registered);
    EXPECT_FALSE(IsObjectActive("KxNoSuchModule"));
    EXPECT_FALSE(IsObjectActive(nullptr));
}

TEST_F(RunningObjectTest, TheActiveObjectIsBoundAndAskedThroughAnInterfaceHolder) {
    const ULONG registered = pump.References();
    {
        // With 1 the holder binds to the registered object, so Get() is pump itself and not a new
        // object.
        KxCoObject running(kProxyFixtureProgId, 1);
        ASSERT_EQ(running.Get(), pump.Identity());
        KxInterface<IComponent, IID_IComponent> component(running);
        component->SetLanguage('1');
        EXPECT_EQ(pump.TakeLog(), "IComponent::SetLanguage 49");
        // One reference belongs to running and one to component; both go at the end of the block.
        EXPECT_EQ(pump.References(), registered + 2);
    }
    EXPECT_EQ(pump.References(), registered);
}

// Returns the code of the exception raised when object does not offer IWire, or -1, which is none
// of KxException's codes, when nothing is thrown. The code is read before Delete because that ends
// the exception.
int InterfaceMissingCode(const KxCoObjectBase& object) {
    try {
        KxInterface<IWire, IID_IWire> wire(object);
    } catch (KxException* e) {
        const int code = e->GetCode();
        e->Delete();
        return code;
    }
    return -1;
}

TEST_F(RunningObjectTest, AMissingInterfaceOrObjectRaisesCode18) {
    const ULONG registered = pump.References();
    {
        KxCoObject running(kProxyFixtureProgId, 1);
        EXPECT_EQ(InterfaceMissingCode(running), KxException::interfaceMissing);
    }
    EXPECT_EQ(pump.References(), registered);
    // An unknown ProgID does not throw here; the holder stays null and the failure appears when an
    // interface is asked for, with the same code.
    KxCoObject none("KxNoSuchModule", 1);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(InterfaceMissingCode(none), KxException::interfaceMissing);
}

TEST_F(KxCoObjectCreation, CreatesANewObjectByProgIdOrClass) {
    KxCoObject created(kProxyFixtureProgId, 0);
    KxInterface<IComponent, IID_IComponent> component(created);
    BSTR name = nullptr;
    component->GetComponentName(&name);
    EXPECT_STREQ(name, kProxyFixtureProgId);
    SysFreeString(name);

    KxCoObject categories(CLSID_StdComponentCategoriesMgr, CLSCTX_SERVER);
    EXPECT_NO_THROW((KxInterface<ICatRegister, IID_ICatRegister>(categories)));

    // Nothing is registered as running in this fixture, and 1 does not fall back to creating an
    // object.
    KxCoObject notRunning(kProxyFixtureProgId, 1);
    EXPECT_EQ(notRunning.Get(), nullptr);
}

} // namespace
