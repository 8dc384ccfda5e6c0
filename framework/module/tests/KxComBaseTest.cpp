// The COM object on an equipment that keeps the base behaviour, inside the test program.
#include "framework/module/KxComBase.h"
#include "framework/com/KxModuleLock.h"

#include <gtest/gtest.h>

namespace {

// Set by the equipment's destructor, so a test can see the deletion when no pointer to the
// equipment is left to ask. SetUp clears it because the previous test's TearDown normally sets it.
bool g_equipmentDestroyed = false;

class BaseEquipment : public KxEquipment {
public:
    BaseEquipment(KxEquipment* owner, int drawFlags) : KxEquipment(owner) {
        m_drawFlags = drawFlags;
        m_typeName = "KxBase";
        SetTerminal(1, nullptr);
    }
    ~BaseEquipment() override { g_equipmentDestroyed = true; }
};

KxEquipment* CreateBaseEquipment() {
    return new BaseEquipment(nullptr, 1);
}

class KxComBaseTest : public ::testing::Test {
protected:
    void SetUp() override { g_equipmentDestroyed = false; }
    void TearDown() override {
        // Gives back the fixture's own reference. A test that has made the last Release itself
        // must set m_object to nullptr, or this would release a deleted object.
        if (m_object) m_object->Release();
    }

    template <class I> I* Part(REFIID iid) {
        void* part = nullptr;
        EXPECT_EQ(m_object->QueryInterface(iid, &part), S_OK);
        static_cast<IUnknown*>(part)->Release();
        return static_cast<I*>(part);
    }

