/*
 * Exercises the standard component categories manager on top of the registry. SetUp creates one
 * manager object seen through two interfaces: registrar writes categories and class marks, and
 * information reads them back as descriptions, enumerations and yes-or-no answers. Some tests also
 * look at the registry keys directly, so the stored layout is checked along with the interfaces.
 * MarkClasses lays down one fixed set of five classes, and the filter, mark and enumerator tests
 * take their expected results from it, so a change there affects them too.
 */
#include "platform/categories.h"

#include "platform/registry.h"
#include "platform/taskmem.h"
#include "platform/tests/com_testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {
using comtest::Ptr;

constexpr CATID kEquipment = pf::MakeGuid("{F2B58D0B-54CF-11D3-B2F9-0080C8D7F9A2}");
constexpr CATID kTools = pf::MakeGuid("{11111111-0000-0000-0000-000000000001}");
constexpr CATID kNeedsBench = pf::MakeGuid("{11111111-0000-0000-0000-000000000002}");
constexpr CLSID kPump = pf::MakeGuid("{22222222-0000-0000-0000-00000000000A}");
constexpr CLSID kValve = pf::MakeGuid("{22222222-0000-0000-0000-00000000000B}");
constexpr CLSID kMeter = pf::MakeGuid("{22222222-0000-0000-0000-00000000000C}");
constexpr CLSID kGauge = pf::MakeGuid("{22222222-0000-0000-0000-00000000000D}");
constexpr CLSID kPlain = pf::MakeGuid("{22222222-0000-0000-0000-00000000000E}");
// As a count with a null array it switches a filter off: any class on the implemented side, any
// requirement on the required side.
constexpr ULONG kAny = static_cast<ULONG>(-1);

CATEGORYINFO Info(REFCATID catid, LCID lcid, const char* description) {
    CATEGORYINFO info{catid, lcid, {}};
    // info starts zeroed and the last byte is never written, so a long description is cut and
    // still terminated.
    std::strncpy(info.szDescription, description, sizeof info.szDescription - 1);
    return info;
}

// Reads from the enumerator's current position and leaves it exhausted. The set drops the order
// and would hide a GUID listed twice.
std::set<GUID> Drain(IEnumGUID* enumerator) {
    std::set<GUID> all;
    GUID item{};
    ULONG fetched = 0;
    while (enumerator->Next(1, &item, &fetched) == S_OK)
        all.insert(item);
    return all;
}

class ComCategories : public ::testing::Test {
protected:
    void SetUp() override {
        // Released at the end of SetUp; the two interface pointers hold their own references and
        // keep the object alive.
        Ptr<IUnknown> manager;
        ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_SERVER, IID_IUnknown,
                                   manager.out()),
                  S_OK);
        ASSERT_EQ(manager->QueryInterface(IID_ICatRegister, registrar.out()), S_OK);
        ASSERT_EQ(manager->QueryInterface(IID_ICatInformation, information.out()), S_OK);
    }

    // Pump implements Equipment; Valve Equipment and Tools; Meter Tools and requires NeedsBench;
    // Gauge Equipment and requires NeedsBench; Plain is a class with no marks at all.
    void MarkClasses() {
        const CATID equipment[] = {kEquipment};
        const CATID both[] = {kEquipment, kTools};
        const CATID tools[] = {kTools};
        const CATID bench[] = {kNeedsBench};
        // A failing ASSERT here leaves only MarkClasses, and the calling test goes on. The
        // categories themselves are not registered, as marks do not depend on that.
        ASSERT_EQ(registrar->RegisterClassImplCategories(kPump, 1, equipment), S_OK);
        ASSERT_EQ(registrar->RegisterClassImplCategories(kValve, 2, both), S_OK);
        ASSERT_EQ(registrar->RegisterClassImplCategories(kMeter, 1, tools), S_OK);
        ASSERT_EQ(registrar->RegisterClassReqCategories(kMeter, 1, bench), S_OK);
        ASSERT_EQ(registrar->RegisterClassImplCategories(kGauge, 1, equipment), S_OK);
        ASSERT_EQ(registrar->RegisterClassReqCategories(kGauge, 1, bench), S_OK);
        // A bare CLSID key is enough for the class to be found by a filter that accepts any class.
        ASSERT_TRUE(pf::RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\" + pf::GuidToString(kPlain), "", "Plain"));
    }

    // Declared first, so it is in place before SetUp creates the manager and outlives both
    // interface pointers.
    comtest::PrivateRegistry registry;
    Ptr<ICatRegister> registrar;
    Ptr<ICatInformation> information;
};

