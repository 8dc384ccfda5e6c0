// The 4-way, 2-position valve's cut-away window: the solenoid valves' section with this valve's
// shorter spool and travel, its solenoid at the left end and its spring cap at the right, drawn 40
// pixels further left.
#pragma once

#include "framework/valves/KxSolenoidCutView.h"

class KxCutViewH432 : public KxSolenoidCutView {
public:
    KxCutViewH432();
};
