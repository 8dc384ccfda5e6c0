// The 4-way, 3-position, double-solenoid directional valve with a tandem centre: solenoid 1 alone
// joins P with A and B with T (position 0), solenoid 2 alone P with B and A with T (2); with both or
// neither energised the spool centres (1), joining P with T and blocking A and B.
#pragma once

#include "framework/valves/KxSolenoidValve.h"

class KxH429 final : public KxSolenoidValve {
public:
    // Terminals: solenoid 1's jacks, solenoid 2's jacks, then the ports.
    static constexpr int sol1Plus = 1;
    static constexpr int sol1Minus = 2;
    static constexpr int sol2Plus = 3;
    static constexpr int sol2Minus = 4;
    static constexpr int portT = 5;
    static constexpr int portP = 6;
    static constexpr int portA = 7;
    static constexpr int portB = 8;

    KxH429(KxEquipment* owner, int drawFlags);
};
