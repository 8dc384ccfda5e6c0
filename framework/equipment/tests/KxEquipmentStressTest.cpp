// Linking and unlinking on the user interface thread while a calculator worker propagates states
// through the same terminals: neither waits for the other for ever, and every propagation ends.
#include "TestEquipment.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kRounds = 20000;

TEST(KxEquipmentStressTest, LinkingAndPropagatingAtOnceNeitherDeadlocksNorRaces) {
    TestConfig config;
    config.terminals = 2;
    config.passThrough = true;
    TestComponent a = MakeComponent(config);
    TestComponent b = MakeComponent(config);
    TestComponent mounted = MakeComponent();

    // A's terminal 2 and B's terminal 1 are linked and unlinked; states enter at A's terminal 1 and at
    // B's terminal 2 and cross the link whenever it is there.
    std::thread worker([a = a.proxy, b = b.proxy]() mutable {
        for (int round = 0; round < kRounds; ++round) {
            int state = 2;
            a.PropagateState(kxHydraulicDomain, state, 1, 1);
            b.PropagateState(kxHydraulicDomain, state, 2, 1);
        }
    });
    KxCOMObject uiA = a.proxy;
    KxCOMObject uiB = b.proxy;
    KxCOMObject uiMounted = mounted.proxy;
    for (int round = 0; round < kRounds; ++round) {
        uiA.SetActivePart(2);
        uiA.SetTerminalLink(uiB, 1);
        uiB.SetActivePart(1);
        uiB.SetTerminalLink(uiA, 2);
        // The child list changes while the worker walks with the equipment's lock held.
        uiA.SetActivePart(0);
        uiA.Notify(kxChildLink, uiMounted);
        uiA.RemoveLink(kxChildLink, uiMounted);
        if (round % 2)
            uiA.DisconnectTerminal(2);
        else
            uiB.DisconnectTerminal(1);
    }
    worker.join();

    EXPECT_GE(a->propagations, kRounds);
    EXPECT_GE(b->propagations, kRounds);
    EXPECT_FALSE(a->Port(2).IsLinked());
    EXPECT_FALSE(b->Port(1).IsLinked());
    EXPECT_EQ(a->GetChildCount(), 0);
}

} // namespace
