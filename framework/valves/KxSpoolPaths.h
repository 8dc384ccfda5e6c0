// The rows of a four-port spool valve, whichever way its spool joins the ports: each open path an
// ideal junction (no pressure drop, no flow-dependent term), each blocked port a dead end.
#pragma once

#include "framework/core/KxMatrix.h"
#include "framework/core/KxVector.h"

#include <array>

class KxTerminalHydM;

namespace kxvalve {

constexpr int kSpoolPorts = 4;

// The ports in the valve's own order, the port joined to each in the spool's present position (a port
// joined to itself is blocked) and the pressure each port kept from the last solution, the
// reference of a line trapped at it.
struct SpoolPorts {
    std::array<KxTerminalHydM*, kSpoolPorts> ports{};
    std::array<int, kSpoolPorts> partner{};
    std::array<double, kSpoolPorts> held{};
};

// Each port takes over the flow variable of the line at its partner port, negated: on an open path
// what enters at one port leaves at the other. Then, in order:
// - the dead ends: a free port on an open path whose partner's line has a flow, and a blocked port
//   whose own line has one. The line is held at its kept pressure where it is closed at its far end
//   too (the port's closed flag cleared), else it carries no flow (the flag set);
// - the paths through ports 0 and 1, each once: continuity when both lines have flows, the pressure
//   0 when neither does, and always equal pressures at the two ends;
// - every blocked port without a line held at pressure 0.
void AppendSpoolRows(const SpoolPorts& spool, KxValues x, KxMatrix* jacobian, KxResidual residual);

} // namespace kxvalve
