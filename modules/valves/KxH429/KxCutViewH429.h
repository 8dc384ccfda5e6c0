// The 4-way, 3-position valve's cut-away window: the solenoid valves' section with this valve's
// spool, which has a tandem centre, a solenoid at each end and two equal centring springs.
#pragma once

#include "framework/valves/KxSolenoidCutView.h"

class KxCutViewH429 : public KxSolenoidCutView {
public:
    KxCutViewH429();
};
