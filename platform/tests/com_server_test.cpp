// The test server library end to end: registered by the real quor-regsvr, found through the
// registry and its category, created by ProgID, unloaded after its last release, unregistered.
#include "platform/bstr.h"
#include "platform/categories.h"
#include "platform/registry.h"
#include "platform/taskmem.h"
#include "platform/tests/com_testenv.h"
#include "platform/tests/fixtures/com_fixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

// Handed to posix_spawn so that the child inherits QUOR_REGISTRY_DIR and works on the test's
// private registry.
extern char** environ;

namespace {
using comtest::Ptr;

// The exit code stays -1 when the program could not be started or was ended by a signal, so it
// matches no expected code.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing output file shows up as a
// failed text comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Both strings are taken by value because they are lowered in place. The lambda takes unsigned
// char since tolower is undefined for negative char values.
bool ContainsIgnoringCase(std::string text, std::string part) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

// Gives each test a private registry, the path of the built library and helpers that run the
// registration program or ask about the library's state in this process. Tests call Register
// themselves, as some need to begin with nothing registered.
class ComServer : public ::testing::Test {
protected:
    // The canonical path is absolute and free of links, so it can be compared with the path stored
    // in the registry. A library that has not been built makes this throw before the test body
    // runs.
    void SetUp() override { modulePath = std::filesystem::canonical(comtest::BinFile(kComFixtureLibrary)); }
    // Every test releases what it created, so the next one starts with the library unloaded.
    void TearDown() override { CoFreeUnusedLibraries(); }

    // Runs the real registration program with arguments, its output kept in the test's folder.
    RunResult RunRegsvr(std::vector<std::string> arguments) {
        const std::string program = comtest::BinFile("quor-regsvr");
        const std::string outPath = (registry.folder() / "regsvr.out").string();
        const std::string errPath = (registry.folder() / "regsvr.err").string();
        // The entries point into program and arguments rather than copying them, so both must
        // outlive the spawn; argv needs its closing null pointer as well.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are redirected in the child, leaving the test's own output alone.
        // Truncating keeps the text of an earlier run in the same test out of this result.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        RunResult result;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            // The output files are read further down, so the child must have ended by then.
            waitpid(pid, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    // A failed assertion here leaves just this helper, so the calling test carries on and fails at
    // its later checks.
    void Register() {
        const RunResult run = RunRegsvr({"-s", modulePath});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // Whether the library is mapped in this process; asking does not keep it loaded.
    bool IsLoaded() const {
        // RTLD_NOLOAD gives a handle only if the library is already mapped, but that handle counts
        // as a reference and must be closed again.
        void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }

    // The library's own DllCanUnloadNow, asked directly.
    HRESULT CanUnloadNow() const {
        void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
        // E_UNEXPECTED stands for a library that is not loaded or lacks the function, which keeps
        // both apart from the S_OK and S_FALSE the tests expect.
        if (!handle) return E_UNEXPECTED;
        auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
        const HRESULT hr = canUnloadNow ? canUnloadNow() : E_UNEXPECTED;
        // Closed after the call, since the handle keeps the function's code mapped while it runs.
        dlclose(handle);
        return hr;
    }

    // Asks the category manager instead of reading keys, so it also covers the lookup a client
    // would use. The result is a set, which would hide a class listed twice; the test of double
    // registration counts registry keys for that reason.
    std::set<GUID> ClassesOfFixtureCategory() {
        Ptr<ICatInformation> information;
        EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_SERVER,
                                   IID_ICatInformation, information.out()),
                  S_OK);
        if (!information.get()) return {};
        Ptr<IEnumGUID> classes;
        EXPECT_EQ(
            information->EnumClassesOfCategories(1, &CATID_ComFixtureCategory, 0, nullptr, classes.put()),
            S_OK);
        std::set<GUID> found;
        GUID clsid{};
        // One class is asked for at a time, so any result but S_OK means that none was delivered
        // and ends the loop.
        while (classes.get() && classes->Next(1, &clsid, nullptr) == S_OK)
            found.insert(clsid);
        return found;
    }

    // Every key path of the machine hive, for proving what registration leaves behind.
    static void CollectKeys(const std::string& path, std::vector<std::string>& keys) {
        // Walks depth first and puts a parent before its children: from the empty root path,
        // Software is followed by Software\Classes and what lies below it. The empty case avoids a
        // leading backslash.
        for (const std::string& name : pf::RegSubKeys(HKEY_LOCAL_MACHINE, path)) {
            const std::string child = path.empty() ? name : path + "\\" + name;
            keys.push_back(child);
            CollectKeys(child, keys);
        }
    }

    // Declared first, so the registry environment is set before the other members are built, and
    // the folder is removed after they are gone.
    comtest::PrivateRegistry registry;
    std::string modulePath;
    const std::string classKey = "CLSID\\" + pf::GuidToString(CLSID_ComFixture);
};

TEST_F(ComServer, RegistrationWritesClassKeysCatalogueKeyAndCategoryMark) {
    // Run without -s, because the success message is checked too.
    const RunResult run = RunRegsvr({modulePath});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("DllRegisterServer"), std::string::npos) << run.out;

