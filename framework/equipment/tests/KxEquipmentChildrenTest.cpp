// The tree of mounted components: link events, the child list and the parent, index paths, searches
// and deletion, between components that reach each other only through their interfaces.
#include "TestEquipment.h"

#include "framework/core/KxListDelete.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

class KxEquipmentChildrenTest : public ::testing::Test {
protected:
    // Tests leave components mounted on each other, some even in a loop, so each one is unlinked
    // before the list that holds them goes.
    void TearDown() override {
        for (TestComponent& component : m_components)
            component->Unlink();
    }

    TestComponent& Make(const TestConfig& config = {}) {
        m_components.push_back(MakeComponent(config));
        return m_components.back();
    }
    TestComponent& Make(const std::string& name) {
        TestConfig config;
        config.name = name;
        return Make(config);
    }

    // child is mounted on parent, as AttachToParent does after loading.
    static void Mount(TestComponent& child, TestComponent& parent) {
        child.proxy.AttachToParent(0, 0, parent.proxy);
    }

    // A deque, because tests keep references to earlier components while making more. Adding at
    // the end of a deque leaves those valid, where a vector could move its elements.
    std::deque<TestComponent> m_components;
};

// Asks for index 0, 1, 2 and so on until the answer is empty, as there is no count to ask for
// through the proxy here. The proxy is new in each round, so an earlier child cannot pass for the
// next.
std::vector<KxCOMObject> ChildrenOf(TestComponent& component) {
    std::vector<KxCOMObject> children;
    for (int index = 0;; ++index) {
        KxCOMObject child;
        component.proxy.GetChild(index, child);
        if (!child.GetUnknown()) return children;
        children.push_back(child);
    }
}

// A result whose GetUnknown is null means there is no parent.
KxCOMObject ParentOf(TestComponent& component) {
    KxCOMObject parent;
    component.proxy.GetParent(parent);
    return parent;
}

TEST_F(KxEquipmentChildrenTest, AFreshEquipmentStandsAloneWithItsGraphicToBeBuilt) {
    TestComponent& component = Make();
    EXPECT_TRUE(ChildrenOf(component).empty());
    EXPECT_EQ(ParentOf(component).GetUnknown(), nullptr);
    EXPECT_EQ(component->GetActivePart(), 0);
    EXPECT_EQ(component->Modified(), 0u);
    EXPECT_TRUE(component->IsGraphicModified());
    EXPECT_EQ(component->GetPartCount(), 0);
    // Without a parent there is nothing that could hang loose, so a lone component counts as
    // anchored.
    EXPECT_EQ(component.proxy.IsAnchored(1, 0), 1);
}

TEST_F(KxEquipmentChildrenTest, LinkEventCodesMakeChildrenParentsAndWeakLinks) {
    struct Case {
        int code;
        int children;
        bool parent;
        int weakLinks;
        // The flags the receiver shows afterwards. Only the codes that set a parent raise them, to
        // 9 = 8 | 1; gaining a child or a weak link leaves them at 0.
        unsigned flags;
    };
    const Case cases[] = {
        {1, 1, false, 0, 0u}, {13, 1, false, 0, 0u}, {14, 1, false, 0, 0u}, {19, 1, false, 0, 0u},
        {2, 0, true, 0, 9u},  {4, 0, true, 0, 9u},   {5, 0, true, 0, 9u},   {20, 0, true, 0, 9u},
        {3, 0, false, 1, 0u}, {0, 0, false, 0, 0u},  {7, 0, false, 0, 0u},  {16, 0, false, 0, 0u},
    };
    for (const Case& c : cases) {
        // A new pair for each code, so links and flags of one case do not reach the next.
        TestComponent& receiver = Make();
        TestComponent& other = Make();
        receiver.proxy.Notify(c.code, other.proxy);
        EXPECT_EQ(static_cast<int>(ChildrenOf(receiver).size()), c.children) << c.code;
        EXPECT_EQ(ParentOf(receiver) == other.proxy, c.parent) << c.code;
        EXPECT_EQ(receiver->WeakLinkCount(), c.weakLinks) << c.code;
        EXPECT_EQ(receiver->Modified(), c.flags) << c.code;
        // The receiver has no terminals or sub-parts, so its child 0 is part 1. The number of
        // children, 1 or 0, therefore doubles as the active part expected.
        EXPECT_EQ(receiver->GetActivePart(), c.children) << "a new child is the active part";
    }
}

