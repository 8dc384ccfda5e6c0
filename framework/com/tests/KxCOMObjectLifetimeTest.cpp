// Attaching, copying, assigning and releasing proxies: exact reference counts, identity, and the
// fall-back through the graphic and mouse families.
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace proxytest;

namespace {

const std::vector<IID> kGraphicOnly = {IID_IComponent, IID_IGraphicObject};
// Two interface ids, yet three pointers get filled: the attach table expects 3 references here,
// against 2 for the equally long lists above and below.
const std::vector<IID> kGraphic2Only = {IID_IComponent, IID_IGraphicObject2};
const std::vector<IID> kOldMouseOnly = {IID_IComponent, IID_IMouseEvent3D};

struct AttachCase {
    const char* name;
    std::vector<IID> answered;
    ULONG references; // one per filled pointer
};

// The 1 in each sum is the reference held by the component's creator. For the module case the
// count is 1 + 17 = 18 while the owning proxy lives, and creating the weak one beside it must
// leave it at 18.
TEST(ProxyLifetime, AnOwningProxyHoldsOneReferencePerPointerAndAWeakOneNone) {
    const AttachCase cases[] = {
        {"module", FakeComponent::kModule, 17}, {"everything", FakeComponent::kEverything, 27},
        {"graphic only", kGraphicOnly, 2},      {"second graphic generation", kGraphic2Only, 3},
        {"old mouse only", kOldMouseOnly, 2},   {"nothing", {}, 0},
    };
    for (const AttachCase& c : cases) {
        FakeComponent component("Pump", c.answered);
        {
            KxCOMObject owning(component.Identity());
            EXPECT_EQ(component.References(), 1 + c.references) << c.name;
            KxCOMObject weak(component.Identity(), 1);
            EXPECT_EQ(component.References(), 1 + c.references) << c.name;
        }
        // Both proxies are gone here. A weak proxy that released pointers it had never counted
        // would pull this below 1, and an owning one that missed a pointer would leave it above.
        EXPECT_EQ(component.References(), 1u) << c.name;
    }
}

TEST(ProxyLifetime, AttachingReadsTheNameAndReleasingEmptiesTheProxy) {
    FakeComponent component("Pump", FakeComponent::kModule);
    // Attached through IConnection rather than the identity pointer, so the GetUnknown check below
    // shows that attaching looks up the identity itself.
    KxCOMObject proxy(component.Pointer(IID_IConnection));
    EXPECT_EQ(proxy.GetName(), "Pump");
    EXPECT_EQ(proxy.GetUnknown(), component.Identity());
    EXPECT_TRUE(proxy.HasComponent2());
    EXPECT_EQ(proxy.GetPropertiesInterface(), nullptr);

    proxy.Release();
    EXPECT_EQ(component.References(), 1u);
    EXPECT_EQ(proxy.GetName(), "");
    EXPECT_EQ(proxy.GetUnknown(), nullptr);
    EXPECT_FALSE(proxy.HasComponent2());
    // Calling through an emptied proxy does nothing. The empty log covers the whole test so far,
    // so attaching and reading the name leave no entry either.
    proxy.Initialize();
    EXPECT_EQ(component.TakeLog(), "");

    proxy.Attach(nullptr, 0);
    EXPECT_EQ(proxy.GetUnknown(), nullptr);
}

TEST(ProxyLifetime, EveryCopyOfAWeakProxyOwnsItsReferences) {
    FakeComponent component("Pump", FakeComponent::kModule);
    {
        KxCOMObject weak(component.Identity(), 1);
        // The braces first build temporary copies, which own references too but give them back
        // when the statement ends. The two elements remain, so the count is 1 + 2 * 17 = 35.
        std::vector<KxCOMObject> children{weak, weak};
        EXPECT_EQ(component.References(), 1u + 2 * 17);
        KxCOMObject assigned;
        assigned = weak;
        EXPECT_EQ(component.References(), 1u + 3 * 17);
        children.clear();
        // Dropping the two elements takes the count from 52 to 18. What is left belongs to the
        // assigned proxy, which became an owner although its source is weak.
        EXPECT_EQ(component.References(), 1u + 17);
    }
    EXPECT_EQ(component.References(), 1u);
    EXPECT_FALSE(component.UsedAfterFinalRelease());
}

TEST(ProxyLifetime, ReattachingReplacesTheReferencesAndTheWeakFlag) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    FakeComponent wire("Wire", FakeComponent::kEverything);
    KxCOMObject proxy(pump.Identity(), 1);
    // The proxy was weak on the pump, so leaving it must release nothing, while the new flag makes
    // it own all 27 references on the wire.
    proxy.Attach(wire.Identity(), 0);
    EXPECT_EQ(pump.References(), 1u);
    EXPECT_EQ(wire.References(), 1u + 27);
    proxy.Attach(pump.Identity(), 0);
    EXPECT_EQ(pump.References(), 1u + 17);
    EXPECT_EQ(wire.References(), 1u);
    // Same component, but from owning to weak: the 17 references have to be given back, although
    // the proxy still points at the pump.
    proxy.Attach(pump.Identity(), 1);
    EXPECT_EQ(pump.References(), 1u);
}

