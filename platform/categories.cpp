// The component categories manager, built into the platform library.
#include "platform/categories.h"

#include "platform/classfactory.h"
#include "platform/comdetail.h"
#include "platform/refcounted.h"
#include "platform/registry.h"
#include "platform/taskmem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr char kCategoriesKey[] = "Component Categories";
constexpr char kImplementedKey[] = "Implemented Categories";
constexpr char kRequiredKey[] = "Required Categories";
constexpr char kClassesKey[] = "CLSID";
// Language tried when the requested one has no description; its value is named "409".
constexpr LCID kFallbackLcid = 0x409;
// As a count this means no restriction: the array that goes with it is not read and may be null.
constexpr ULONG kAnyCategory = static_cast<ULONG>(-1);

// Uppercase hex without prefix or padding, so 0x40C gives "40C". Writing and reading both build
// the name here, which is what makes a stored description findable.
std::string LcidValueName(LCID lcid) {
    char name[16];
    std::snprintf(name, sizeof name, "%X", static_cast<unsigned>(lcid));
    return name;
}

std::string CategoryKeyPath(REFCATID catid) {
    return std::string(kCategoriesKey) + "\\" + pf::GuidToString(catid);
}

// kind is kImplementedKey or kRequiredKey. Below this path each marked category is a subkey named
// by its GUID.
std::string ClassMarksPath(REFCLSID clsid, const char* kind) {
    return pf::detail::ClassKeyPath(clsid) + "\\" + kind;
}

// The subkeys of path named by a GUID; other names are not ours and are skipped.
std::vector<GUID> GuidSubKeys(const std::string& path) {
    std::vector<GUID> guids;
    for (const std::string& name : pf::RegSubKeys(HKEY_CLASSES_ROOT, path)) {
        GUID guid{};
        if (pf::ParseGuid(name, guid)) guids.push_back(guid);
    }
    return guids;
}

// Tries the requested language, then the fallback; false means that neither value could be read.
bool ReadDescription(REFCATID catid, LCID lcid, std::string& description) {
    const std::string path = CategoryKeyPath(catid);
    return pf::RegReadString(HKEY_CLASSES_ROOT, path, LcidValueName(lcid), description) ||
           pf::RegReadString(HKEY_CLASSES_ROOT, path, LcidValueName(kFallbackLcid), description);
}

bool CreateKey(const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The existence of the key is the whole mark. Nothing is stored in it, so the handle is not
    // needed any longer.
    RegCloseKey(key);
    return true;
}

// A count of 0 succeeds even with a null array. The first key that cannot be created ends the
// loop, and the marks made before it stay: if the second of three fails, the first is kept and the
// third is not tried.
HRESULT AddClassMarks(REFCLSID clsid, const char* kind, ULONG count, const CATID* catids) {
    if (count && !catids) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i)
        if (!CreateKey(ClassMarksPath(clsid, kind) + "\\" + pf::GuidToString(catids[i])))
            return REGDB_E_WRITEREGDB;
    return S_OK;
}

// Mirrors AddClassMarks, including the stop at the first failure without restoring what was
// already removed. Only the subkeys of the listed categories are named for deletion, not the key
// of the kind above them.
HRESULT RemoveClassMarks(REFCLSID clsid, const char* kind, ULONG count, const CATID* catids) {
    if (count && !catids) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i)
        if (!pf::RegDeleteTree(HKEY_CLASSES_ROOT,
                               ClassMarksPath(clsid, kind) + "\\" + pf::GuidToString(catids[i])))
            return REGDB_E_WRITEREGDB;
    return S_OK;
}

// The caller's two category lists, held as plain pointers without a copy, so a filter must not
// outlive the call that received them. Check IsValid before Matches: the search reads the arrays
// without testing them for null.
struct ClassFilter {
    ULONG implementedCount;
    const CATID* implemented;
    ULONG requiredCount;
    const CATID* required;

