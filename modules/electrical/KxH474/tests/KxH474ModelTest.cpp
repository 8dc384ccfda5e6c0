// The pilot-lamp station's model: what it declares of itself, its jacks answering as loads, the
// lamp rule for each lamp and the refresh it asks for, and its state record.
#include "KxH474.h"
#include "KxLamp2.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;
using Plugs = std::vector<electest::InProcess<electest::TestPlug>>;

TEST(KxH474, DeclaresItselfAsThePilotLampStation) {
    KxH474 station(nullptr, 1);
    // The names run from jack 1 to jack 4. The upper lamp is lamp 2, so its jacks 1 and 2 come
    // first with the higher lamp number.
    electest::ExpectIdentity(
        station, {"KxH474",
                  40025,
                  "Pilot-Lamp Station - H474",
                  {-35, 85, 35, -85},
                  {"Terminal (Lamp 2)", "Terminal (Lamp 2)", "Terminal (Lamp 1)",
                   "Terminal (Lamp 1)"},
                  {{40025, "&Pilot-Lamp Station - H474"}, {40025, "&Pilot-Lamp Station - H474"}}});
}

// Two lamps in series between "+" and "-" therefore stay dark: the jacks between them answer 1.
TEST(KxH474, EveryJackAnswersAsALoadWhetherOrNotItsLampIsLit) {
    KxH474 station(nullptr, 1);
    const Plugs plugs = {Plug(station, 1, kxSupplyPlus), Plug(station, 2, kxSupplyMinus)};
    for (bool lit : {false, true}) {
        // The first round runs before any settling pass, with the lamp still dark; the second
        // lights it through the plugs on jacks 1 and 2.
        if (lit) {
            int flags = 0;
            bool changed = false;
            station.UpdateStates(kxStateUpdateCode, flags, changed);
            ASSERT_TRUE(station.GetLamp(KxH474::upperLamp).IsOn());
        }
        // Terminal 7 lies beyond the four jacks and still answers as a load, because the answer
        // does not depend on the terminal number.
        for (int terminal : {1, 2, 3, 4, 7}) {
            int state = 7;
            station.GetTerminalState(kxElectricalDomain, state, terminal);
            EXPECT_EQ(state, kxLoadInput) << terminal;
        }
    }
    // A question from another domain must leave the caller's value alone, so the 7 put in
    // beforehand has to come back.
    int state = 7;
    station.GetTerminalState(kxHydraulicDomain, state, 1);
    EXPECT_EQ(state, 7);
}

// Jacks 1 and 2 feed the upper lamp, 3 and 4 the lower; -1: nothing plugged in.
TEST(KxH474, ALampLightsOnPlusAndMinusEitherWayRoundAndAsksForARefreshWhenItChanges) {
    struct Case {
        int first;
        int second;
        bool on;
    };
    // Two loads stand for a lamp wired in series with another, where neither jack sees a supply.
    // In the last case the second jack stays empty, and "+" alone must not light the lamp.
    const Case cases[] = {
        {kxSupplyPlus, kxSupplyMinus, true}, {kxSupplyMinus, kxSupplyPlus, true},
        {kxSupplyPlus, kxSupplyPlus, false}, {kxSupplyMinus, kxSupplyMinus, false},
        {kxLoadInput, kxLoadInput, false},   {kxSupplyPlus, -1, false},
    };
    // The jack given is the first of the lamp's pair; the second is the next number, so the lower
    // lamp is tested on jacks 3 and 4.
    for (const auto& [lamp, jack] : {std::pair{KxH474::upperLamp, 1}, std::pair{KxH474::lowerLamp, 3}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "jack " << jack << ": " << c.first << " " << c.second);
            // A new station for every case starts with both lamps dark, so a change is reported
            // exactly when the case lights the lamp.
            KxH474 station(nullptr, 1);
            Plugs plugs = {Plug(station, jack, c.first)};
            if (c.second >= 0) plugs.push_back(Plug(station, jack + 1, c.second));
            int flags = 0;
            bool changed = false;
            station.UpdateStates(kxStateUpdateCode, flags, changed);
            EXPECT_EQ(station.GetLamp(lamp).IsOn(), c.on);
            EXPECT_FALSE(
                station.GetLamp(lamp == KxH474::upperLamp ? KxH474::lowerLamp : KxH474::upperLamp).IsOn());
            EXPECT_EQ(changed, c.on) << "a lamp that changed is redrawn";
            EXPECT_EQ(flags, 0) << "no device reads a lamp";
            // The same wiring gives the same state in the second pass, so the flag, cleared here,
            // must stay clear even for a lit lamp.
            changed = false;
            station.UpdateStates(kxStateUpdateCode, flags, changed);
            EXPECT_FALSE(changed) << "nothing changed";
        }
    }
}

TEST(KxH474, TheRecordHoldsBothLamps) {
    KxH474 station(nullptr, 1);
    station.GetLamp(KxH474::upperLamp).SetState(1);
    KxMemoryArchive stored(16);
    station.SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, lower = -1, upper = -1;
    // Reading the bare numbers pins the order of the record: the lower lamp comes first, although
    // the settling pass looks at the upper one first. With just the upper lamp lit, swapped fields
    // would show as 1, 0.
    stored.ReadInt(version).ReadInt(lower).ReadInt(upper);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);

    KxH474 read(nullptr, 1);
    // The three reads above went through the whole record; setting the mode again lets the load
    // begin at the version.
    stored.SetMode(KxMemoryArchive::loading);
    read.SerializeState(stored, false);
    EXPECT_FALSE(read.GetLamp(KxH474::lowerLamp).IsOn());
    EXPECT_TRUE(read.GetLamp(KxH474::upperLamp).IsOn());

    KxMemoryArchive bad(16);
    // Version 2 with both lamps on: the lower lamp is dark at this point, so it would light up if
    // any of the refused record were applied.
    bad.WriteInt(2).WriteInt(1).WriteInt(1);
    bad.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { read.SerializeState(bad, false); });
    EXPECT_FALSE(read.GetLamp(KxH474::lowerLamp).IsOn());
}

} // namespace