    const struct {
        std::string path;
        std::string value;
    } expected[] = {
        {classKey, kComFixtureProgId},
        {classKey + "\\InprocServer32", modulePath},
        {classKey + "\\ProgID", kComFixtureProgId},
        {kComFixtureProgId, kComFixtureProgId},
        {std::string(kComFixtureProgId) + "\\CLSID", pf::GuidToString(CLSID_ComFixture)},
    };
    // The empty value name reads a key's default value, which is where all five of these entries
    // are kept.
    for (const auto& key : expected) {
        std::string value;
        EXPECT_TRUE(pf::RegReadString(HKEY_CLASSES_ROOT, key.path, "", value)) << key.path;
        EXPECT_EQ(value, key.value) << key.path;
    }
    EXPECT_EQ(modulePath.front(), '/');
    EXPECT_TRUE(pf::RegKeyExists(HKEY_LOCAL_MACHINE, kComFixtureCatalogueKey));
    EXPECT_EQ(ClassesOfFixtureCategory(), std::set<GUID>{CLSID_ComFixture});
    EXPECT_FALSE(IsLoaded()) << "registration ran in its own process";
}

TEST_F(ComServer, RegisteringTwiceLeavesOneMarkAndOneCatalogueKey) {
    Register();
    const RunResult again = RunRegsvr({"-s", modulePath});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "") << "-s keeps successes quiet";
    // Counting subkeys shows a duplicate that reading one known key would miss.
    EXPECT_EQ(pf::RegSubKeys(HKEY_CLASSES_ROOT, classKey + "\\Implemented Categories").size(), 1u);
    EXPECT_EQ(pf::RegSubKeys(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components").size(), 1u);
}

TEST_F(ComServer, CreatedByProgIdAnswersItsInterfacesOnly) {
    Register();
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kComFixtureProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_ComFixture);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
    EXPECT_STREQ(progId, kComFixtureProgId);
    // The ProgID string was allocated for the caller, who frees it with the task allocator.
    CoTaskMemFree(progId);

    Ptr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IUnknown, object.out()), S_OK);
    Ptr<IComFixture> fixture;
    ASSERT_EQ(object->QueryInterface(IID_IComFixture, fixture.out()), S_OK);
    Ptr<IUnknown> identity;
    ASSERT_EQ(fixture->QueryInterface(IID_IUnknown, identity.out()), S_OK);
    EXPECT_EQ(identity.get(), object.get()) << "one identity whichever interface is asked";

    Ptr<IClassFactory> notThere;
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, notThere.out()), E_NOINTERFACE);
    EXPECT_EQ(notThere.get(), nullptr);

    // Taken just before the call, so the later comparison covers this one string and nothing
    // allocated earlier.
    const long before = pf::TaskMemOutstanding();
    BSTR name = nullptr;
    ASSERT_EQ(fixture->GetName(&name), S_OK);
    EXPECT_STREQ(name, kComFixtureProgId);
    EXPECT_EQ(SysStringLen(name), std::strlen(kComFixtureProgId));
    SysFreeString(name);
    EXPECT_EQ(pf::TaskMemOutstanding(), before) << "a string the library allocated is freed here";
}

