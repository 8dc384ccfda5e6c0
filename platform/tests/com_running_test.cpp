/*
 * Tests the table of running objects through RegisterActiveObject, GetActiveObject and
 * RevokeActiveObject, using an object that counts its references and flags its own destruction. A
 * registration yields a cookie, lookup goes by class, and revoking takes the cookie. References
 * have three sources here: creation, the table and a successful lookup. Each test releases or
 * revokes them in a chosen order and reads the flag to see which one kept the object alive.
 */
#include "platform/com.h"
#include "platform/tests/com_testenv.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Registrations are seen by the user's other processes: each test keeps to a folder of its own.
class ComRunningObjects : public testing::Test {
    comtest::PrivateRegistry m_registry;
};

constexpr CLSID kStopWatch = pf::MakeGuid("{44444444-0000-0000-0000-000000000001}");
constexpr CLSID kOther = pf::MakeGuid("{44444444-0000-0000-0000-000000000002}");

// Reports its own destruction, so the tests can see who holds the last reference.
class Tracked final : public IUnknown {
public:
    explicit Tracked(std::atomic<bool>& destroyed) : destroyed_(destroyed) {}
    ~Tracked() { destroyed_ = true; }

    // Answers IUnknown alone; on any other interface the caller's pointer is left as it was.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG refs = --refs_;
        if (refs == 0) delete this;
        return refs;
    }

private:
    // Starts at 1, the creator's reference, so every test must release what it creates with new.
    std::atomic<ULONG> refs_{1};
    // The flag lives in the test, outside the object, because it is read after the object has
    // deleted itself.
    std::atomic<bool>& destroyed_;
};

TEST_F(ComRunningObjects, StrongRegistrationKeepsTheObjectUntilRevoked) {
    std::atomic<bool> destroyed{false};
    auto* object = new Tracked(destroyed);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(object, kStopWatch, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    // Gives up the creator's reference, leaving the table's as the last one.
    object->Release();
    EXPECT_FALSE(destroyed) << "the table holds a reference";

    IUnknown* found = nullptr;
    ASSERT_EQ(GetActiveObject(kStopWatch, nullptr, &found), S_OK);
    EXPECT_EQ(found, object);
    ASSERT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    EXPECT_FALSE(destroyed) << "the caller of GetActiveObject got its own reference";
    EXPECT_EQ(GetActiveObject(kStopWatch, nullptr, &found), MK_E_UNAVAILABLE);
    // Gives back the reference taken by the successful lookup through found; the failed lookup
    // above added none.
    object->Release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), E_INVALIDARG) << "a cookie is good once";
}

TEST_F(ComRunningObjects, TheEarliestRegistrationOfAClassAnswers) {
    std::atomic<bool> firstGone{false}, secondGone{false}, otherGone{false};
    Tracked* first = new Tracked(firstGone);
    Tracked* second = new Tracked(secondGone);
    Tracked* other = new Tracked(otherGone);
    DWORD firstCookie = 0, secondCookie = 0, otherCookie = 0;
    ASSERT_EQ(RegisterActiveObject(other, kOther, ACTIVEOBJECT_STRONG, &otherCookie), S_OK);
    ASSERT_EQ(RegisterActiveObject(first, kStopWatch, ACTIVEOBJECT_STRONG, &firstCookie), S_OK);
    ASSERT_EQ(RegisterActiveObject(second, kStopWatch, ACTIVEOBJECT_STRONG, &secondCookie), S_OK);
    EXPECT_NE(firstCookie, secondCookie);

    // Steps build on each other: 0 revokes nothing and first answers, revoking first's cookie lets
    // second answer, and revoking second's leaves the class with no object.
    const struct {
        DWORD revoke;
        IUnknown* expected;
    } steps[] = {{0, first}, {firstCookie, second}, {secondCookie, nullptr}};
    for (const auto& step : steps) {
        if (step.revoke) {
            ASSERT_EQ(RevokeActiveObject(step.revoke, nullptr), S_OK);
        }
        IUnknown* found = nullptr;
        EXPECT_EQ(GetActiveObject(kStopWatch, nullptr, &found), step.expected ? S_OK : MK_E_UNAVAILABLE);
        EXPECT_EQ(found, step.expected);
        if (found) found->Release();
    }
    IUnknown* found = nullptr;
    ASSERT_EQ(GetActiveObject(kOther, nullptr, &found), S_OK);
    EXPECT_EQ(found, other);
    found->Release();

    // After the creators' references go, first and second are destroyed because their
    // registrations are already revoked, while other lives on through its own.
    for (Tracked* object : {first, second, other})
        object->Release();
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    EXPECT_FALSE(otherGone);
    ASSERT_EQ(RevokeActiveObject(otherCookie, nullptr), S_OK);
    EXPECT_TRUE(otherGone);
}

TEST_F(ComRunningObjects, BadArgumentsAreRefused) {
    std::atomic<bool> destroyed{false};
    auto* object = new Tracked(destroyed);
    DWORD cookie = 0;
    EXPECT_EQ(RegisterActiveObject(nullptr, kStopWatch, ACTIVEOBJECT_STRONG, &cookie), E_INVALIDARG);
    EXPECT_EQ(RegisterActiveObject(object, kStopWatch, ACTIVEOBJECT_STRONG, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterActiveObject(object, kStopWatch, 0x1, &cookie), E_INVALIDARG)
        << "only strong registrations";
    EXPECT_EQ(GetActiveObject(kStopWatch, nullptr, nullptr), E_INVALIDARG);
    // The object has had one reference throughout, so this release destroys it unless a refused
    // call added another.
    object->Release();
    EXPECT_TRUE(destroyed) << "a refused registration keeps no reference";
}
} // namespace
