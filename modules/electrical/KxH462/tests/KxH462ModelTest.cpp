// The pushbutton station's model: what it declares of itself, its contacts under every pair of
// button states, the buttons under the mouse with and without the control key, and its state
// record, which keeps no button.
#include "KxH462.h"
#include "KxSwitch3.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

using electest::Plug;

constexpr UINT kNoButtonPart = 5;
constexpr UINT kNcButtonPart = 6;

int State(KxH462& station, int terminal) {
    int state = 7;
    station.GetTerminalState(kxElectricalDomain, state, terminal);
    return state;
}

std::string Press(KxH462& station, UINT part) {
    KxUIntArray path;
    path.assign({0, part});
    std::string action;
    station.OnButtonDown(0, POINT{0, 0}, KxPoint3D(), path, action, kxWorkbenchWindow);
    return action;
}

std::string Release(KxH462& station, int flags = 0) {
    std::string action;
    station.OnButtonUp(flags, KxPoint3D(), action);
    return action;
}

// One settling pass of the calculator over the station; the flags it raised.
int SettlingPass(KxH462& station) {
    int flags = 0;
    bool changed = false;
    station.UpdateStates(kxStateUpdateCode, flags, changed);
    return flags;
}

int TakeFlags(KxH462& station) {
    int flags = 0;
    bool changed = false;
    station.Integrate(kxFluidDomain, KxVector(), 0.0, flags, changed);
    return flags;
}

TEST(KxH462, DeclaresItselfAsThePushbuttonStation) {
    KxH462 station(nullptr, 1);
    electest::ExpectIdentity(
        station, {"KxH462",
                  40021,
                  "Pushbutton Station - H462",
                  {-35, 85, 35, -85},
                  {"Terminal (NC) 1", "Terminal (NO) 1", "Terminal (NC) 2", "Terminal (NO) 2",
                   "Pushbutton (NO)", "Pushbutton (NC)"},
                  {{40021, "&Pushbutton Station - H462"}, {40021, "&Pushbutton Station - H462"}}});
}

// Each jack's plug answers its own number times ten, so an answer tells which jack was read.
TEST(KxH462, TheNcContactJoinsOneAndThreeTheNoContactTwoAndFour) {
    struct Case {
        int no;
        int nc;
        std::array<int, 5> answers; // terminals 1 to 5
    };
    const Case cases[] = {
        {0, 0, {30, 0, 10, 0, 0}},
        {1, 0, {30, 40, 10, 20, 0}},
        {0, 1, {0, 0, 0, 0, 0}},
        {1, 1, {0, 40, 0, 20, 0}},
    };
    KxH462 station(nullptr, 1);
    std::vector<electest::InProcess<electest::TestPlug>> plugs;
    for (int jack = 1; jack <= KxH462::jackCount; ++jack)
        plugs.push_back(Plug(station, jack, 10 * jack));
    for (const Case& c : cases) {
        station.GetButton(KxH462::noButton).SetState(c.no);
        station.GetButton(KxH462::ncButton).SetState(c.nc);
        for (int terminal = 1; terminal <= 5; ++terminal)
            EXPECT_EQ(State(station, terminal), c.answers[static_cast<size_t>(terminal - 1)])
                << "NO " << c.no << ", NC " << c.nc << ", terminal " << terminal;
    }
}