TEST_F(KxEquipmentChildrenTest, TheSameParentAgainDropsTheChildWithoutChangingTheCircuit) {
    TestComponent& carrier = Make();
    TestComponent& mounted = Make();
    Mount(mounted, carrier);
    // Mounting raised the flags on the mounted component; they are cleared so that the check below
    // sees what the repeated link alone does.
    mounted->ClearModified();
    ASSERT_EQ(ChildrenOf(carrier).size(), 1u);

    // Naming the same parent again leaves the two ends out of step: the mounted component keeps
    // its parent, but the carrier no longer lists it. The child link sent to the carrier below
    // puts it back.
    mounted.proxy.Notify(kxParentLink, carrier.proxy);
    EXPECT_TRUE(ChildrenOf(carrier).empty());
    EXPECT_EQ(ParentOf(mounted), carrier.proxy);
    EXPECT_EQ(mounted->Modified(), 0u);

    carrier.proxy.Notify(kxChildLink, mounted.proxy);
    EXPECT_EQ(ChildrenOf(carrier), std::vector<KxCOMObject>{mounted.proxy});

    TestComponent& other = Make();
    // With another parent the flags become 9, and the old carrier drops the child although nobody
    // sent it an event.
    mounted.proxy.Notify(kxParentLink, other.proxy);
    EXPECT_EQ(mounted->Modified(), 9u) << "a different parent changes the circuit";
    EXPECT_TRUE(ChildrenOf(carrier).empty()) << "the old parent lets the child go";
}

TEST_F(KxEquipmentChildrenTest, AnEventForAnActiveChildGoesToThatChild) {
    TestComponent& carrier = Make();
    TestComponent& mounted = Make();
    TestComponent& other = Make();
    // The child link itself makes the new child active, as part 1, and from then on the carrier
    // passes events down to it.
    carrier.proxy.Notify(kxChildLink, mounted.proxy);
    ASSERT_EQ(carrier->GetActivePart(), 1);
    // Sent to the carrier but meant by it for its active child, so the weak link is counted there.
    // Tests that want a second link on the carrier itself first set its active part back to 0.
    carrier.proxy.Notify(kxWeakLink, other.proxy);
    EXPECT_EQ(carrier->WeakLinkCount(), 0);
    EXPECT_EQ(mounted->WeakLinkCount(), 1);
}

TEST_F(KxEquipmentChildrenTest, AttachingToAParentAfterLoadingLeavesBothWithTheirOwnPartActive) {
    TestConfig config;
    config.terminals = 2;
    TestComponent& carrier = Make(config);
    TestComponent& mounted = Make(config);
    // Both start with another part active, so the zeros below show a reset and not just the
    // starting value.
    carrier->SetActivePart(1);
    mounted->SetActivePart(2);
    Mount(mounted, carrier);
    // Unlike a bare child link, which leaves the new child active, mounting ends with part 0
    // active on both sides.
    EXPECT_EQ(carrier->GetActivePart(), 0);
    EXPECT_EQ(mounted->GetActivePart(), 0);
    EXPECT_EQ(ChildrenOf(carrier), std::vector<KxCOMObject>{mounted.proxy});
    EXPECT_EQ(ParentOf(mounted), carrier.proxy);
}