TEST_F(ComServer, LibraryIsLoadedOnceAndUnloadedOnlyAfterItsLastRelease) {
    Register();
    ASSERT_FALSE(IsLoaded());
    Ptr<IComFixture> first, second;
    ASSERT_EQ(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_INPROC_SERVER, IID_IComFixture, first.out()),
              S_OK);
    ASSERT_EQ(
        CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_INPROC_SERVER, IID_IComFixture, second.out()),
        S_OK);
    LONG live = 0;
    ASSERT_EQ(second->GetLiveObjects(&live), S_OK);
    EXPECT_EQ(live, 2) << "both objects come from one loaded copy";

    Ptr<IClassFactory> factory;
    ASSERT_EQ(
        CoGetClassObject(CLSID_ComFixture, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.out()),
        S_OK);
    // Each row releases one more holder on top of the rows before it. With two objects and a
    // factory held, the first three rows must answer S_FALSE, and S_OK comes once the factory has
    // gone too.
    const struct {
        const char* step;
        std::function<void()> release;
        HRESULT canUnload;
    } steps[] = {
        {"two objects and a factory held", [] {}, S_FALSE},
        {"one object released", [&] { first.Reset(); }, S_FALSE},
        {"both objects released, factory held", [&] { second.Reset(); }, S_FALSE},
        {"everything released", [&] { factory.Reset(); }, S_OK},
    };
    for (const auto& step : steps) {
        step.release();
        // Asked before the unused libraries are freed: afterwards the library may be unmapped, and
        // the helper would answer E_UNEXPECTED.
        ASSERT_EQ(CanUnloadNow(), step.canUnload) << step.step;
        CoFreeUnusedLibraries();
        EXPECT_EQ(IsLoaded(), step.canUnload != S_OK) << step.step;
    }

    // Loaded afresh on the next creation.
    ASSERT_EQ(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_INPROC_SERVER, IID_IComFixture, first.out()),
              S_OK);
    ASSERT_EQ(first->GetLiveObjects(&live), S_OK);
    // The count is back to one object, so nothing from the earlier load was carried over.
    EXPECT_EQ(live, 1);
    first.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded());
}

TEST_F(ComServer, ConcurrentCreationSharesOneLoadedLibrary) {
    Register();
    constexpr int kThreads = 8;
    constexpr int kRounds = 50;
    std::atomic<int> failures{0};
    // One slot per thread, sized up front, so the threads write to separate elements and need no
    // lock.
    std::vector<IComFixture*> kept(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                IComFixture* object = nullptr;
                if (FAILED(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_SERVER, IID_IComFixture,
                                            reinterpret_cast<void**>(&object)))) {
                    ++failures;
                    continue;
                }
                // The previous object goes after its successor exists, so a thread that has
                // created one keeps the library in use. With 8 threads and 50 rounds, 400 objects
                // are made, 392 are released here and 8 stay in kept.
                if (kept[t]) kept[t]->Release();
                kept[t] = object;
            }
        });
    }
    // All threads must have finished before kept is read and the live objects are counted.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    LONG live = 0;
    ASSERT_NE(kept[0], nullptr);
    ASSERT_EQ(kept[0]->GetLiveObjects(&live), S_OK);
    EXPECT_EQ(live, kThreads);
    for (IComFixture* object : kept)
        if (object) object->Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded()) << "every thread's load was given back";
}

TEST_F(ComServer, AggregationAndOutOfProcessRequestsLoadNothing) {
    Register();
    // Outer merely has to be a valid object to aggregate with; the category manager serves because
    // creating it does not load the test library.
    Ptr<IUnknown> outer, object;
    ASSERT_EQ(
        CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_SERVER, IID_IUnknown, outer.out()),
        S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_ComFixture, outer.get(), CLSCTX_SERVER, IID_IUnknown, object.out()),
              CLASS_E_NOAGGREGATION);
    // The class is registered as an in-process server, so asking for a local server alone finds no
    // registration.
    EXPECT_EQ(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.out()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_FALSE(IsLoaded());

    // Getting the factory does load the library, so this time the factory itself has to refuse the
    // outer object.
    Ptr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_ComFixture, CLSCTX_ALL, nullptr, IID_IClassFactory, factory.out()),
              S_OK);
    EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, object.out()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object.get(), nullptr);
}

TEST_F(ComServer, ARelativeLibraryNameIsNeverLoaded) {
    Register();
    const char* relative[] = {kComFixtureLibrary, "./com_fixture.so", "../bin/com_fixture.so"};
    const std::filesystem::path previous = std::filesystem::current_path();
    // Moves into the library's own folder, where a relative name can lead to the real file. A
    // refusal then comes from the form of the name and not from a missing file.
    std::filesystem::current_path(std::filesystem::path(modulePath).parent_path());
    for (const char* library : relative) {
        // Replaces the absolute path that registration stored, leaving the rest of the class's
        // keys in place.
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "", library));
        Ptr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_SERVER, IID_IUnknown, object.out()),
                  CO_E_DLLNOTFOUND)
            << library;
        EXPECT_FALSE(IsLoaded()) << library;
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(previous);
}