TEST_F(ComCategories, ManagerKeepsOneIdentityAndRefusesOtherInterfaces) {
    Ptr<IUnknown> fromRegister, fromInformation;
    ASSERT_EQ(registrar->QueryInterface(IID_IUnknown, fromRegister.out()), S_OK);
    ASSERT_EQ(information->QueryInterface(IID_IUnknown, fromInformation.out()), S_OK);
    // COM requires an object to return the same IUnknown pointer whichever interface is asked, so
    // equality proves that both belong to one object.
    EXPECT_EQ(fromRegister.get(), fromInformation.get());

    Ptr<IUnknown> none;
    EXPECT_EQ(registrar->QueryInterface(IID_IClassFactory, none.out()), E_NOINTERFACE);
    EXPECT_EQ(none.get(), nullptr);
}

TEST_F(ComCategories, CreationRefusesAggregationAndOutOfProcessContexts) {
    Ptr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, registrar.get(), CLSCTX_SERVER, IID_IUnknown,
                               object.out()),
              CLASS_E_NOAGGREGATION);
    Ptr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_StdComponentCategoriesMgr, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               factory.out()),
              S_OK);
    EXPECT_EQ(factory->CreateInstance(registrar.get(), IID_IUnknown, object.out()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object.get(), nullptr);
    // The class is served in process, so a context limited to a local server finds nothing
    // registered.
    EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               object.out()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ComCategories, DescriptionsAreStoredPerLocaleWithEnglishAsFallback) {
    const CATEGORYINFO infos[] = {Info(kEquipment, 0x409, "Equipment modules"),
                                  Info(kEquipment, 0x407, "Ger\xC3\xA4temodule"),
                                  Info(kTools, 0x409, "Tools")};
    ASSERT_EQ(registrar->RegisterCategories(3, infos), S_OK);

    // The value name is the locale in hexadecimal without a prefix, under a key named by the
    // category's GUID.
    std::string stored;
    ASSERT_TRUE(pf::RegReadString(HKEY_CLASSES_ROOT, "Component Categories\\" + pf::GuidToString(kEquipment),
                                  "409", stored));
    EXPECT_EQ(stored, "Equipment modules");

    // Locale 0x40C has no text of its own and falls back to the 0x409 one. kNeedsBench was never
    // registered, so there is nothing to fall back to and the call fails.
    const struct {
        CATID catid;
        LCID lcid;
        HRESULT result;
        const char* description;
    } cases[] = {
        {kEquipment, 0x407, S_OK, "Ger\xC3\xA4temodule"},
        {kEquipment, 0x40C, S_OK, "Equipment modules"},
        {kTools, 0x409, S_OK, "Tools"},
        {kNeedsBench, 0x409, CAT_E_CATIDNOEXIST, nullptr},
    };
    const long before = pf::TaskMemOutstanding();
    for (const auto& c : cases) {
        LPOLESTR description = nullptr;
        EXPECT_EQ(information->GetCategoryDesc(c.catid, c.lcid, &description), c.result)
            << std::hex << c.lcid;
        if (c.description) {
            EXPECT_STREQ(description, c.description);
        }
        // The returned text belongs to the caller; CoTaskMemFree ignores null, so a call that
        // returned no text needs no branch of its own.
        CoTaskMemFree(description);
    }
    EXPECT_EQ(pf::TaskMemOutstanding(), before);

    ASSERT_EQ(registrar->UnRegisterCategories(1, &kTools), S_OK);
    LPOLESTR description = nullptr;
    EXPECT_EQ(information->GetCategoryDesc(kTools, 0x409, &description), CAT_E_CATIDNOEXIST);
}