TEST_F(KxEquipmentChildrenTest, PartNumbersCountTerminalsThenSubPartsThenChildren) {
    TestConfig config;
    config.terminals = 3;
    config.subParts = 2;
    config.terminalType = 5;
    config.connectorType = 17;
    TestComponent& carrier = Make(config);
    TestComponent& child = Make(config);
    carrier.proxy.Notify(kxChildLink, child.proxy);
    child->SetActivePart(2);
    // Three terminals and two sub-parts make 5. The mounted child is not in this count, though it
    // has a part number: child 0 is part 3 + 2 + 1 = 6.
    ASSERT_EQ(carrier->GetPartCount(), 5);

    struct Case {
        int part;
        int terminalType;
        int partKind;
    };
    // Part 0 and the sub-parts 4 and 5 have no terminal; part 6 is child 0, whose terminal 2 is active.
    const Case cases[] = {{0, 1, -1}, {1, 5, 17}, {3, 5, 17}, {4, 1, -1}, {5, 1, -1}, {6, 5, -1}};
    // Parts 1 and 3 answer with the configured type 5. Part 6 passes the question on to the child,
    // whose active terminal 2 is of type 5 as well, but the part kind is not answered that way and
    // stays -1.
    for (const Case& c : cases) {
        carrier->SetActivePart(c.part);
        EXPECT_EQ(carrier->GetActiveTerminalType(), c.terminalType) << c.part;
        EXPECT_EQ(carrier->GetActivePartKind(), c.partKind) << c.part << ": no module answers the part kind";
    }
    // With a child's part active, the active component is that child; with a sub-part active, it
    // is the carrier itself.
    carrier->SetActivePart(6);
    KxCOMObject active;
    carrier.proxy.GetActiveComponent(active);
    EXPECT_EQ(active, child.proxy);
    carrier->SetActivePart(4);
    carrier.proxy.GetActiveComponent(active);
    EXPECT_EQ(active, carrier.proxy);
}

TEST_F(KxEquipmentChildrenTest, ChildPathsLeadFromTheDocumentIndexDownTheTree) {
    TestComponent& top = Make();
    // The index of the top component in the document becomes the first number of each path below
    // it.
    top.proxy.SetDocumentIndex(4);
    TestComponent& first = Make();
    TestComponent& second = Make();
    TestComponent& parent = Make();
    TestComponent& grandchild = Make();
    for (TestComponent* child : {&first, &second, &parent})
        Mount(*child, top);
    Mount(grandchild, parent);

    KxUIntArray path;
    // The parent is asked, not the top, so the path has to be found upwards. 4 is the top's
    // document index, 2 the parent's place among the three children and 0 the grandchild's place
    // under the parent.
    parent.proxy.GetChildPath(grandchild.proxy, path);
    EXPECT_EQ(path, PathOf({4, 2, 0}));

    path.clear();
    // An empty proxy stands for no child and must not yield a path that leads to the parent.
    top.proxy.GetChildPath(KxCOMObject(), path);
    EXPECT_TRUE(path.empty()) << "no child, no path";
    EXPECT_EQ(top.proxy.GetChildIndex(parent.proxy), 2);
    // Only direct children have an index; a grandchild gives -1 like a stranger.
    EXPECT_EQ(top.proxy.GetChildIndex(grandchild.proxy), -1);
}

TEST_F(KxEquipmentChildrenTest, SelectingAPathActivatesTheChildAtEachLevel) {
    TestConfig config;
    config.terminals = 3;
    config.subParts = 1;
    TestComponent& top = Make(config);
    std::vector<TestComponent*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(&Make(config));
        Mount(*children.back(), top);
    }
    TestComponent& grandchild = Make();
    Mount(grandchild, *children[2]);

    // This path holds child indices alone, without a document index in front. Three terminals and
    // one sub-part take parts 1 to 4, so child 2 of the top is part 4 + 2 + 1 = 7 and child 0
    // below it is part 4 + 0 + 1 = 5.
    top.proxy.SelectPath(PathOf({2, 0}));
    EXPECT_EQ(top->GetActivePart(), 7);
    EXPECT_EQ((*children[2])->GetActivePart(), 5);
}

TEST_F(KxEquipmentChildrenTest, SelectingAComponentPointsEveryAncestorAtIt) {
    TestConfig config;
    config.terminals = 2;
    TestComponent& top = Make(config);
    // Mounted first, so that the middle component is child 1 and a wrong index would show.
    TestComponent& sibling = Make();
    TestComponent& middle = Make(config);
    TestComponent& leaf = Make();
    Mount(sibling, top);
    Mount(middle, top);
    Mount(leaf, middle);
    // The walk goes up from the leaf. The top's two terminals put child 1 at part 2 + 1 + 1 = 4,
    // and the middle's two put the leaf at 2 + 0 + 1 = 3.
    InterfaceOf<IComponent6>(top.proxy, IID_IComponent6)->SelectComponent(leaf.proxy.GetUnknown());
    EXPECT_EQ(top->GetActivePart(), 4);
    EXPECT_EQ(middle->GetActivePart(), 3);
}

