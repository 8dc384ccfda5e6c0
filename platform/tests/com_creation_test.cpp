/*
 * Checks how classes are looked up by ProgID and CLSID, created from in-process libraries and
 * entered in or removed from the registry, along with per-thread COM initialization and finding a
 * library's path. The creation tests write keys under HKEY_CLASSES_ROOT through the fixture's
 * PrivateRegistry, then call the lookup or creation functions and compare the exact error code.
 * Most planted entries are deliberately unusable, so the code returned shows at which stage a
 * request was turned down. The helpers that register and unregister a class are tested against the
 * same keys the lookups read.
 */
#include "platform/com.h"

#include "platform/comregister.h"
#include "platform/registry.h"
#include "platform/taskmem.h"
#include "platform/tests/com_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {
using comtest::Ptr;

constexpr CLSID kUnknownClass = pf::MakeGuid("{33333333-0000-0000-0000-000000000001}");
constexpr CLSID kBrokenClass = pf::MakeGuid("{33333333-0000-0000-0000-000000000002}");
const std::string kBrokenClassKey = "CLSID\\" + pf::GuidToString(kBrokenClass);

TEST(ComInitialize, CountsNestingPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // A nested call on the same thread reports S_FALSE even though it asks for another threading
    // mode.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    std::thread([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK) << "another thread starts its own count";
        CoUninitialize();
    }).join();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize(); // unbalanced: must not drive the count below zero
    // S_OK marks a first initialization, so the count must be exactly zero here. It went 2, 1, 0
    // and stayed at 0 through the extra call.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

class ComCreation : public ::testing::Test {
protected:
    comtest::PrivateRegistry registry;
};

TEST_F(ComCreation, UnknownNamesAndClassesAreReported) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("NoSuchThing", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID("NoSuchThing", nullptr), E_INVALIDARG);

    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(kUnknownClass, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);

    Ptr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_SERVER, IID_IUnknown, object.out()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoGetClassObject(kUnknownClass, CLSCTX_ALL, nullptr, IID_IClassFactory, object.out()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object.get(), nullptr);
    // A null result pointer is reported as E_INVALIDARG even though the class is unregistered too.
    EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_SERVER, IID_IUnknown, nullptr), E_INVALIDARG);
}

TEST_F(ComCreation, ProgIdsThatWouldAddressOtherKeysAreRefused) {
    const std::string text = pf::GuidToString(kBrokenClass);
    // These entries hold a valid CLSID exactly where a lookup that simply appended "\\CLSID" to
    // the name would read. "CLSID" as a ProgID would lead to "CLSID\\CLSID", for example, so only
    // a check of the name itself can refuse it.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "Nested\\Name\\CLSID", "", text));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\CLSID", "", text));
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "Good.Name\\CLSID", "", text));
    const char* refused[] = {"Nested\\Name",
                             "CLSID",
                             "clsid",
                             "",
                             "1Starts.With.Digit",
                             "Has Space",
                             "ThisProgIdIsLongerThanThirtyNineCharacters"};
    for (const char* progId : refused) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING) << progId;
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Good.Name", &clsid), S_OK);
    EXPECT_EQ(clsid, kBrokenClass);

    // The helpers apply the same name rule before they touch the registry. Otherwise registering
    // could write into the CLSID tree and unregistering could delete a nested key, which the last
    // check shows is still there.
    EXPECT_EQ(pf::RegisterInprocServer(kBrokenClass, "CLSID", "Broken", "/tmp/broken.so"), E_INVALIDARG);
    EXPECT_EQ(pf::UnregisterInprocServer(kBrokenClass, "Nested\\Name"), E_INVALIDARG);
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, "Nested\\Name"));
}

