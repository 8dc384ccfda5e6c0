// The 4-way, 2-position, single-solenoid directional valve: at rest its spring holds P joined with B
// and A with T (position 1); the energised solenoid shifts it to join P with A and B with T (0).
#pragma once

#include "framework/valves/KxSolenoidValve.h"

class KxH432 final : public KxSolenoidValve {
public:
    // Terminals: the solenoid's jacks, then the ports.
    static constexpr int solPlus = 1;
    static constexpr int solMinus = 2;
    static constexpr int portT = 3;
    static constexpr int portP = 4;
    static constexpr int portA = 5;
    static constexpr int portB = 6;

    KxH432(KxEquipment* owner, int drawFlags);
};