TEST_F(KxEquipmentChildrenTest, SelectingAComponentEndsOnALoopOfParents) {
    TestComponent& a = Make();
    TestComponent& b = Make();
    // Each is mounted on the other, so following the parents never reaches a top.
    Mount(a, b);
    Mount(b, a);
    // From a the walk sets b's active part to 1, its child a. The parent of b is a again, where
    // the walk started, so it ends before giving a an active part.
    InterfaceOf<IComponent6>(a.proxy, IID_IComponent6)->SelectComponent(a.proxy.GetUnknown());
    EXPECT_EQ(b->GetActivePart(), 1);
    EXPECT_EQ(a->GetActivePart(), 0) << "the walk stops where it started";
}

TEST_F(KxEquipmentChildrenTest, ALoopOfParentsIsNotAnchoredAndLeavesNoGuardSet) {
    TestComponent& a = Make();
    TestComponent& b = Make();
    TestComponent& c = Make();
    Mount(a, b);
    Mount(b, c);
    EXPECT_EQ(a.proxy.IsAnchored(1, 0), 1) << "a chain that ends at the top is anchored";
    // Closes the ring: a on b, b on c, c on a.
    Mount(c, a);
    // Asked twice, as a guard left set by the first round would disturb the second.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.proxy.IsAnchored(1, 0), 0);
        EXPECT_EQ(b.proxy.IsAnchored(1, 0), 0);
    }
    // Once c has lost its parent, the chain from a ends at c. A guard still set on any of the
    // three would keep the answer at 0.
    c.proxy.RemoveLink(kxParentLink, a.proxy);
    EXPECT_EQ(a.proxy.IsAnchored(1, 0), 1) << "every guard was cleared";
}

TEST_F(KxEquipmentChildrenTest, SearchesByTypeNameLookBelowChildrenThatDoNotMatch) {
    TestComponent& top = Make("KxBench");
    TestComponent& manifold = Make("KxManifold");
    TestComponent& valve = Make("KxValve");
    TestComponent& nested = Make("KxValve");
    // The tree is one line deep: bench, manifold, valve and a second valve on the first.
    Mount(manifold, top);
    Mount(valve, manifold);
    Mount(nested, valve);

    int found = 0;
    // The manifold does not match, so the search has to go on below it to find the valve.
    top.proxy.ContainsComponent("KxValve", found);
    EXPECT_EQ(found, 1) << "a grandchild matches";
    top.proxy.ContainsComponent("KxPump", found);
    EXPECT_EQ(found, 0);

    std::vector<KxCOMObject> list;
    // Finds the outer valve and leaves out the one mounted on it, since the search does not go
    // below a match.
    top.proxy.FindComponents("KxValve", list);
    EXPECT_EQ(list, std::vector<KxCOMObject>{valve.proxy}) << "a match's own children are not searched";
    // Emptied so that the check below speaks for the second search alone.
    list.clear();
    top.proxy.FindComponents("KxBench", list);
    EXPECT_TRUE(list.empty()) << "the component itself is not its own child";
}

TEST_F(KxEquipmentChildrenTest, TheLastChildMovesBackToItsOldIndex) {
    TestComponent& top = Make();
    std::vector<KxCOMObject> expected;
    for (int i = 0; i < 4; ++i) {
        TestComponent& child = Make();
        Mount(child, top);
        expected.push_back(child.proxy);
    }
    // Builds the order to expect: children 0, 1, 2, 3 become 0, 3, 1, 2. The last goes to index 1
    // and those from there on move up by one.
    std::rotate(expected.begin() + 1, expected.end() - 1, expected.end());
    top.proxy.MoveLastChildTo(KxCOMObject(), 1);
    EXPECT_EQ(ChildrenOf(top), expected);

    auto* component2 = InterfaceOf<IComponent2>(top.proxy, IID_IComponent2);
    // Asked at the interface to see the result code: index 9 among four children is ignored and
    // still answers S_OK.
    EXPECT_EQ(component2->MoveLastChildTo(nullptr, 9), S_OK);
    EXPECT_EQ(ChildrenOf(top), expected) << "an index past the end changes nothing";
}