TEST_F(ComServer, UnregistrationRemovesEveryKeyItWrote) {
    Register();
    const RunResult run = RunRegsvr({"-u", "-s", modulePath});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> keys;
    // An empty path starts at the root of the machine hive, so leftovers are found wherever they
    // sit, in either letter case.
    CollectKeys("", keys);
    const std::string clsidText = pf::GuidToString(CLSID_ComFixture);
    for (const std::string& key : keys) {
        EXPECT_FALSE(ContainsIgnoringCase(key, clsidText)) << key;
        EXPECT_FALSE(ContainsIgnoringCase(key, kComFixtureProgId)) << key;
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(kComFixtureProgId, &clsid), CO_E_CLASSSTRING);
    Ptr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_ComFixture, nullptr, CLSCTX_SERVER, IID_IUnknown, object.out()),
              REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(ClassesOfFixtureCategory().empty());

    // With the keys already gone, a second unregistration is an error: exit code 1, with the entry
    // point and E_FAIL (0x80004005) named in the message.
    const RunResult again = RunRegsvr({"-u", "-s", modulePath});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("DllUnregisterServer"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("0x80004005"), std::string::npos) << again.err;
}

TEST_F(ComServer, RegistrationProgramReportsWhatItCannotDo) {
    const std::string platform = std::filesystem::canonical(comtest::BinFile("libquorplatform.so")).string();
    const std::string notALibrary = (registry.folder() / "notalibrary.so").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program tries to load the file.
    std::ofstream(notALibrary) << "text";
    // Exit code 2 stands for wrong usage and 1 for a module that failed. The platform library does
    // load but has no registration entry points, unlike the text file, which cannot be loaded. In
    // the last row one good module does not turn the result into success.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{}, 2, "usage: quor-regsvr"},
        {{"-x", modulePath}, 2, "usage: quor-regsvr"},
        {{"/nonexistent/module.so"}, 1, "cannot find /nonexistent/module.so"},
        {{notALibrary}, 1, "cannot load"},
        {{platform}, 1, "has no entry point DllRegisterServer"},
        {{"-u", platform}, 1, "has no entry point DllUnregisterServer"},
        {{"-s", modulePath, "/nonexistent/module.so"}, 1, "cannot find"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunRegsvr(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, classKey))
        << "the good module of a mixed list is registered";
}

// A machine hive holding another module's registration, then one line no hive may hold.
const std::string kDamagedHive = "QuorRegistry 1\n"
                                 "[Software\\Classes\\Other.Module]\n"
                                 "@=\"Other.Module\"\n"
                                 "\"Broken\"=hex:0\n";

// The registration of one module must never cost another module its keys: a hive that does not read
// or may not be written is left as it is, and the program says so and fails.
TEST_F(ComServer, RegistrationProgramLeavesADamagedOrReadOnlyHiveAsItIs) {
    // The private registry folder holds the machine hive under this name, so writing the file here
    // sets what the program will read.
    const std::filesystem::path hive = registry.folder() / "machine.reg";
    struct Case {
        const char* what;
        std::string text;
        std::filesystem::perms mode;
        std::vector<std::string> arguments;
        std::string message;
    };
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    const auto readWrite = readOnly | std::filesystem::perms::owner_write;
    const Case cases[] = {
        {"damaged, register",
         kDamagedHive,
         readWrite,
         {"-s", modulePath},
         "nothing registered: the registry hive " + hive.string() + " is damaged (line 4: a value"},
        {"damaged, unregister",
         kDamagedHive,
         readWrite,
         {"-u", modulePath},
         "nothing unregistered: the registry hive " + hive.string() + " is damaged (line 4:"},
        {"read-only",
         "QuorRegistry 1\n[Software\\Classes\\Other.Module]\n",
         readOnly,
         {modulePath},
         "nothing registered: the registry hive " + hive.string() + " is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code absentAtFirst;
        // Makes the hive writable whatever mode an earlier case left. In the first round the file
        // may not exist yet, and the error code overload keeps that from throwing.
        std::filesystem::permissions(hive, std::filesystem::perms::owner_all, absentAtFirst);
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << c.text;
        // Set after writing, since a read-only mode would keep the test from opening the file.
        std::filesystem::permissions(hive, c.mode);

        const RunResult run = RunRegsvr(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The whole text is compared, so even a rewrite that kept the other module's keys but
        // dropped the bad line would fail.
        EXPECT_EQ(ReadFile(hive), c.text);
        // The mode is checked as well, because a hive replaced by a new file with the same text
        // could come back with other permissions.
        EXPECT_EQ(std::filesystem::status(hive).permissions(), c.mode);
    }
}
} // namespace
