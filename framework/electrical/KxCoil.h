// The rule of a coil, or a sensor's supply, on two jacks: it is powered while both jacks are linked,
// its "+" jack on a supply's "+" and its "-" jack on the supply's "-". Shared by the electrical
// devices and the solenoid valves.
#pragma once

class KxTerminal;

// A jack that is not linked is not asked.
bool KxIsPowered(KxTerminal& plus, KxTerminal& minus);

// What the jack sees through its link: kxNoSupply when nothing is plugged in, or when the question
// came round to a wire that is already answering it (the answer is preset, and such a wire returns
// without writing).
int KxJackState(KxTerminal& jack);
