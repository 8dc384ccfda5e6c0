// The DC power supply's model: what it declares of itself, what its jacks answer with the switch off
// and on, the switch under the mouse, and its state record.
#include "KxH459.h"
#include "KxSwitch1.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;

constexpr UINT kSwitchPart = 3;

int State(KxH459& supply, int terminal, int domain = kxElectricalDomain) {
    // A start value that tells an untouched result from an answer: the hydraulic question below
    // must leave the 7 standing.
    int state = 7;
    supply.GetTerminalState(domain, state, terminal);
    return state;
}

// Each call toggles the switch, so the tests count their clicks. The action starts empty, and an
// empty return means that the equipment left no word in it for the caller.
std::string Click(KxH459& supply) {
    KxUIntArray path;
    path.assign({0, kSwitchPart});
    std::string action;
    supply.OnButtonDown(0, POINT{0, 0}, KxPoint3D(), path, action, kxWorkbenchWindow);
    return action;
}

TEST(KxH459, DeclaresItselfAsTheDcPowerSupply) {
    KxH459 supply(nullptr, 1);
    electest::ExpectIdentity(supply,
                             {"KxH459",
                              40020,
                              "DC Power Supply - H459",
                              {-60, 110, 60, -110},
                              {"Terminal (+)", "Terminal (-)", "Power Switch"},
                              {{40020, "&DC Power Supply - H459"}, {40020, "&DC Power Supply - H459"}}});
    KxPoint3D eye, target;
    double factor = 0.0;
    int width = 0, height = 0;
    supply.GetCloseUpViewByKind(kxCloseUpViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.z, 12.247, 1e-9);
    // That is 238.112 above the target, which puts the eye at z 250.359.
    EXPECT_NEAR(eye.z - target.z, 1.4882 * 160.0, 1e-6) << "along the record's direction, 160 times";
    EXPECT_EQ(width, 250);
}

// Off, "+" answers nothing and "-" the supply's "-"; on, "+" answers the supply's "+". Every other
// terminal number answers as "-" does; the jacks are never asked, so a supply wired to itself
// answers the same.
TEST(KxH459, PlusFollowsTheSwitchMinusIsAlwaysThere) {
    KxH459 supply(nullptr, 1);
    // Each jack is wired to the opposite pole of its own. If the supply passed on what a plug says
    // instead of its own answer, terminal 2 would read kxSupplyPlus and the checks would fail.
    auto plus = Plug(supply, 1, kxSupplyMinus);
    auto minus = Plug(supply, 2, kxSupplyPlus);
    EXPECT_EQ(State(supply, 1), kxNoSupply);
    EXPECT_EQ(State(supply, 2), kxSupplyMinus);
    EXPECT_EQ(State(supply, 1, kxHydraulicDomain), 7);
    EXPECT_EQ(Click(supply), "") << "the equipment takes the word";
    // 0 and 5 are no jack numbers; they pin the rule that only terminal 1 depends on the switch.
    for (int terminal : {2, 0, 5})
        EXPECT_EQ(State(supply, terminal), kxSupplyMinus) << terminal;
    EXPECT_EQ(State(supply, 1), kxSupplyPlus);
    // Checked after questions in both domains and with the switch off and on, so the zero covers
    // those paths.
    EXPECT_EQ(plus.model->questions + minus.model->questions, 0);
    Click(supply);
    EXPECT_EQ(State(supply, 1), kxNoSupply);
}

// A click tips the rocker: the lower half goes down and the upper half up, and it glows.
TEST(KxH459, TheRockerTipsAndGlowsWhenSwitchedOn) {
    KxH459 supply(nullptr, 1);
    const KxSwitch1& rocker = supply.GetPowerSwitch();
    EXPECT_EQ(rocker.GetBoxA().GetColor().GetIndex(), 64);
    EXPECT_EQ(rocker.GetBoxB().GetDirection().y, -0.7);
    // No UpdateAppearance call follows, so the click itself has to refresh the boxes for the
    // checks below to hold.
    Click(supply);
    EXPECT_EQ(rocker.GetState(), 1);
    EXPECT_EQ(rocker.GetBoxA().GetColor().GetIndex(), 65);
    EXPECT_EQ(rocker.GetBoxB().GetColor().GetIndex(), 65);
    EXPECT_EQ(rocker.GetBoxA().GetDirection().y, 0.7);
    EXPECT_EQ(rocker.GetBoxB().GetDirection().y, 0.0);
    int flags = 0;
    bool changed = false;
    // The flags start at 0, so a kxSolve found afterwards was raised by this call.
    supply.Integrate(kxFluidDomain, KxVector(), 0.0, flags, changed);
    EXPECT_TRUE(flags & kxSolve) << "the next cycle sees the switch";
}

TEST(KxH459, TheRecordHoldsTheSwitchAndRefusesAnotherVersion) {
    KxH459 supply(nullptr, 1);
    Click(supply);
    KxMemoryArchive stored(16);
    supply.SerializeState(stored, true);
    // Read as raw integers first, which fixes the order of the record: the supply's version, the
    // switch's version, the state. A symmetric mistake in storing and loading would slip past a
    // round trip alone.
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, switchVersion = 0, state = 0;
    stored.ReadInt(version).ReadInt(switchVersion).ReadInt(state);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(switchVersion, 1);
    EXPECT_EQ(state, 1);

    KxH459 restored(nullptr, 1);
    // Setting the mode again goes back to the start of the archive, as the same record has already
    // been read once above.
    stored.SetMode(KxMemoryArchive::loading);
    restored.SerializeState(stored, false);
    EXPECT_EQ(restored.GetPowerSwitch().GetState(), 1);
    EXPECT_EQ(restored.GetPowerSwitch().GetBoxA().GetColor().GetIndex(), 65) << "the rocker shows it";

    // One wrong version at a time: 2/1 has to fail on the supply's number, 1/2 on the switch's.
    // The stored state is 0 while the switch stands at 1, so a load that applied the state before
    // refusing would show in the last check.
    for (const auto& [outer, inner] : {std::pair{2, 1}, std::pair{1, 2}}) {
        KxMemoryArchive bad(16);
        bad.WriteInt(outer).WriteInt(inner).WriteInt(0);
        bad.SetMode(KxMemoryArchive::loading);
        try {
            // The refusal is a thrown string literal, hence the catch by const char*; an exception
            // of another type would not be caught here and would fail the test.
            restored.SerializeState(bad, false);
            ADD_FAILURE() << "a record of version " << outer << "/" << inner << " was read";
        } catch (const char* text) {
            EXPECT_STREQ(text, "Unknown file format!");
        }
        EXPECT_EQ(restored.GetPowerSwitch().GetState(), 1) << "the switch stays as it was";
    }
}

} // namespace
