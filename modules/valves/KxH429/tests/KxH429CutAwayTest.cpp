// The 3-position solenoid valve's cut-away window for each spool position the solenoids select.
#include "KxH429.h"
#include "SolenoidCutAway.h"
#include "SolenoidValveFixture.h"

namespace {

using namespace valvetest;

using H429CutAway = SolenoidValve<KxH429>;

TEST_F(H429CutAway, EachSolenoidShowsItsRoutesAndTheCentreNone) {
    const struct {
        const char* name;
        Coil sol1;
        Coil sol2;
        const CutAwayShows& shows;
    } cases[] = {
        {"solenoid 1: P to A, B to T", kPowered, kOff, kShiftedLeft},
        {"neither: centred", kOff, kOff, kCentred},
        {"solenoid 2: P to B, A to T", kOff, kPowered, kShiftedRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        Wire(0, c.sol1);
        Wire(1, c.sol2);
        Pass();
        ExpectCutAwayShows(Model(), c.shows);
    }
}

} // namespace