TEST_F(ComCategories, FullWidthDescriptionWithoutTerminatorIsCutAtItsField) {
    CATEGORYINFO info{kTools, 0x409, {}};
    // Every byte of the field is x, leaving no room for a nul; the manager has to stop at the
    // field's size and terminate its own copy.
    std::memset(info.szDescription, 'x', sizeof info.szDescription);
    ASSERT_EQ(registrar->RegisterCategories(1, &info), S_OK);
    LPOLESTR description = nullptr;
    ASSERT_EQ(information->GetCategoryDesc(kTools, 0x409, &description), S_OK);
    EXPECT_EQ(std::string(description), std::string(sizeof info.szDescription, 'x'));
    CoTaskMemFree(description);
}

TEST_F(ComCategories, EnumCategoriesListsEveryCategoryInTheAskedLocale) {
    const CATEGORYINFO infos[] = {Info(kEquipment, 0x409, "Equipment modules"),
                                  Info(kEquipment, 0x407, "Ger\xC3\xA4temodule"),
                                  Info(kTools, 0x409, "Tools")};
    ASSERT_EQ(registrar->RegisterCategories(3, infos), S_OK);
    Ptr<IEnumCATEGORYINFO> categories;
    ASSERT_EQ(information->EnumCategories(0x407, categories.put()), S_OK);
    CATEGORYINFO listed[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two exist, as there is one entry per category and not per
    // description; hence S_FALSE with a count of 2. kTools has no 0x407 text and shows its English
    // one.
    EXPECT_EQ(categories->Next(3, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    std::map<GUID, std::string> byCategory{{listed[0].catid, listed[0].szDescription},
                                           {listed[1].catid, listed[1].szDescription}};
    EXPECT_EQ(byCategory[kEquipment], "Ger\xC3\xA4temodule");
    EXPECT_EQ(byCategory[kTools], "Tools");
}

TEST_F(ComCategories, ClassFiltersFollowImplementedAndRequiredCategories) {
    MarkClasses();
    const CATID equipment[] = {kEquipment};
    const CATID either[] = {kEquipment, kTools};
    const CATID bench[] = {kNeedsBench};
    // A class passes if it implements at least one listed category and each category it requires
    // is listed too. kGauge implements kEquipment but requires kNeedsBench, so it fails the first
    // case and passes the second, where the bench is allowed; kMeter implements only kTools, so it
    // needs a case that names kTools and lifts the requirements.
    const struct {
        const char* name;
        ULONG implementedCount;
        const CATID* implemented;
        ULONG requiredCount;
        const CATID* required;
        std::set<GUID> expected;
    } cases[] = {
        {"equipment, requiring nothing", 1, equipment, 0, nullptr, {kPump, kValve}},
        {"equipment, bench allowed", 1, equipment, 1, bench, {kPump, kValve, kGauge}},
        {"equipment, any requirement", 1, equipment, kAny, nullptr, {kPump, kValve, kGauge}},
        {"either category, requiring nothing", 2, either, 0, nullptr, {kPump, kValve}},
        {"either category, any requirement", 2, either, kAny, nullptr, {kPump, kValve, kMeter, kGauge}},
        {"any class, requiring nothing", kAny, nullptr, 0, nullptr, {kPump, kValve, kPlain}},
    };
    const CLSID everyClass[] = {kPump, kValve, kMeter, kGauge, kPlain};
    for (const auto& c : cases) {
        Ptr<IEnumGUID> classes;
        ASSERT_EQ(information->EnumClassesOfCategories(c.implementedCount, c.implemented, c.requiredCount,
                                                       c.required, classes.put()),
                  S_OK)
            << c.name;
        EXPECT_EQ(Drain(classes.get()), c.expected) << c.name;
        for (const CLSID& clsid : everyClass)
            EXPECT_EQ(information->IsClassOfCategories(clsid, c.implementedCount, c.implemented,
                                                       c.requiredCount, c.required),
                      c.expected.count(clsid) ? S_OK : S_FALSE)
                << c.name << ' ' << pf::GuidToString(clsid);
    }
    Ptr<IEnumGUID> classes;
    // An implemented count of 0 is invalid although a required count of 0 is meaningful, and a
    // count of 1 needs an array.
    EXPECT_EQ(information->EnumClassesOfCategories(0, equipment, 0, nullptr, classes.put()), E_INVALIDARG);
    EXPECT_EQ(information->EnumClassesOfCategories(1, nullptr, 0, nullptr, classes.put()), E_INVALIDARG);
    EXPECT_EQ(information->IsClassOfCategories(kPump, 0, equipment, 0, nullptr), E_INVALIDARG);
}

TEST_F(ComCategories, ClassMarksAreKeysThatRegisterOnceAndUnregisterCleanly) {
    MarkClasses();
    // Each mark is a subkey named by its category, so repeating a registration meets the same key
    // again.
    const std::string marks = "CLSID\\" + pf::GuidToString(kValve) + "\\Implemented Categories";
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, marks + "\\" + pf::GuidToString(kEquipment)));
    ASSERT_EQ(registrar->RegisterClassImplCategories(kValve, 1, &kEquipment), S_OK);

    Ptr<IEnumGUID> implemented;
    ASSERT_EQ(information->EnumImplCategoriesOfClass(kValve, implemented.put()), S_OK);
    GUID items[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(implemented->Next(3, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u) << "registering twice leaves one mark";

    const CATID both[] = {kEquipment, kTools};
    ASSERT_EQ(registrar->UnRegisterClassImplCategories(kValve, 2, both), S_OK);
    EXPECT_TRUE(pf::RegSubKeys(HKEY_CLASSES_ROOT, marks).empty());
    EXPECT_TRUE(pf::RegKeyExists(HKEY_CLASSES_ROOT, marks)) << "the container is its owner's to delete";
    EXPECT_EQ(registrar->UnRegisterClassImplCategories(kValve, 2, both), S_OK) << "absent marks are no error";

    ASSERT_EQ(registrar->UnRegisterClassReqCategories(kMeter, 1, &kNeedsBench), S_OK);
    Ptr<IEnumGUID> required;
    ASSERT_EQ(information->EnumReqCategoriesOfClass(kMeter, required.put()), S_OK);
    EXPECT_TRUE(Drain(required.get()).empty());
    // MarkClasses made kMeter require kNeedsBench, which rules it out for a required count of 0;
    // with that mark gone it passes.
    EXPECT_EQ(information->IsClassOfCategories(kMeter, 1, &kTools, 0, nullptr), S_OK);
}

TEST_F(ComCategories, GuidEnumeratorStepsSkipsResetsAndClones) {
    MarkClasses();
    Ptr<IEnumGUID> classes;
    ASSERT_EQ(information->EnumClassesOfCategories(kAny, nullptr, kAny, nullptr, classes.put()), S_OK);
    GUID all[8] = {};
    ULONG fetched = 0;
    // This first pass fixes the order that the later checks index into; Reset must replay it.
    ASSERT_EQ(classes->Next(8, all, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 5u);
    // For a single item the return code alone tells whether it was fetched, so the count pointer
    // may be null.
    EXPECT_EQ(classes->Next(1, all, nullptr), S_FALSE) << "exhausted";
    EXPECT_EQ(classes->Next(2, all, nullptr), E_INVALIDARG) << "a count needs somewhere to go";

    ASSERT_EQ(classes->Reset(), S_OK);
    EXPECT_EQ(classes->Skip(2), S_OK);
    Ptr<IEnumGUID> clone;
    ASSERT_EQ(classes->Clone(clone.put()), S_OK);
    GUID item{};
    ASSERT_EQ(classes->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(item, all[2]);
    // Both stood at index 2 after Skip(2). The source has since moved to 3, yet the clone still
    // yields all[2].
    ASSERT_EQ(clone->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(item, all[2]) << "a clone starts where its source stood and moves on its own";
    // The clone is at index 3 with two of five left, so skipping 5 runs off the end, while the
    // source stays at 3.
    EXPECT_EQ(clone->Skip(5), S_FALSE);
    EXPECT_EQ(clone->Next(1, &item, nullptr), S_FALSE);
    ASSERT_EQ(classes->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(item, all[3]);
}
} // namespace