    bool IsValid() const {
        // Matching needs at least one implemented category in common, which an empty list could
        // never give, so a count of 0 is an error here. For the required list 0 is meaningful and
        // its array may then be null.
        if (implementedCount == 0) return false;
        if (implementedCount != kAnyCategory && !implemented) return false;
        return requiredCount == 0 || requiredCount == kAnyCategory || required;
    }

    bool Matches(REFCLSID clsid) const { return ImplementsOne(clsid) && RequiresOnlyListed(clsid); }

private:
    static bool Contains(ULONG count, const CATID* catids, REFCATID catid) {
        // With a count of 0 both ends are equal, so nothing is read and the answer is false, even
        // for a null array.
        return std::find(catids, catids + count, catid) != catids + count;
    }

    // One common category is enough: marks {A, B} match the list {B, C} through B. A class without
    // marks matches only under kAnyCategory.
    bool ImplementsOne(REFCLSID clsid) const {
        if (implementedCount == kAnyCategory) return true;
        const std::vector<GUID> marks = GuidSubKeys(ClassMarksPath(clsid, kImplementedKey));
        return std::any_of(marks.begin(), marks.end(),
                           [&](REFCATID catid) { return Contains(implementedCount, implemented, catid); });
    }

    // Here the test runs the other way: each category the class requires must be in the caller's
    // list. Against the list {A, B}, marks {A} pass and marks {A, C} fail because of C. A class
    // without required marks passes, since all_of is true for an empty range; with a count of 0
    // only such classes pass.
    bool RequiresOnlyListed(REFCLSID clsid) const {
        if (requiredCount == kAnyCategory) return true;
        const std::vector<GUID> marks = GuidSubKeys(ClassMarksPath(clsid, kRequiredKey));
        return std::all_of(marks.begin(), marks.end(),
                           [&](REFCATID catid) { return Contains(requiredCount, required, catid); });
    }
};

// A snapshot enumerator; clones share the items and keep their own position.
template <class Interface, class Item, const IID& kInterfaceId>
class Enumerator final
    : public pf::SingleInterface<Enumerator<Interface, Item, kInterfaceId>, Interface, kInterfaceId> {
public:
    using Items = std::shared_ptr<const std::vector<Item>>;

    // position lets Clone start in the middle of the list; new enumerations pass 0. The nothrow
    // new leaves null in *result when memory runs out.
    static HRESULT Create(Items items, size_t position, Interface** result) {
        if (!result) return E_INVALIDARG;
        *result = new (std::nothrow) Enumerator(std::move(items), position);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        // Without fetched the caller cannot learn how many items came, so null is accepted only
        // for a count of 1, where S_OK or S_FALSE already tells.
        if (!items || (!fetched && count != 1)) return E_INVALIDARG;
        // Saved first because Advance moves position_ past the items that are about to be copied.
        const size_t start = position_;
        const size_t taken = Advance(count);
        std::copy_n(items_->begin() + static_cast<std::ptrdiff_t>(start), taken, items);
        if (fetched) *fetched = static_cast<ULONG>(taken);
        // With 5 items and position 3, a count of 4 copies 2, leaves the position at 5 and returns
        // S_FALSE.
        return taken == count ? S_OK : S_FALSE;
    }

    // Skipping past the end stops at the end and returns S_FALSE.
    HRESULT Skip(ULONG count) override { return Advance(count) == count ? S_OK : S_FALSE; }

    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }

    HRESULT Clone(Interface** copy) override { return Create(items_, position_, copy); }

private:
    Enumerator(Items items, size_t position) : items_(std::move(items)), position_(position) {}

    // Moves by at most what is left and returns the distance moved. position_ starts at 0 or at
    // another enumerator's position in the same items and never passes their size, so the
    // subtraction cannot wrap.
    size_t Advance(ULONG count) {
        const size_t taken = std::min<size_t>(count, items_->size() - position_);
        position_ += taken;
        return taken;
    }

    // The vector is const, so clones can share it without copying, and later registry changes do
    // not show in a running enumeration.
    Items items_;
    size_t position_;
};

using GuidEnumerator = Enumerator<IEnumGUID, GUID, IID_IEnumGUID>;
using CategoryInfoEnumerator = Enumerator<IEnumCATEGORYINFO, CATEGORYINFO, IID_IEnumCATEGORYINFO>;