// Pressed, a button sinks into its collar and the view keeps it in hand; let go it springs back,
// unless the control key is held, which latches it until the next plain click.
TEST(KxH462, AButtonIsPressedWhileHeldOrUntilTheNextClickWhenLetGoWithTheControlKey) {
    KxH462 station(nullptr, 1);
    KxSwitch3& button = station.GetButton(KxH462::noButton);
    TakeFlags(station);
    EXPECT_EQ(Press(station, kNoButtonPart), kxPushingPart) << "left for the view";
    EXPECT_EQ(button.GetState(), 1);
    EXPECT_EQ(button.GetCap().GetPosition().z, -3.0);
    EXPECT_TRUE(TakeFlags(station) & kxSolve);
    SettlingPass(station);
    EXPECT_EQ(Release(station), "") << "the equipment takes the word";
    EXPECT_EQ(button.GetState(), 0);
    EXPECT_EQ(button.GetCap().GetPosition().z, 0.0);
    EXPECT_TRUE(TakeFlags(station) & kxSolve);

    Press(station, kNoButtonPart);
    EXPECT_EQ(Release(station, kxControlKeyFlag), "");
    EXPECT_EQ(button.GetState(), 1) << "latched";
    EXPECT_EQ(TakeFlags(station) & kxSolve, kxSolve) << "from the press";
    Press(station, kNoButtonPart);
    SettlingPass(station);
    Release(station);
    EXPECT_EQ(button.GetState(), 0) << "released by the next plain click";

    EXPECT_EQ(Press(station, kNcButtonPart), kxPushingPart);
    EXPECT_EQ(station.GetButton(KxH462::ncButton).GetState(), 1);
    EXPECT_EQ(button.GetState(), 0) << "the other button stays";
}

// A click shorter than a calculation cycle still acts once: the cap springs back at once, the
// contact holds until a settling pass has seen it and opens at the next, which the others hear of.
TEST(KxH462, AClickLetGoBeforeASettlingPassSawItStillActsOnce) {
    KxH462 station(nullptr, 1);
    std::vector<electest::InProcess<electest::TestPlug>> plugs;
    for (int jack = 1; jack <= KxH462::jackCount; ++jack)
        plugs.push_back(Plug(station, jack, 10 * jack));
    KxSwitch3& button = station.GetButton(KxH462::noButton);
    Press(station, kNoButtonPart);
    EXPECT_EQ(Release(station), "");
    EXPECT_EQ(button.GetCap().GetPosition().z, 0.0) << "the cap springs back";
    EXPECT_EQ(State(station, 2), 40) << "the contact holds";
    EXPECT_EQ(SettlingPass(station) & kxStatePass, 0) << "the pass that sees it changes nothing";
    EXPECT_EQ(State(station, 2), 40);
    EXPECT_EQ(SettlingPass(station) & kxStatePass, kxStatePass) << "the next lets go and says so";
    EXPECT_EQ(State(station, 2), 0);
    EXPECT_EQ(button.GetState(), 0);
    EXPECT_EQ(SettlingPass(station) & kxStatePass, 0);

    // A new press before the held one was let go starts afresh.
    Press(station, kNoButtonPart);
    Release(station);
    Press(station, kNoButtonPart);
    SettlingPass(station);
    SettlingPass(station);
    EXPECT_EQ(button.GetState(), 1) << "still held by the mouse";
    Release(station);
    EXPECT_EQ(button.GetState(), 0) << "seen, let go at once";
}

// The record is the version alone: a station read back starts with its buttons released, and a
// snapshot put back leaves a latched button latched.
TEST(KxH462, TheRecordKeepsNoButton) {
    KxH462 station(nullptr, 1);
    station.GetButton(KxH462::noButton).SetState(1);
    KxMemoryArchive stored(16);
    station.SerializeState(stored, true);
    stored.WriteInt(1234);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0, next = 0;
    stored.ReadInt(version).ReadInt(next);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(next, 1234);

    KxH462 read(nullptr, 1);
    stored.SetMode(KxMemoryArchive::loading);
    read.SerializeState(stored, false);
    EXPECT_EQ(read.GetButton(KxH462::noButton).GetState(), 0);
    stored.SetMode(KxMemoryArchive::loading);
    station.SerializeState(stored, false);
    EXPECT_EQ(station.GetButton(KxH462::noButton).GetState(), 1);

    KxMemoryArchive bad(16);
    bad.WriteInt(2);
    bad.SetMode(KxMemoryArchive::loading);
    electest::ExpectRefused([&] { station.SerializeState(bad, false); });
}

} // namespace
