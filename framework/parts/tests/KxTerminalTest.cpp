// Terminals: the node numbers and values the simulation exchanges, their kinds, and their links to a
// partner component, which they reach only through its interfaces and never while holding their lock.
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalHyd.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/parts/KxTerminalMec.h"
#include "testsupport/FakeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// The smallest concrete hydraulic terminal: it has no owner, answers fixed types and draws
// nothing, so the tests see the base class's behaviour.
class HydPort : public KxTerminalHyd {
public:
    HydPort() : KxTerminalHyd(nullptr) {}
    int GetConnectorType() const override { return 1; }
    int GetTerminalType() const override { return 1; }
    void DrawGeometry(int) override {}
};

class MecPort : public KxTerminalMec {
public:
    MecPort() : KxTerminalMec(nullptr) {}
    int GetConnectorType() const override { return 4; }
    int GetTerminalType() const override { return 4; }
    void DrawGeometry(int) override {}
};

TEST(KxTerminalHydTest, ANewPortHasNoNodesAndAPositiveBranchSign) {
    HydPort port;
    for (int index : {-1, 0, 1, 2, 3})
        EXPECT_EQ(port.GetNode(index), -1) << index;
    // Quantity 2 is the one that starts at 1.0. The others read 0.0, also those the port does not
    // store, such as 17.
    const std::pair<int, double> values[] = {{2, 1.0}, {4, 0.0}, {5, 0.0}, {0, 0.0}, {3, 0.0}, {17, 0.0}};
    for (const auto& [quantity, value] : values)
        EXPECT_EQ(port.GetValue(quantity), value) << quantity;
}

// Foreign indices and quantities are dropped silently: node 2 was set to 12 but reads -1, and
// quantity 6 was set to 6.5 but reads 0.0. The fractions used are exact in binary, so the doubles
// can be compared for equality.
TEST(KxTerminalHydTest, OnlyItsOwnNodesAndQuantitiesAreKept) {
    HydPort port;
    for (int index : {0, 1, 2, 3})
        port.SetNode(index, 10 + index);
    for (int quantity : {0, 2, 3, 4, 5, 6})
        port.SetValue(quantity, 0.5 + quantity);
    EXPECT_EQ(port.GetNode(0), 10);
    EXPECT_EQ(port.GetNode(1), 11);
    EXPECT_EQ(port.GetNode(2), -1);
    EXPECT_EQ(port.GetValue(2), 2.5);
    EXPECT_EQ(port.GetValue(4), 4.5);
    EXPECT_EQ(port.GetValue(5), 5.5);
    EXPECT_EQ(port.GetValue(0), 0.0);
    EXPECT_EQ(port.GetValue(6), 0.0);
    port.ResetNodes();
    EXPECT_EQ(port.GetNode(0), -1);
    EXPECT_EQ(port.GetNode(1), -1);
    EXPECT_EQ(port.GetValue(4), 4.5) << "values survive the numbering pass";
}

// The mechanical numbering does not overlap the hydraulic one, which uses nodes 0 and 1. Quantity
// 2, kept by a hydraulic port, is ignored here: 2.25 is set and 0.0 is read.
TEST(KxTerminalMecTest, NodesLiveAtIndicesTwoAndThree) {
    MecPort port;
    for (int index : {0, 1, 2, 3, 4})
        port.SetNode(index, 20 + index);
    EXPECT_EQ(port.GetNode(0), -1);
    EXPECT_EQ(port.GetNode(1), -1);
    EXPECT_EQ(port.GetNode(2), 22);
    EXPECT_EQ(port.GetNode(3), 23);
    EXPECT_EQ(port.GetNode(4), -1);
    for (int quantity : {0, 2, 6, 17})
        port.SetValue(quantity, quantity + 0.25);
    EXPECT_EQ(port.GetValue(0), 0.25);
    EXPECT_EQ(port.GetValue(6), 6.25);
    EXPECT_EQ(port.GetValue(17), 17.25);
    EXPECT_EQ(port.GetValue(2), 0.0);
    port.ResetNodes();
    EXPECT_EQ(port.GetNode(2), -1);
    EXPECT_EQ(port.GetNode(3), -1);
}