    // Built with the fixture, before SetUp, and holds one reference.
    KxComBase* m_object = new KxComBase(&CreateBaseEquipment);
};

const IID* const kAnswered[] = {
    &IID_IComponent,  &IID_IComponent2,  &IID_IComponent3,     &IID_IComponent4,    &IID_IComponent5,
    &IID_IComponent6, &IID_IComponent7,  &IID_IGraphicObject3, &IID_IMouseEvent3D2, &IID_IMenu,
    &IID_IConnection, &IID_IConnection2, &IID_ISerialize,      &IID_ICalcul,
};

TEST_F(KxComBaseTest, EveryPartAnswersTheComponentPointerAsItsIdentity) {
    IUnknown* identity = Part<IUnknown>(IID_IUnknown);
    // COM identity: two interface pointers belong to the same object exactly when their IUnknown
    // pointers are equal, so QueryInterface must give this one pointer from whichever part it is
    // asked.
    EXPECT_EQ(identity, static_cast<IUnknown*>(static_cast<IComponent*>(m_object)));
    for (const IID* iid : kAnswered) {
        auto* part = Part<IUnknown>(*iid);
        void* unknown = nullptr;
        ASSERT_EQ(part->QueryInterface(IID_IUnknown, &unknown), S_OK) << pf::GuidToString(*iid);
        EXPECT_EQ(unknown, identity) << pf::GuidToString(*iid);
        static_cast<IUnknown*>(unknown)->Release();
    }
}

TEST_F(KxComBaseTest, OlderFamilyMembersAndForeignInterfacesAreRefused) {
    for (const IID* iid : {&IID_IGraphicObject, &IID_IGraphicObject2, &IID_IMouseEvent3D, &IID_IPartKind,
                           &IID_IWire, &IID_IProperties, &IID_IClassFactory}) {
        // A non-null preset shows that a refusal also clears the out-pointer.
        void* part = reinterpret_cast<void*>(1);
        EXPECT_EQ(m_object->QueryInterface(*iid, &part), E_NOINTERFACE) << pf::GuidToString(*iid);
        EXPECT_EQ(part, nullptr);
    }
    EXPECT_EQ(m_object->QueryInterface(IID_IComponent, nullptr), E_POINTER);
}

TEST_F(KxComBaseTest, TheSelfProxyHoldsNoReferenceAndTheLastReleaseDeletesTheEquipment) {
    // Read while m_object exists, so the count already includes its lock; after the deletion it
    // must be one lower.
    const long locks = KxModuleLock::GetCount();
    // A result of 2 means that the creator's reference was the sole one. A counted reference from
    // the object to itself would make this 3 and keep the last Release from deleting it.
    EXPECT_EQ(m_object->AddRef(), 2u);
    EXPECT_EQ(m_object->Release(), 1u);
    EXPECT_FALSE(g_equipmentDestroyed);
    EXPECT_EQ(m_object->Release(), 0u);
    m_object = nullptr;
    EXPECT_TRUE(g_equipmentDestroyed);
    EXPECT_EQ(KxModuleLock::GetCount(), locks - 1);
}

TEST_F(KxComBaseTest, BaseAnswersReachTheCaller) {
    BSTR name = nullptr;
    ASSERT_EQ(Part<IComponent>(IID_IComponent)->GetComponentName(&name), S_OK);
    EXPECT_STREQ(name, "KxBase");
    SysFreeString(name);

    LONG value = -1;
    EXPECT_EQ(Part<IComponent3>(IID_IComponent3)->AllowsMultiple(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Part<IComponent5>(IID_IComponent5)->QueryState(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Part<IComponent6>(IID_IComponent6)->GetPartCount(&value), S_OK);
    EXPECT_EQ(value, 2);
    auto* connection = Part<IConnection>(IID_IConnection);
    EXPECT_EQ(connection->AcceptsTerminalType(1, &value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(connection->AcceptsTerminalType(7, &value), S_OK);
    EXPECT_EQ(value, 0);
    // The preset differs from the expected answer, so an out-value the method did not write fails
    // the check.
    boolean has = 1;
    EXPECT_EQ(Part<IComponent7>(IID_IComponent7)->HasDefaultProperties(&has), S_OK);
    EXPECT_EQ(has, 0);
    RECT4 footprint{1, 2, 3, 4};
    EXPECT_EQ(Part<IConnection2>(IID_IConnection2)->GetFootprint(&footprint), S_OK);
    EXPECT_EQ(footprint.left | footprint.top | footprint.right | footprint.bottom, 0);
}

TEST_F(KxComBaseTest, TheLabelIsTheInstanceNameAndTheAnglesAreStoredAndShown) {
    auto* component2 = Part<IComponent2>(IID_IComponent2);
    BSTR name = SysAllocString("Pump 1");
    EXPECT_EQ(component2->SetName(&name), S_OK);
    // The caller still owns the name it passed in and frees it; the label comes back as a string
    // that the caller frees too.
    SysFreeString(name);
    BSTR label = nullptr;
    EXPECT_EQ(component2->GetLabel(&label), S_OK);
    EXPECT_STREQ(label, "Pump 1");
    SysFreeString(label);

    // The offset touches the shown angle alone: the angle stays 0 and the display angle becomes 0
    // + 15 = 15.
    EXPECT_EQ(Part<IGraphicObject3>(IID_IGraphicObject3)->SetRotationOffset(15.0), S_OK);
    float angle = -1;
    auto* connection2 = Part<IConnection2>(IID_IConnection2);
    EXPECT_EQ(connection2->GetAngle(&angle), S_OK);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(connection2->GetDisplayAngle(&angle), S_OK);
    EXPECT_EQ(angle, 15.0f);
}

// The picture, the double click and the terminal state are the modules' to answer.
TEST_F(KxComBaseTest, OperationsTheEquipmentDoesNotImplementAnswerNotImplemented) {
    KxComBitmap* bitmap = reinterpret_cast<KxComBitmap*>(1);
    EXPECT_EQ(Part<IComponent>(IID_IComponent)->GetBitmap(&bitmap), E_NOTIMPL);
    EXPECT_EQ(bitmap, nullptr);
    POINT3D hit{};
    EXPECT_EQ(Part<IMouseEvent3D2>(IID_IMouseEvent3D2)->OnButtonDblClk(0, &hit), E_NOTIMPL);
    // The state goes in as well as out: the caller's preset stays when the operation writes nothing.
    LONG state = 7;
    EXPECT_EQ(Part<ICalcul>(IID_ICalcul)->GetTerminalState(0, &state, 1), E_NOTIMPL);
    EXPECT_EQ(state, 7);
}

TEST_F(KxComBaseTest, MethodsThatAlwaysAnswerOkDoSoWhenTheOperationGivesUp) {
    // S_OK does not promise a result here; the caller has to look at the out-value, which is
    // emptied: a null parent and a zero rectangle.
    IUnknown* parent = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(Part<IComponent2>(IID_IComponent2)->GetParent(&parent), S_OK);
    EXPECT_EQ(parent, nullptr);
    RECT4 rect{1, 1, 1, 1};
    EXPECT_EQ(Part<IConnection2>(IID_IConnection2)->GetBoundingRect(16, &rect, 0), S_OK);
    EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
}

TEST_F(KxComBaseTest, ActivePartMustNameAPartOfTheEquipment) {
    auto* component = Part<IComponent>(IID_IComponent);
    auto* connection = Part<IConnection>(IID_IConnection);
    LONG part = -1;
    EXPECT_EQ(component->SetActivePart(2), S_OK);
    EXPECT_EQ(connection->GetActivePart(&part), S_OK);
    EXPECT_EQ(part, 2);
    // 3 is the first number past the accepted 2, and -1 lies below the range. A refused part must
    // leave the earlier choice in place.
    for (LONG invalid : {-1, 3, 1000}) {
        EXPECT_EQ(component->SetActivePart(invalid), E_NOTIMPL) << invalid;
        EXPECT_EQ(connection->GetActivePart(&part), S_OK);
        EXPECT_EQ(part, 2);
    }
}

} // namespace