TEST_F(KxEquipmentChildrenTest, RemovingALinkDropsOnlyTheFirstMatch) {
    TestComponent& top = Make();
    TestComponent& child = Make();
    TestComponent& stranger = Make();
    top.proxy.Notify(kxChildLink, child.proxy);
    // Without this the next event would go to the child just added, which is now active, and not
    // to the top.
    top->SetActivePart(0);
    // The same child is entered a second time, which the list allows; both entries count below.
    top.proxy.Notify(kxChildLink, child.proxy);
    top->SetActivePart(0);
    top.proxy.Notify(kxWeakLink, child.proxy);
    top.proxy.RemoveLink(kxChildLink, stranger.proxy);
    // Code 4 names a parent in a link event, and the top has none, so like the stranger above it
    // removes nothing.
    top.proxy.RemoveLink(4, child.proxy);
    EXPECT_EQ(ChildrenOf(top).size(), 2u);
    // Takes one of the two equal entries. The weak link to the same component is kept apart and
    // needs its own call below.
    top.proxy.RemoveLink(kxChildLink, child.proxy);
    EXPECT_EQ(ChildrenOf(top).size(), 1u);
    top.proxy.RemoveLink(kxWeakLink, child.proxy);
    EXPECT_EQ(top->WeakLinkCount(), 0);
}

TEST_F(KxEquipmentChildrenTest, DetachingUndoesTheParentAndTheWeakLinks) {
    TestComponent& carrier = Make();
    TestComponent& mounted = Make();
    TestComponent& wire = Make();
    Mount(mounted, carrier);
    // The weak link is entered on both ends, so that detaching one end can be seen at the other.
    wire.proxy.Notify(kxWeakLink, mounted.proxy);
    mounted.proxy.Notify(kxWeakLink, wire.proxy);

    // The carrier has to be told as well, or it would go on listing a child that has left.
    mounted.proxy.DetachFromParent();
    EXPECT_TRUE(ChildrenOf(carrier).empty());
    mounted.proxy.DetachWeakLinks();
    EXPECT_EQ(wire->WeakLinkCount(), 0);

    Mount(mounted, carrier);
    // The same undone from the other side: here the carrier lets go and the child must lose its
    // parent.
    carrier->DetachChildren();
    EXPECT_EQ(ParentOf(mounted).GetUnknown(), nullptr);
}

TEST_F(KxEquipmentChildrenTest, DeletingAComponentTakesItsChildrenAndLinksApart) {
    TestConfig config;
    config.terminals = 1;
    TestComponent& bench = Make(config);
    TestComponent& manifold = Make(config);
    TestComponent& valve = Make(config);
    TestComponent& wire = Make(config);
    Mount(manifold, bench);
    Mount(valve, manifold);
    // Entered both ways, so deleting the manifold leads to the wire and from there back to the
    // manifold.
    manifold.proxy.Notify(kxWeakLink, wire.proxy);
    wire.proxy.Notify(kxWeakLink, manifold.proxy);
    // SetTerminalLink acts on the active part, so terminal 1 is made active for the call.
    manifold->SetActivePart(1);
    manifold.proxy.SetTerminalLink(valve.proxy, 1);
    // Back to part 0, or the deletion would be meant for the active part and not for the manifold
    // itself.
    manifold->SetActivePart(0);

    std::string result;
    manifold.proxy.PrepareDelete(result);
    // The word tells the caller to delete the component it asked; the links have been undone by
    // then.
    EXPECT_EQ(result, kxDeleteMe);
    EXPECT_TRUE(ChildrenOf(bench).empty());
    EXPECT_TRUE(ChildrenOf(manifold).empty()) << "the valve went with it and left its parent";
    EXPECT_EQ(manifold->WeakLinkCount(), 0) << "the wire went with it and let it go";
    EXPECT_FALSE(manifold->Port(1).IsLinked());
    // The wire's deletion came back round to the manifold, which was already being taken apart.
    for (TestComponent* component : {&manifold, &valve, &wire})
        EXPECT_EQ((*component)->reservedCalls, 1);
}

