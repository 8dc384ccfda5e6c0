// The 2-position solenoid valve's cut-away window, energised and on its spring.
#include "KxH432.h"
#include "SolenoidCutAway.h"
#include "SolenoidValveFixture.h"

namespace {

using namespace valvetest;

using H432CutAway = SolenoidValve<KxH432>;

TEST_F(H432CutAway, TheSolenoidShowsPToAAndTheSpringPToB) {
    const struct {
        const char* name;
        Coil sol;
        const CutAwayShows& shows;
    } cases[] = {
        {"energised: P to A, B to T", kPowered, kShiftedLeft},
        {"spring: P to B, A to T", kOff, kShiftedRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        Wire(0, c.sol);
        Pass();
        ExpectCutAwayShows(Model(), c.shows);
    }
}

} // namespace