TEST(KxTerminalTest, KindsAccumulateDownTheClassTree) {
    HydPort hydraulic;
    MecPort mechanical;
    KxTerminalHydM quickConnect(nullptr, 1);
    struct Case {
        const KxTerminal* terminal;
        const char* name;
        // Indexed by the kind number given to IsOfType. A derived terminal answers to its base's
        // kinds as well, so the quick-connect adds kind 2 to the hydraulic port's 0 and 1.
        bool kinds[6];
    };
    const Case cases[] = {
        {&hydraulic, "hydraulic", {true, true, false, false, false, false}},
        {&quickConnect, "quick-connect", {true, true, true, false, false, false}},
        {&mechanical, "mechanical", {true, false, false, false, true, false}},
    };
    for (const Case& c : cases)
        for (int kind = 0; kind < 6; ++kind)
            EXPECT_EQ(c.terminal->IsOfType(kind), c.kinds[kind]) << c.name << " kind " << kind;
}

TEST(KxTerminalTest, AnUnlinkedPortIsOpenOrClosedAndPropagatesNothing) {
    HydPort port;
    int state = 0;
    port.GetLinkState(state);
    EXPECT_EQ(state, 1);
    port.SetClosed(1);
    port.GetLinkState(state);
    EXPECT_EQ(state, 3);
    // The 2 is neither of the states the port itself reports here, so an unwanted write would
    // show.
    state = 2;
    port.PropagateState(&state, 1);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(port.Disconnect(), 0);
    EXPECT_FALSE(port.IsLinked());
}

class KxTerminalLinkTest : public ::testing::Test {
protected:
    // Links the port to the partner's terminal 4, then empties the log, so that a test reads only
    // the calls it caused itself.
    void SetUp() override {
        m_port.SetLink(KxCOMObject(m_partner.Identity()), 4);
        m_partner.TakeLog();
    }

    // Declared before the port, so it is destroyed after it: the port can still give back its link
    // to a living partner.
    FakeComponent m_partner{"Partner", FakeComponent::kModule};
    HydPort m_port;
};

// The port passes on the partner's terminal number, 4, and copies the answer back. The state given
// to PropagateState goes both ways: 2 is sent, and it returns raised by the fake's step.
TEST_F(KxTerminalLinkTest, ALinkedPortAsksItsPartnerAboutItsTerminal) {
    int state = 0;
    m_port.GetLinkState(state);
    EXPECT_EQ(m_partner.TakeLog(), "ICalcul::GetTerminalState 1 4");
    EXPECT_EQ(state, fake::kFirstLong);
    state = 2;
    m_port.PropagateState(&state, 5);
    EXPECT_EQ(m_partner.TakeLog(), "ICalcul::PropagateState 1 2 4 5");
    EXPECT_EQ(state, 2 + fake::kStep);
}

TEST_F(KxTerminalLinkTest, DisconnectingTellsThePartnerOnceAndLetsItGo) {
    const ULONG held = m_partner.References();
    KxCOMObject partner;
    int partnerTerminal = 0;
    m_port.GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner.GetUnknown(), m_partner.Identity());
    EXPECT_EQ(partnerTerminal, 4);
    // This extra reference must go first, or it would hide the one that Disconnect gives back and
    // the count would not fall below held.
    partner.Release();

    EXPECT_EQ(m_port.Disconnect(), 1);
    EXPECT_EQ(m_partner.TakeLog(), "IConnection::DisconnectTerminal 4");
    EXPECT_FALSE(m_port.IsLinked());
    EXPECT_LT(m_partner.References(), held);
    EXPECT_EQ(m_port.Disconnect(), 0);
    EXPECT_EQ(m_partner.TakeLog(), "");
}

// Partner terminal 0 means there is no terminal to tell, so Disconnect answers 1 without a call
// and leaves the link in place. Setting an empty object is what clears it.
TEST_F(KxTerminalLinkTest, ALinkWithoutAPartnerTerminalIsKeptByDisconnect) {
    m_port.SetLink(KxCOMObject(m_partner.Identity()), 0);
    m_partner.TakeLog();
    EXPECT_EQ(m_port.Disconnect(), 1);
    EXPECT_EQ(m_partner.TakeLog(), "");
    EXPECT_TRUE(m_port.IsLinked());
    m_port.SetLink(KxCOMObject(), 0);
    EXPECT_FALSE(m_port.IsLinked());
}