// An empty list is no error: the caller still gets an enumerator, whose Next returns S_FALSE for a
// count above 0.
HRESULT EnumerateGuids(std::vector<GUID> guids, IEnumGUID** result) {
    return GuidEnumerator::Create(std::make_shared<const std::vector<GUID>>(std::move(guids)), 0, result);
}

// Holds no data of its own: the methods work directly on the registry under HKEY_CLASSES_ROOT, so
// separate managers see the same categories and marks.
class CategoriesManager final : public pf::RefCounted<CategoriesManager, ICatRegister, ICatInformation> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Both interfaces derive from IUnknown, so the object has two such bases. IUnknown is
        // always answered through ICatRegister, because callers compare these pointers to tell
        // whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_ICatRegister)
            *object = static_cast<ICatRegister*>(this);
        else if (iid == IID_ICatInformation)
            *object = static_cast<ICatInformation*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    HRESULT RegisterCategories(ULONG count, const CATEGORYINFO* infos) override {
        if (count && !infos) return E_INVALIDARG;
        return pf::Guarded([&] {
            // One write of the hive for all of them.
            const pf::RegWriteBatch batch;
            for (ULONG i = 0; i < count; ++i) {
                const CATEGORYINFO& info = infos[i];
                // strnlen stops at the end of the array, so a description that fills it without a
                // NUL is still read within bounds.
                const std::string description(info.szDescription,
                                              strnlen(info.szDescription, sizeof info.szDescription));
                // Each language is a value of its own under the category's key, so registering one
                // category with 0x409 and 0x407 stores "409" and "407" side by side.
                if (!pf::RegWriteString(HKEY_CLASSES_ROOT, CategoryKeyPath(info.catid),
                                        LcidValueName(info.lcid), description))
                    return REGDB_E_WRITEREGDB;
            }
            return S_OK;
        });
    }

    HRESULT UnRegisterCategories(ULONG count, const CATID* catids) override {
        if (count && !catids) return E_INVALIDARG;
        return pf::Guarded([&] {
            // One write of the hive for all of them.
            const pf::RegWriteBatch batch;
            // Deleting the key drops the descriptions in all languages at once. Marks on classes
            // that name the category are not touched.
            for (ULONG i = 0; i < count; ++i)
                if (!pf::RegDeleteTree(HKEY_CLASSES_ROOT, CategoryKeyPath(catids[i])))
                    return REGDB_E_WRITEREGDB;
            return S_OK;
        });
    }

    HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* catids) override {
        return pf::Guarded([&] { return AddClassMarks(clsid, kImplementedKey, count, catids); });
    }

    HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* catids) override {
        return pf::Guarded([&] { return RemoveClassMarks(clsid, kImplementedKey, count, catids); });
    }

    HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* catids) override {
        return pf::Guarded([&] { return AddClassMarks(clsid, kRequiredKey, count, catids); });
    }

    HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* catids) override {
        return pf::Guarded([&] { return RemoveClassMarks(clsid, kRequiredKey, count, catids); });
    }

    HRESULT EnumCategories(LCID lcid, IEnumCATEGORYINFO** categories) override {
        if (!categories) return E_INVALIDARG;
        *categories = nullptr;
        return pf::Guarded([&] {
            auto infos = std::make_shared<std::vector<CATEGORYINFO>>();
            // A category without a readable description is listed too, with an empty text.
            for (REFCATID catid : GuidSubKeys(kCategoriesKey))
                infos->push_back(Describe(catid, lcid));
            return CategoryInfoEnumerator::Create(std::move(infos), 0, categories);
        });
    }

    HRESULT GetCategoryDesc(REFCATID catid, LCID lcid, LPOLESTR* description) override {
        if (!description) return E_INVALIDARG;
        *description = nullptr;
        return pf::Guarded([&] {
            // Tells an unknown category from a known one that has no description in either the
            // requested or the fallback language.
            if (!pf::RegKeyExists(HKEY_CLASSES_ROOT, CategoryKeyPath(catid))) return CAT_E_CATIDNOEXIST;
            std::string text;
            if (!ReadDescription(catid, lcid, text)) return CAT_E_NODESCRIPTION;
            // The caller owns the copy and frees it with CoTaskMemFree. The extra byte takes the
            // NUL that c_str supplies.
            auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(text.size() + 1));
            if (!copy) return E_OUTOFMEMORY;
            std::memcpy(copy, text.c_str(), text.size() + 1);
            *description = copy;
            return S_OK;
        });
    }

    HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented, ULONG requiredCount,
                                    const CATID* required, IEnumGUID** classes) override {
        const ClassFilter filter{implementedCount, implemented, requiredCount, required};
        if (!classes || !filter.IsValid()) return E_INVALIDARG;
        *classes = nullptr;
        return pf::Guarded([&] {
            // Starts from every GUID under CLSID and reads the marks of each class, so the cost
            // grows with the number of registered classes. Required marks are read only for
            // classes that passed the implemented test.
            std::vector<GUID> matching = GuidSubKeys(kClassesKey);
            std::erase_if(matching, [&](REFCLSID clsid) { return !filter.Matches(clsid); });
            return EnumerateGuids(std::move(matching), classes);
        });
    }

    HRESULT IsClassOfCategories(REFCLSID clsid, ULONG implementedCount, const CATID* implemented,
                                ULONG requiredCount, const CATID* required) override {
        const ClassFilter filter{implementedCount, implemented, requiredCount, required};
        if (!filter.IsValid()) return E_INVALIDARG;
        // S_FALSE means no and is still a success code, so callers must compare with S_OK instead
        // of using SUCCEEDED. Only the marks are consulted; whether the class itself is registered
        // is not checked.
        return pf::Guarded([&] { return filter.Matches(clsid) ? S_OK : S_FALSE; });
    }

    // Reports the marks as they stand, without checking that the categories have entries under
    // Component Categories.
    HRESULT EnumImplCategoriesOfClass(REFCLSID clsid, IEnumGUID** catids) override {
        if (!catids) return E_INVALIDARG;
        *catids = nullptr;
        return pf::Guarded(
            [&] { return EnumerateGuids(GuidSubKeys(ClassMarksPath(clsid, kImplementedKey)), catids); });
    }

    HRESULT EnumReqCategoriesOfClass(REFCLSID clsid, IEnumGUID** catids) override {
        if (!catids) return E_INVALIDARG;
        *catids = nullptr;
        return pf::Guarded(
            [&] { return EnumerateGuids(GuidSubKeys(ClassMarksPath(clsid, kRequiredKey)), catids); });
    }

