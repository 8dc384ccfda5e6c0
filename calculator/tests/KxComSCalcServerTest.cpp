// The calculator as the main program meets it: the built module registered by the real quor-regsvr
// into a private registry, created by ProgID, driven through its three interfaces, released.
#include "FakeCalcComponent.h"
#include "KxSCalcTestSupport.h"
#include "contracts/KxSCalcInterfaces.h"
#include "platform/registry.h"
#include "platform/taskmem.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Handed to posix_spawn so that the registration program inherits the QUOR_REGISTRY_DIR that SetUp
// sets.
extern char** environ;

namespace {

// Holds one COM reference and releases it at the end of the scope, so a test that leaves early on
// a failed ASSERT still gives it back.
template <class Interface> class Ptr {
public:
    ~Ptr() { Reset(); }
    Interface* operator->() const { return m_pointer; }
    Interface* get() const { return m_pointer; }
    // For calls that return an interface through a void**: the old reference is released first,
    // and the new one is taken over without AddRef, since the callee has already counted it for
    // the caller.
    void** out() {
        Reset();
        return reinterpret_cast<void**>(&m_pointer);
    }
    void Reset() {
        if (m_pointer) m_pointer->Release();
        m_pointer = nullptr;
    }

private:
    Interface* m_pointer = nullptr;
};

// Gives each test an empty registry folder of its own, shared through the environment by this
// process and the registration program it starts, so that registering touches no other registry.
class CalculatorServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-calcreg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp has replaced the X's in place, so the pattern now holds the real folder's name.
        m_registry = pattern;
        setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
        // The canonical path is what the test expects to read back from InprocServer32, and what
        // IsLoaded looks up.
        m_module = std::filesystem::canonical(calctest::BinFolder() + "/KxSCalc.so").string();
    }
    void TearDown() override {
        // Lets COM unload idle modules while the private registry still exists; the folder is
        // removed after that.
        CoFreeUnusedLibraries();
        std::error_code ignored;
        std::filesystem::remove_all(m_registry, ignored);
        unsetenv("QUOR_REGISTRY_DIR");
    }

    // The registration program's exit code.
    int Regsvr(std::vector<std::string> arguments) {
        const std::string program = calctest::BinFolder() + "/quor-regsvr";
        // argv only points into program and arguments, which both live until the child has been
        // waited for.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 stands for a program that could not be started or did not exit normally, so it can't
        // be mistaken for an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool IsLoaded() const {
        // RTLD_NOLOAD finds the module only if it is already in the process, but still adds a
        // reference, which dlclose gives back; without that the check itself would keep the module
        // loaded.
        void* handle = dlopen(m_module.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }

    std::string m_registry;
    std::string m_module;
};

TEST_F(CalculatorServer, RegistersItsClassAndNothingElse) {
    ASSERT_EQ(Regsvr({"-s", m_module}), 0);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_KxComSCalc);
    const std::string classKey = "CLSID\\" + pf::GuidToString(CLSID_KxComSCalc);
    std::string library;
    ASSERT_TRUE(pf::RegReadString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "", library));
    EXPECT_EQ(library, m_module);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, classKey + "\\Implemented Categories"));
    EXPECT_FALSE(pf::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components\\KxComSCalc"));

    // Unregistering must undo both ways in: the ProgID no longer resolves, and the class key is
    // gone.
    ASSERT_EQ(Regsvr({"-s", "-u", m_module}), 0);
    EXPECT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), CO_E_CLASSSTRING);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, classKey));
}

TEST_F(CalculatorServer, MainProgramsCallsWorkThroughTheRegisteredClass) {
    ASSERT_EQ(Regsvr({"-s", m_module}), 0);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kKxComSCalcProgId, &clsid), S_OK);
    // Declared outside the block below, so it outlives the calculator and its count can be checked
    // after the last release.
    FakeCalcComponent component(FakeCalcComponent::kCalcul | FakeCalcComponent::kEMS);
    {
        Ptr<ISCalc> calc;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISCalc, calc.out()), S_OK);
        Ptr<ISCalc2> calc2;
        Ptr<IACNetwork> network;
        Ptr<IUnknown> other;
        ASSERT_EQ(calc->QueryInterface(IID_ISCalc2, calc2.out()), S_OK);
        ASSERT_EQ(calc->QueryInterface(IID_IACNetwork, network.out()), S_OK);
        // The calculator calls ICalcul on its components but does not answer it itself.
        EXPECT_EQ(calc->QueryInterface(IID_ICalcul, other.out()), E_NOINTERFACE);

        EXPECT_EQ(calc->SetNotifyWindow(5), S_OK);
        EXPECT_EQ(calc2->SetAlwaysNotify(1), S_OK);
        EXPECT_EQ(network->SetACNetwork(1), S_OK);
        IUnknown* components[] = {component.Unknown()};
        EXPECT_EQ(calc->SetComponents(1, components), S_OK);
        // 1 is the creator's own reference, 2 are those the calculator holds once it has the list;
        // the check after the block expects just the 1 again.
        EXPECT_EQ(component.References(), 1u + 2u);
        EXPECT_EQ(calc->Pause(), S_OK);
        EXPECT_EQ(calc->Resume(), S_OK);
        // A second Resume without a Pause in between must succeed too.
        EXPECT_EQ(calc->Resume(), S_OK);
        EXPECT_EQ(calc->StopIterations(), S_OK);
        EXPECT_EQ(calc->SetComponents(-1, components), E_INVALIDARG);
        EXPECT_EQ(calc->SetComponents(1, nullptr), E_POINTER);
        // The workers call the component on their own: the fluid one and the electromechanical one.
        const auto called = [&] {
            return component.Count("UpdateStates") > 0 && component.Count("CollectChanges 16") > 0;
        };
        // Looks every 10 ms, for about kWaitMs in all, and stops as soon as both calls are logged.
        // The expectations after it repeat the two conditions separately, so a timeout shows which
        // call is missing.
        for (int i = 0; i < quortest::kWaitMs / 10 && !called(); ++i)
            usleep(10000);
        EXPECT_GT(component.Count("UpdateStates"), 0);
        EXPECT_GT(component.Count("CollectChanges 16"), 0);
    }
    // The last release stopped the workers and gave every reference back; nothing keeps the module.
    EXPECT_EQ(component.References(), 1u);
    // Releasing the last object does not unload the module by itself; this call asks COM to do so,
    // and must come before the IsLoaded check.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded());
}

} // namespace