// The calls of a solve borrow the partner's calculation interface with one reference, given back
// when the handle goes; a partner that does not calculate is still a link, whose state is the
// preset closed one, and a free port lends nothing.
TEST_F(KxTerminalLinkTest, TheCalculationBorrowsThePartnersInterfaceWithOneReference) {
    const ULONG held = m_partner.References();
    {
        KxCalculHandle calcul;
        int partnerTerminal = 0;
        ASSERT_TRUE(m_port.GetPartnerCalcul(calcul, &partnerTerminal));
        EXPECT_TRUE(calcul);
        EXPECT_EQ(partnerTerminal, 4);
        EXPECT_EQ(m_partner.References(), held + 1);
        double value = 0.0;
        calcul.GetTerminalValue(3, partnerTerminal, value);
        EXPECT_EQ(m_partner.TakeLog(), "ICalcul::GetTerminalValue 3 4");
    }
    EXPECT_EQ(m_partner.References(), held);

    // Offers IComponent alone, so asking it for the calculation interface yields nothing.
    // GetPartnerCalcul then answers true with an empty handle; callers must test the handle as
    // well as the result.
    FakeComponent silent{"Silent", {IID_IComponent}};
    m_port.SetLink(KxCOMObject(silent.Identity()), 2);
    KxCalculHandle calcul;
    int partnerTerminal = 0;
    EXPECT_TRUE(m_port.GetPartnerCalcul(calcul, &partnerTerminal)) << "linked, though it does not calculate";
    EXPECT_FALSE(calcul);
    int state = 0;
    m_port.GetLinkState(state);
    EXPECT_EQ(state, kxClosedState);

    // Besides testing the free port, this drops the link to the local partner before that goes out
    // of scope, since the fixture's port outlives it.
    m_port.SetLink(KxCOMObject(), 0);
    EXPECT_FALSE(m_port.GetPartnerCalcul(calcul, &partnerTerminal));
    EXPECT_FALSE(calcul);
    EXPECT_EQ(partnerTerminal, 0);
    EXPECT_EQ(silent.TakeLog(), "");
}

// A partner that, while it is being called, has another thread use the calling terminal: the terminal
// must not hold its lock across the call, or that thread would wait for ever.
class CallingBack : public KxEquipment {
public:
    CallingBack() : KxEquipment(nullptr) {}
    // The callback runs before the state is written, so the other thread has finished with the
    // terminal by the time the answer comes back.
    void GetTerminalState(int, int& state, int) override {
        onCall();
        state = 2;
    }
    void PropagateState(int, int&, int, int) override { onCall(); }
    void DisconnectTerminal(int) override { onCall(); }

    // Must be set before the partner is called: an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onCall;
};

// The factory is a plain function that can hand nothing else out, so the test finds the new object
// here to set its callback.
CallingBack* g_callingBack = nullptr;

KxEquipment* CreateCallingBack() {
    g_callingBack = new CallingBack;
    return g_callingBack;
}

// Goes through the three calls that reach the partner: reading the state, propagating it and
// disconnecting. A lock held across one of them shows as a test that hangs, not as a failed
// expectation.
TEST(KxTerminalConcurrencyTest, NoCallToThePartnerHoldsTheTerminalsLock) {
    auto* object = new KxComBase(&CreateCallingBack);
    KxCOMObject partner(static_cast<IComponent*>(object));
    object->Release();
    HydPort port;
    // The partner terminal must not be 0, or Disconnect would not call the partner and the count
    // would stop at 2.
    port.SetLink(partner, 2);
    int calls = 0;
    bool linkedDuringDisconnect = true;
    // A separate thread is needed because a recursive lock would let the calling thread in again.
    // The join keeps the partner's call open until that thread has read the link, and it also
    // makes the plain variables safe to read afterwards.
    g_callingBack->onCall = [&] {
        // The partner is read in the terminal's lock, which the calling thread must not hold.
        std::thread other([&] {
            ++calls;
            KxCOMObject held;
            port.GetPartner(held, nullptr);
            // Overwritten by each call, so the value left at the end is the one seen during
            // Disconnect, the last of them.
            linkedDuringDisconnect = held.GetUnknown() != nullptr;
        });
        other.join();
    };
    int state = 0;
    port.GetLinkState(state);
    EXPECT_EQ(state, 2);
    port.PropagateState(&state, 1);
    EXPECT_EQ(port.Disconnect(), 1);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(linkedDuringDisconnect) << "the link is gone before the partner hears of it";
}

} // namespace
