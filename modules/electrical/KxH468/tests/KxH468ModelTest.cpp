// The relay's model: what it declares of itself, its contacts de-energised and energised, the coil
// rule and the passes it asks for, and its state record.
#include "KxH468.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;
using Plugs = std::vector<electest::InProcess<electest::TestPlug>>;

int State(KxH468& relay, int terminal) {
    int state = 7;
    relay.GetTerminalState(kxElectricalDomain, state, terminal);
    return state;
}

// One settling pass; the flags and the changed flag it leaves.
std::pair<int, bool> Pass(KxH468& relay) {
    int flags = 0;
    bool changed = false;
    relay.UpdateStates(kxStateUpdateCode, flags, changed);
    return {flags, changed};
}

// Plugs in the coil's jacks answering plus and minus (-1: nothing plugged in), and a pass.
Plugs Coil(KxH468& relay, int plus, int minus) {
    Plugs plugs;
    if (plus >= 0) plugs.push_back(Plug(relay, KxH468::coilPlus, plus));
    if (minus >= 0) plugs.push_back(Plug(relay, KxH468::coilMinus, minus));
    return plugs;
}

// A contact's jack names its contact set after its own name: the three sets' jacks tell apart.
TEST(KxH468, DeclaresItselfAsTheRelay) {
    KxH468 relay(nullptr, 1);
    electest::ExpectIdentity(relay, {"KxH468",
                                     40023,
                                     "Relay - H468",
                                     {-60, 55, 60, -65},
                                     {"Terminal (Common) 1", "Terminal (Common) 2", "Coil Terminal (+)",
                                      "Terminal (NC) 2", "Terminal (NC) 1", "Coil Terminal (-)", "Terminal (NO) 1",
                                      "Terminal (NO) 2", "Terminal (Common) 3", "Terminal (NC) 3",
                                      "Terminal (NO) 3"},
                                     {{40023, "&Relay - H468"}, {40023, "&Relay - H468"}}});
}

// Each jack's plug answers a hundred and its number, so an answer tells which jack was read. The
// coil's jacks answer as a load whatever their plugs see.
TEST(KxH468, EachCommonIsOnItsNcJackUntilTheCoilPullsItOverToItsNoJack) {
    // Terminals 1 to 12: the jack each reads, 0 for none, -1 for the coil's load.
    const std::array<int, 12> deEnergised = {5, 4, -1, 2, 1, -1, 0, 0, 10, 9, 0, 0};
    const std::array<int, 12> energised = {7, 8, -1, 0, 0, -1, 1, 2, 11, 0, 9, 0};
    KxH468 relay(nullptr, 1);
    Plugs plugs;
    for (int jack = 1; jack <= KxH468::jackCount; ++jack)
        plugs.push_back(Plug(relay, jack, 100 + jack));
    plugs[KxH468::coilPlus - 1].model->state = kxSupplyPlus;
    plugs[KxH468::coilMinus - 1].model->state = kxSupplyMinus;
    for (const auto& [table, on] : {std::pair{deEnergised, false}, std::pair{energised, true}}) {
        if (on) Pass(relay);
        ASSERT_EQ(relay.IsEnergised(), on);
        for (int terminal = 1; terminal <= 12; ++terminal) {
            const int read = table[static_cast<size_t>(terminal - 1)];
            const int expected = read < 0 ? kxLoadInput : read == 0 ? kxNoSupply : 100 + read;
            EXPECT_EQ(State(relay, terminal), expected) << "energised " << on << ", terminal " << terminal;
        }
    }
}

TEST(KxH468, TheCoilPullsInOnPlusAndMinusOnlyAndEachChangeAsksForAnotherPass) {
    struct Case {
        int plus;
        int minus;
        bool energised;
    };
    const Case cases[] = {
        {kxSupplyPlus, kxSupplyMinus, true}, {kxSupplyMinus, kxSupplyPlus, false},
        {kxSupplyPlus, kxSupplyPlus, false}, {kxSupplyPlus, kxLoadInput, false},
        {kxSupplyPlus, -1, false},           {-1, kxSupplyMinus, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plus << " " << c.minus);
        KxH468 relay(nullptr, 1);
        const Plugs plugs = Coil(relay, c.plus, c.minus);
        const auto [flags, changed] = Pass(relay);
        EXPECT_EQ(relay.IsEnergised(), c.energised);
        EXPECT_EQ(flags, c.energised ? kxStatePass : 0);
        EXPECT_FALSE(changed) << "nothing of the relay is drawn differently";
        EXPECT_EQ(Pass(relay).first, 0) << "no change, no pass more";
    }
}

TEST(KxH468, TheRecordHoldsTheCoilAsOneOrMinusOne) {
    KxH468 relay(nullptr, 1);
    const Plugs plugs = Coil(relay, kxSupplyPlus, kxSupplyMinus);
    Pass(relay);
    KxMemoryArchive stored(16);
    relay.SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, energised = 0;
    stored.ReadInt(version).ReadInt(energised);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(energised, 1);

    struct Case {
        int32_t stored;
        bool energised;
    };
    for (const Case c : {Case{1, true}, Case{-1, false}, Case{0, false}, Case{2, false}}) {
        KxH468 read(nullptr, 1);
        KxMemoryArchive record(16);
        record.WriteInt(1).WriteInt(c.stored);
        record.SetMode(KxMemoryArchive::loading);
        read.SerializeState(record, false);
        EXPECT_EQ(read.IsEnergised(), c.energised) << c.stored;
    }
    KxMemoryArchive bad(16);
    bad.WriteInt(2).WriteInt(-1);
    bad.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { relay.SerializeState(bad, false); });
    EXPECT_TRUE(relay.IsEnergised());
}

} // namespace
