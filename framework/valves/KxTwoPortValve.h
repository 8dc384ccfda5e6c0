// The rows the two-port valves (the needle and the pressure-compensated flow control valves, the
// check valve) write for their ports wherever the valve does not join two linked lines by its own
// equations: a free port, and a valve closed against its pressure.
#pragma once

#include "framework/hydraulics/KxHydraulics.h"

#include <array>

class KxCutAway;
class KxMemoryArchive;
class KxSubPart;
class KxTerminalHyd;

namespace kxvalve {

struct Port {
    KxTerminalHyd* terminal = nullptr;
    kxhyd::PortSolution at;
    // The pressure the port keeps while nothing else fixes it: the last solution's.
    double held = 0.0;
};

// The two port rows, by which ports are linked:
// - neither: ports[first] held; the other held too when blocked, else joined to it (p0 - p1);
// - one: the free port held when blocked, else joined to the linked one; then the linked port's
//   line closed, the free port reporting on it;
// - both, blocked: both lines closed, the other port's before first's, each reported on by the
//   opposite port.
// Both linked and not blocked, the valve's own rows join them: nothing is written and the answer is
// false.
bool AppendPortRows(const std::array<Port, 2>& ports, int first, bool blocked, KxMatrix* jacobian,
                    KxResidual residual, size_t n);

// The state record of the flow control valves: the knob valves' record (KxKnobValveState.h) with the
// two port pressures of the last solution, then the direction flag.
struct FlowValveState {
    std::array<double, 2> pressures{};
    double lastSetting = 0.0;
    int32_t direction = 0;
};
void StoreFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob, const KxCutAway& cutAway,
                         const FlowValveState& state);
// Reads the knob's state into the knob and answers the rest. Another version, or a direction other
// than 0 and 1, throws the text "Unknown file format!" (KxSerializeState then puts the knob back).
FlowValveState LoadFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob,
                                  KxCutAway& cutAway);

// The line state a blocked valve answers for the line at one port: the other port's closed flag, set
// when that line was closed with a flow row.
int BlockedState(const KxTerminalHyd& other);

} // namespace kxvalve