TEST_F(ComCreation, AMalformedRegisteredClsidIsAClassStringError) {
    // The last group has 11 digits instead of 12. The entry exists but cannot be parsed, and the
    // caller gets the same code as for an unknown name.
    ASSERT_TRUE(
        pf::RegWriteString(HKEY_CLASSES_ROOT, "Bent\\CLSID", "", "{33333333-0000-0000-0000-00000000002}"));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Bent", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ComCreation, OnlyAbsoluteLibrariesWithEntryPointsAreUsed) {
    const struct {
        const char* library;
        HRESULT result;
    } cases[] = {
        {"libquorplatform.so", CO_E_DLLNOTFOUND},
        {"", CO_E_DLLNOTFOUND},
        {"/nonexistent/folder/module.so", CO_E_DLLNOTFOUND},
    };
    // Every round overwrites the same value. The first name is that of a library this process
    // already uses, which the loader could find by itself, so its refusal shows that a bare name
    // is not passed on.
    for (const auto& c : cases) {
        ASSERT_TRUE(
            pf::RegWriteString(HKEY_CLASSES_ROOT, kBrokenClassKey + "\\InprocServer32", "", c.library));
        Ptr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(kBrokenClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out()),
                  c.result)
            << '"' << c.library << '"';
    }
    // A real library that is no in-process server: loaded by its absolute path, then refused.
    ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, kBrokenClassKey + "\\InprocServer32", "",
                                   comtest::BinFile("libquorplatform.so")));
    Ptr<IUnknown> object;
    // The code differs from the cases above: the file was found and loaded, but lacks what an
    // in-process server has to offer.
    EXPECT_EQ(CoCreateInstance(kBrokenClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out()),
              CO_E_ERRORINDLL);
}

TEST_F(ComCreation, ClassKeyHelpersRefuseRelativeModulePaths) {
    EXPECT_EQ(pf::RegisterInprocServer(kBrokenClass, "Broken", "Broken", "broken.so"), E_INVALIDARG);
    EXPECT_EQ(pf::RegisterInprocServer(kBrokenClass, "Broken", "Broken", nullptr), E_INVALIDARG);
    // A refused registration leaves no partly written class key behind.
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, kBrokenClassKey));
}

TEST_F(ComCreation, UnregisteringLeavesAProgIdThatAnotherClassTookOver) {
    // Both classes claim one ProgID and the later registration wins. Removing the first class must
    // delete its CLSID key but keep Shared.Name, which by then leads to the second; removing the
    // second deletes both. The module paths are only stored, never loaded, so they need not exist.
    ASSERT_EQ(pf::RegisterInprocServer(kUnknownClass, "Shared.Name", "Old", "/opt/old.so"), S_OK);
    ASSERT_EQ(pf::RegisterInprocServer(kBrokenClass, "Shared.Name", "New", "/opt/new.so"), S_OK);
    ASSERT_EQ(pf::UnregisterInprocServer(kUnknownClass, "Shared.Name"), S_OK);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\" + pf::GuidToString(kUnknownClass)));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID("Shared.Name", &clsid), S_OK);
    EXPECT_EQ(clsid, kBrokenClass);

    ASSERT_EQ(pf::UnregisterInprocServer(kBrokenClass, "Shared.Name"), S_OK);
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, "Shared.Name"));
    EXPECT_FALSE(pf::RegKeyExists(HKEY_CLASSES_ROOT, kBrokenClassKey));
    EXPECT_EQ(pf::UnregisterInprocServer(kBrokenClass, "Shared.Name"), S_OK) << "already gone is no error";
}

TEST(ComModulePath, FindsTheAbsolutePathOfTheLibraryHoldingAnAddress) {
    // The address of a function exported by the platform library serves as the probe; an address
    // in no library, such as null, gives an empty string.
    const std::string platform = pf::ModulePathOf(reinterpret_cast<const void*>(&CoTaskMemAlloc));
    ASSERT_FALSE(platform.empty());
    EXPECT_EQ(platform.front(), '/');
    EXPECT_EQ(std::filesystem::path(platform).filename(), "libquorplatform.so");
    EXPECT_EQ(pf::ModulePathOf(nullptr), "");
}
} // namespace