private:
    static CATEGORYINFO Describe(REFCATID catid, LCID lcid) {
        // The lcid returned is the requested one even when the text comes from the fallback: asked
        // for 0x407 with only "409" stored, the result says 0x407 and carries the 0x409 text.
        CATEGORYINFO info{catid, lcid, {}};
        std::string description;
        if (ReadDescription(catid, lcid, description))
            description.copy(info.szDescription, sizeof info.szDescription - 1);
        return info;
    }
};

// A static class object: it lives as long as the platform library, so its count is not kept.
class ManagerFactory final : public pf::ClassFactory<ManagerFactory> {
public:
    static constexpr HRESULT kNoOutput = E_INVALIDARG;

    // Fixed answers, as nothing is counted: Release never reports 0 and never deletes, which must
    // not happen to a static object.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT LockServer(BOOL) override { return S_OK; }

    HRESULT Make(IUnknown*, REFIID iid, void** object) {
        auto* manager = new (std::nothrow) CategoriesManager;
        if (!manager) return E_OUTOFMEMORY;
        // The cast picks one of the manager's two IUnknown bases, the same one that QueryInterface
        // uses.
        return Answer(static_cast<ICatRegister*>(manager), iid, object);
    }
};
} // namespace

IClassFactory& pf::detail::CategoriesManagerFactory() {
    // Built on the first call, which C++ makes thread-safe for local statics; later calls return
    // the same object.
    static ManagerFactory factory;
    return factory;
}