TEST_F(KxEquipmentChildrenTest, DeletingAnActiveChildKeepsTheCarrier) {
    TestComponent& bench = Make();
    TestComponent& valve = Make();
    // Both ends are set by bare link events here, and the child's part is made active explicitly
    // before the deletion.
    bench.proxy.Notify(kxChildLink, valve.proxy);
    valve.proxy.Notify(kxParentLink, bench.proxy);
    bench->ClearModified();
    bench->SetActivePart(1);
    // Starts with a word in it, so the check shows that the carrier empties the result and does
    // not just leave it.
    std::string result = "x";
    bench.proxy.PrepareDelete(result);
    // An empty result keeps the carrier. Only its active child goes, after which part 0 is active
    // and the flags are 9.
    EXPECT_EQ(result, "");
    EXPECT_EQ(bench->GetActivePart(), 0);
    EXPECT_EQ(bench->Modified(), 9u);
    EXPECT_TRUE(ChildrenOf(bench).empty());
}

TEST_F(KxEquipmentChildrenTest, DeletingWithUndoListsWhatGoesWithTheComponentOnce) {
    TestComponent& bench = Make();
    TestComponent& valve = Make();
    TestComponent& plug = Make();
    TestComponent& wire = Make();
    Mount(valve, bench);
    Mount(plug, valve);
    valve.proxy.Notify(kxWeakLink, wire.proxy);
    // Makes sure the next weak link is entered on the valve and not passed on to an active child.
    valve->SetActivePart(0);
    valve.proxy.Notify(kxWeakLink, plug.proxy); // reached twice: as a child and as a weak link

    KxListDelete list;
    int mode = 0;
    int count = 0;
    std::string result;
    EXPECT_EQ(valve.proxy.PrepareDeleteEx(mode, count, list, result), 0);
    EXPECT_EQ(result, kxDeleteMe);
    EXPECT_EQ(mode, 3) << "the kind of the last one asked, a weak link";
    // Plug and wire make two entries: the plug is listed once though two links lead to it, and the
    // valve itself is not in the list.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetData()[0], plug.proxy.GetUnknown());
    EXPECT_EQ(list.GetData()[1], wire.proxy.GetUnknown());
    EXPECT_EQ(plug->reservedCalls, 1);

    result.clear();
    // Asked again with the same list, the valve adds nothing and no longer answers with the word
    // to delete it, so a caller acting on that word does so once.
    valve.proxy.PrepareDeleteEx(mode, count, list, result);
    EXPECT_EQ(result, "") << "a component is collected once";
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(ChildrenOf(bench).size(), 1u) << "the caller detaches the component itself";
    list.Release();
}

TEST_F(KxEquipmentChildrenTest, DeletingAnActiveChildWithUndoListsTheChild) {
    TestComponent& bench = Make();
    TestComponent& valve = Make();
    Mount(valve, bench);
    bench->ClearModified();
    // With child 0 active as part 1, the request is for the valve and not for the bench.
    bench->SetActivePart(1);
    KxListDelete list;
    int mode = 1;
    int count = 0;
    std::string result;
    bench.proxy.PrepareDeleteEx(mode, count, list, result);
    EXPECT_EQ(result, "");
    // Here the component to go is in the list, unlike a component asked about itself, since the
    // empty result does not tell the caller to delete anything.
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetData()[0], valve.proxy.GetUnknown());
    EXPECT_EQ(bench->Modified(), 9u);
    EXPECT_EQ(bench->GetActivePart(), 0);
    list.Release();
}

