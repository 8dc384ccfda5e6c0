/*
 * Presets the answer to kxNoSupply before asking a jack's link, and checks both links before
 * reading either side of a coil.
 */
#include "framework/electrical/KxCoil.h"

#include "framework/core/KxProtocol.h"
#include "framework/equipment/KxTerminal.h"

int KxJackState(KxTerminal& jack) {
    int state = kxNoSupply;
    jack.GetLinkState(state);
    return state;
}

bool KxIsPowered(KxTerminal& plus, KxTerminal& minus) {
    if (!plus.IsLinked() || !minus.IsLinked()) return false;
    return KxJackState(plus) == kxSupplyPlus && KxJackState(minus) == kxSupplyMinus;
}