// The component's creator lets go, so that the proxy alone keeps the component alive.
class SoleOwnerTest : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed, so the owner already holds its 17 references
    // and the count goes from 18 to 17. Released any earlier, the pump would reach zero before the
    // proxy attached.
    void SetUp() override { pump.Release(); }
    // Runs before the members are destroyed, so it judges what the test body did, not the owner's
    // own final release.
    void TearDown() override { EXPECT_FALSE(pump.UsedAfterFinalRelease()); }

    // Must stay declared before the owner, which is built from it and, being destroyed first,
    // still finds it there to release.
    FakeComponent pump{"Pump", FakeComponent::kModule};
    KxCOMObject owner{pump.Identity()};
};

TEST_F(SoleOwnerTest, SelfAssignmentKeepsTheComponent) {
    KxCOMObject& same = owner;
    owner = same;
    EXPECT_EQ(pump.References(), 17u);
    EXPECT_EQ(owner.GetName(), "Pump");
}

TEST_F(SoleOwnerTest, AssigningAWeakProxyThatTheTargetAloneKeepsAliveIsSafe) {
    KxCOMObject weak(pump.Identity(), 1);
    // The weak source holds no reference, so the target's 17 are all that keep the pump alive. If
    // they were dropped before the new ones were taken, the count would touch zero and the
    // source's pointers would be dead.
    owner = weak;
    EXPECT_EQ(pump.References(), 17u);
    owner.Initialize();
    EXPECT_EQ(pump.TakeLog(), "IComponent4::Initialize");
}

TEST_F(SoleOwnerTest, ReattachingToTheSameComponentIsSafe) {
    // The pointer passed in is borrowed from the very proxy being overwritten, so releasing first
    // would leave nothing valid to attach to.
    owner.Attach(owner.GetUnknown(), 0);
    EXPECT_EQ(pump.References(), 17u);
}

TEST_F(SoleOwnerTest, AComponentHandingItselfBackToItsOnlyProxyStaysAlive) {
    pump.returned = &pump;
    // The proxy making the call is also the one that receives the result, so it is overwritten
    // while its own call is under way.
    owner.GetActiveComponent(owner);
    EXPECT_EQ(pump.References(), 17u);
    EXPECT_EQ(owner.GetName(), "Pump");
}

TEST_F(SoleOwnerTest, TheAskingComponentOfARectangleSearchStaysAliveForTheCall) {
    FakeComponent bench("Bench", FakeComponent::kModule);
    KxCOMObject benchProxy(bench.Identity());
    std::vector<KxCOMObject> list{owner};
    // The copy in the list now holds the last 17 references, so emptying the list during the
    // search gives up the pump.
    owner.Release();
    benchProxy.FindChildrenInRect(16, 0, 0, 10, 10, list);
    EXPECT_TRUE(list.empty());
    // Zero is the expected end here. The check in TearDown then tells whether the pump was still
    // used after that point.
    EXPECT_EQ(pump.References(), 0u);
}

TEST(ProxyLifetime, AReturnedComponentIsHeldByItsOwnReferences) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    FakeComponent valve("Valve", FakeComponent::kModule);
    pump.returned = &valve;
    KxCOMObject proxy(pump.Identity());
    {
        KxCOMObject parent;
        proxy.GetParent(parent);
        EXPECT_EQ(valve.References(), 1u + 17);
    }
    EXPECT_EQ(valve.References(), 1u);
}

TEST(ProxyLifetime, ProxiesAreEqualWhenTheirComponentsAre) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    FakeComponent valve("Valve", FakeComponent::kModule);
    const KxCOMObject byIdentity(pump.Identity());
    const KxCOMObject byConnection(pump.Pointer(IID_IConnection));
    const KxCOMObject byGraphic(pump.Pointer(IID_IGraphicObject3), 1);
    const KxCOMObject other(valve.Identity());
    const KxCOMObject empty;

    EXPECT_TRUE(byIdentity == byConnection);
    EXPECT_TRUE(byIdentity == byGraphic);
    EXPECT_TRUE(byIdentity != other);
    EXPECT_TRUE(empty == KxCOMObject());
    EXPECT_TRUE(empty != byIdentity);
    EXPECT_TRUE(byConnection.IsSameAs(pump.Identity()));
    // The raw pointer is compared with the stored identity as it stands, without asking it for its
    // identity. An interface pointer of the same component therefore does not match.
    EXPECT_FALSE(byConnection.IsSameAs(pump.Pointer(IID_IConnection)));
    EXPECT_TRUE(byConnection.IsNotSameAs(nullptr));
    EXPECT_TRUE(empty.IsSameAs(nullptr));
}