TEST_F(KxEquipmentChildrenTest, ATerminalLinkIsReportedOnlyForChildrenAndWeakLinks) {
    TestConfig config;
    config.terminals = 2;
    TestComponent& bench = Make(config);
    TestComponent& child = Make(config);
    TestComponent& stranger = Make(config);
    bench.proxy.Notify(kxChildLink, child.proxy);

    struct Case {
        TestComponent* partner;
        int partnerTerminal;
        bool reported;
        // Follows from the partner's terminal, 1 giving 2 and 2 giving 3. It is reported even when
        // the partner is not, as the stranger's case shows.
        int kind;
    };
    const Case cases[] = {{&child, 1, true, 2}, {&child, 2, true, 3}, {&stranger, 1, false, 2}};
    for (const Case& c : cases) {
        // Both setting and reading the link work on the active terminal, so it is chosen anew in
        // each case.
        bench->SetActivePart(1);
        bench.proxy.SetTerminalLink(c.partner->proxy, c.partnerTerminal);
        KxCOMObject partner;
        int partnerTerminal = 0;
        int kind = 0;
        bench.proxy.GetTerminalLink(partner, partnerTerminal, kind);
        EXPECT_EQ(partner.GetUnknown(), c.reported ? c.partner->proxy.GetUnknown() : nullptr);
        // For the stranger the partner is null and its terminal -1, although the link was set just
        // before.
        EXPECT_EQ(partnerTerminal, c.reported ? c.partnerTerminal : -1);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(KxEquipmentChildrenTest, TerminalsLinkAndDisconnectBothEnds) {
    TestConfig config;
    config.terminals = 2;
    TestComponent& pump = Make(config);
    TestComponent& hose = Make(config);
    pump->SetActivePart(2);
    // Each call sets one end only, so the link is made from both sides: pump terminal 2 to hose
    // terminal 1 and back.
    pump.proxy.SetTerminalLink(hose.proxy, 1);
    hose->SetActivePart(1);
    hose.proxy.SetTerminalLink(pump.proxy, 2);

    pump.proxy.DisconnectTerminal(2);
    EXPECT_FALSE(pump->Port(2).IsLinked());
    EXPECT_FALSE(hose->Port(1).IsLinked()) << "the partner was told";

    // Works without choosing terminals again, as terminal 2 of the pump and terminal 1 of the hose
    // are still the active ones.
    pump.proxy.SetTerminalLink(hose.proxy, 1);
    hose.proxy.SetTerminalLink(pump.proxy, 2);
    hose->SetActivePart(2);
    // A link whose partner terminal is 0, which is no terminal. DisconnectAll has to get past it
    // and still undo the proper link on terminal 1.
    hose.proxy.SetTerminalLink(pump.proxy, 0);
    hose.proxy.DisconnectAll();
    EXPECT_FALSE(pump->Port(2).IsLinked());
    EXPECT_FALSE(hose->Port(1).IsLinked());
}

TEST_F(KxEquipmentChildrenTest, CanConnectAsksTheOtherComponentAboutAFreeTerminal) {
    TestConfig config;
    config.terminals = 2;
    config.subParts = 1;
    config.terminalType = 6;
    TestComponent& pump = Make(config);
    TestConfig hoseConfig;
    // The hose takes terminals of type 6, which the pump has. The wire below is made with the
    // default configuration and refuses the same terminal.
    hoseConfig.accepted = {6};
    TestComponent& hose = Make(hoseConfig);
    TestComponent& wire = Make();
    TestComponent& child = Make(config);
    pump.proxy.Notify(kxChildLink, child.proxy);

    struct Case {
        KxUIntArray path;
        TestComponent* other;
        int expected;
    };
    // The pump has terminals 1 and 2, sub-part 3 and its child as part 4. So {0, 4, 2} leads to
    // the child's terminal 2 and may connect, while {0, 3} and {0, 4, 3} end on sub-parts, {0, 0}
    // on no part, and {0} names none.
    const Case cases[] = {
        {PathOf({0, 1}), &hose, 1},    {PathOf({0, 1}), &wire, 0}, {PathOf({0, 0}), &hose, 0},
        {PathOf({0}), &hose, 0},       {PathOf({0, 3}), &hose, 0}, {PathOf({0, 4, 2}), &hose, 1},
        {PathOf({0, 4, 3}), &hose, 0},
    };
    for (const Case& c : cases) {
        // Neither of the two answers, so a call that wrote nothing would fail the check.
        int result = -1;
        pump.proxy.CanConnect(c.other->proxy, c.path, result);
        EXPECT_EQ(result, c.expected) << testing::PrintToString(c.path);
    }
    // Terminal 1, which the hose accepted above, is now taken by the wire.
    pump->Port(1).SetLink(wire.proxy, 1);
    int result = -1;
    pump.proxy.CanConnect(hose.proxy, PathOf({0, 1}), result);
    EXPECT_EQ(result, 0) << "a linked terminal refuses";
}

// Numbers and paths from outside are answered with an error code; nothing escapes the module.
TEST_F(KxEquipmentChildrenTest, InvalidNumbersAndPathsAreAnsweredAtTheInterface) {
    TestConfig config;
    config.terminals = 2;
    TestComponent& pump = Make(config);
    TestComponent& other = Make();
    // The raw interfaces are asked from here on, since the result codes are what is being checked.
    auto* connection = InterfaceOf<IConnection>(pump.proxy, IID_IConnection);
    auto* connection2 = InterfaceOf<IConnection2>(pump.proxy, IID_IConnection2);
    auto* component5 = InterfaceOf<IComponent5>(pump.proxy, IID_IComponent5);

    for (LONG terminal : {-1, 0, 3}) {
        EXPECT_EQ(connection->DisconnectTerminal(terminal), E_NOTIMPL) << terminal;
        // Filled with numbers first, to show that a refused call still clears the point.
        POINT3D point{1, 2, 3, 4};
        EXPECT_EQ(connection->GetTerminalPosition(terminal, &point), E_NOTIMPL) << terminal;
        EXPECT_EQ(point.x, 0.0);
    }
    LONGARRAY empty{0, nullptr};
    EXPECT_EQ(component5->SelectPath(&empty), E_NOTIMPL);
    LONG beyond[] = {0};
    LONGARRAY beyondPath{1, beyond};
    EXPECT_EQ(component5->SelectPath(&beyondPath), E_NOTIMPL) << "there is no child 0";
    // The refused paths have left the active part as it was.
    EXPECT_EQ(pump->GetActivePart(), 0);

    // The pump has two terminals and nothing else, so part 3 would be its child 0, which does not
    // exist.
    LONG childPart[] = {0, 3};
    LONGARRAY childPath{2, childPart};
    LONG result = -1;
    EXPECT_EQ(connection->CanConnect(other.proxy.GetUnknown(), &childPath, &result), E_NOTIMPL);
    EXPECT_EQ(connection->SetTerminalLink(other.proxy.GetUnknown(), 1), E_NOTIMPL) << "part 0 is no terminal";

    // The three answers start with values in them, so the call has to overwrite them. The pointer
    // is borrowed, with no reference taken, so losing it here leaks nothing.
    IUnknown* partner = other.proxy.GetUnknown();
    LONG partnerTerminal = 5;
    LONG kind = 5;
    // With part 0 active there is no terminal to report on, yet this is a plain answer of no
    // partner and not an error.
    EXPECT_EQ(connection2->GetTerminalLink(&partner, &partnerTerminal, &kind), S_OK);
    EXPECT_EQ(partner, nullptr);
    LONG snapped = -1;
    POINT3D hit{};
    // The path that CanConnect refuses with an error code is answered here with S_OK and 0, for
    // not snapped.
    EXPECT_EQ(connection2->SnapToTerminal(other.proxy.GetUnknown(), &childPath, &hit, &snapped), S_OK);
    EXPECT_EQ(snapped, 0);
}

TEST_F(KxEquipmentChildrenTest, APictureOnlyComesFromTheModelLayer) {
    TestComponent& component = Make();
    KxComBitmap* bitmap = nullptr;
    // The base equipment has no picture of its own, so it answers with an error code and leaves
    // the pointer null.
    EXPECT_EQ(InterfaceOf<IComponent>(component.proxy, IID_IComponent)->GetBitmap(&bitmap), E_NOTIMPL);
    EXPECT_EQ(bitmap, nullptr);
}

} // namespace