struct FallbackCase {
    std::vector<IID> answered;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*call)(KxCOMObject&);
    const char* log;
};

// A call without a counterpart in the older interface leaves the log empty, as DrawChildren does
// with the first graphic generation. Where an older form exists, the extra arguments are dropped:
// SelectEx(2, 1) arrives as Select 2.
TEST(ProxyLifetime, CallsFallBackToTheNewestMemberOfEachFamilyAnswered) {
    const FallbackCase cases[] = {
        {kGraphicOnly, [](KxCOMObject& p) { p.DrawChildren(0); }, ""},
        {kGraphicOnly, [](KxCOMObject& p) { p.SetGroupSelected(1); }, ""},
        {kGraphicOnly, [](KxCOMObject& p) { p.SelectEx(1, 1); }, "IGraphicObject::Select 1"},
        {kGraphicOnly, [](KxCOMObject& p) { p.Draw(5); }, "IGraphicObject::Draw 5"},
        {kGraphic2Only, [](KxCOMObject& p) { p.DrawChildren(0); }, "IGraphicObject2::DrawChildren 0"},
        {kGraphic2Only, [](KxCOMObject& p) { p.SelectEx(2, 1); }, "IGraphicObject2::Select 2"},
        {kGraphic2Only, [](KxCOMObject& p) { p.Draw(1); }, "IGraphicObject2::Draw 1"},
        {FakeComponent::kEverything, [](KxCOMObject& p) { p.Draw(0); }, "IGraphicObject3::Draw 0"},
        {kOldMouseOnly,
         [](KxCOMObject& p) {
             std::string action;
             // The older method takes neither the action string nor the final 7, so both are
             // absent from the expected log.
             p.OnButtonDown2(1, POINT{5, 6}, KxPoint3D(1, 2, 3, 1), Path({0, 2}), action, 7);
         },
         "IMouseEvent3D::OnButtonDown 1 (5,6) (1,2,3,1) [0,2]"},
        {kOldMouseOnly, [](KxCOMObject& p) { p.OnMoveEnd(); }, "IMouseEvent3D::OnMoveEnd"},
        {FakeComponent::kModule, [](KxCOMObject& p) { p.OnMoveEnd(); }, "IMouseEvent3D2::OnMoveEnd"},
    };
    for (const FallbackCase& c : cases) {
        FakeComponent component("Pump", c.answered);
        KxCOMObject proxy(component.Identity());
        c.call(proxy);
        EXPECT_EQ(component.TakeLog(), c.log);
    }
}

TEST(ProxyLifetime, AModuleTakesPartOnlyInTheCallsOfTheInterfacesItAnswers) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    KxCOMObject proxy(pump.Identity());

    proxy.SetModified(4, 1);
    EXPECT_EQ(pump.TakeLog(), "ICalcul::SetModified 4 1");

    // Both start from known values, because the check is that a module leaves them untouched.
    int flags = 1;
    bool changed = false;
    proxy.CollectChanges(16, flags, changed);
    EXPECT_EQ(pump.TakeLog(), "");
    EXPECT_EQ(Out(flags, changed), "1 false");

    // A component without wire ends is its own end, at the terminal asked for.
    KxCOMObject end;
    int terminal = 0;
    proxy.GetEndConnection(2, end, terminal);
    EXPECT_EQ(Out(end, terminal), "Pump 2");
    // The end proxy holds a second set of 17 references on the same pump: 1 + 2 * 17 = 35.
    EXPECT_EQ(pump.References(), 1u + 2 * 17);

    EXPECT_EQ(proxy.GetActivePartKind(), -1);
    EXPECT_EQ(pump.TakeLog(), "");
}

// A failed comparison of proxies says which components they held, not the proxies' bytes.
TEST(ProxyLifetime, AProxyPrintsWhatItHolds) {
    FakeComponent pump("Pump", FakeComponent::kModule);
    std::ostringstream identity;
    identity << static_cast<const void*>(pump.Identity());
    const std::string held = "KxCOMObject \"Pump\" at " + identity.str();
    const KxCOMObject owning(pump.Identity());
    const KxCOMObject weak(pump.Identity(), 1);
    const KxCOMObject empty;
    const struct {
        const char* name;
        // Has to be a reference: a copy of the weak proxy would own its pointers, print as owning
        // and raise the count printed for the first case.
        const KxCOMObject& proxy;
        std::string printed;
    } cases[] = {
        {"owning", owning, held + ", owning, 17 interface pointers, 18 references"},
        {"weak", weak, held + ", weak, 17 interface pointers"},
        {"empty", empty, "KxCOMObject (empty)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing::PrintToString(c.proxy), c.printed) << c.name;
    // Printing must not leave references behind; the 17 belong to the owning proxy.
    EXPECT_EQ(pump.References(), 1u + 17);
}

} // namespace
