/*
 * Writes the port equations of a two-port valve and keeps the flow control valves' state record.
 * AppendPortRows chooses by linked ports and blocking among three row builders: hold a pressure,
 * equate the two, or close a line. When it answers true it has written exactly two rows; on false
 * the caller must supply its own. A closed line is reported on the opposite port, which is where
 * BlockedState later looks.
 */
#include "framework/valves/KxTwoPortValve.h"

#include "framework/parts/KxTerminalHyd.h"
#include "framework/valves/KxKnobValveState.h"

using namespace kxhyd;

namespace kxvalve {

namespace {

void Hold(const Port& port, KxMatrix* jacobian, KxResidual residual, size_t n) {
    AppendRow(jacobian, residual, n, port.at.pressure - port.held, {{port.at.pressureNode, 1.0}});
}

void Join(const std::array<Port, 2>& ports, KxMatrix* jacobian, KxResidual residual, size_t n) {
    AppendRow(jacobian, residual, n, ports[0].at.pressure - ports[1].at.pressure,
              {{ports[0].at.pressureNode, 1.0}, {ports[1].at.pressureNode, -1.0}});
}

void CloseLine(const Port& port, const Port& reporter, KxMatrix* jacobian, KxResidual residual, size_t n) {
    AppendClosedLineRow(*port.terminal, port.at, port.held, *reporter.terminal, jacobian, residual, n);
}

} // namespace

bool AppendPortRows(const std::array<Port, 2>& ports, int first, bool blocked, KxMatrix* jacobian,
                    KxResidual residual, size_t n) {
    const bool linked[2] = {ports[0].terminal->IsLinked(), ports[1].terminal->IsLinked()};
    if (linked[0] && linked[1]) {
        if (!blocked) return false;
        // first settles the order of the rows here, and below it settles which free port is held;
        // with one port linked it has no effect.
        const Port& head = ports[first];
        const Port& other = ports[1 - first];
        CloseLine(other, head, jacobian, residual, n);
        CloseLine(head, other, jacobian, residual, n);
        return true;
    }
    if (!linked[0] && !linked[1]) {
        // Unblocked, with first = 1 and kept pressures 3 and 5, port 1 is held at 5 and the
        // joining row brings port 0 to 5 as well; the kept 3 goes unused.
        Hold(ports[first], jacobian, residual, n);
        if (blocked)
            Hold(ports[1 - first], jacobian, residual, n);
        else
            Join(ports, jacobian, residual, n);
        return true;
    }
    const Port& open = linked[0] ? ports[0] : ports[1];
    const Port& free = linked[0] ? ports[1] : ports[0];
    if (blocked)
        Hold(free, jacobian, residual, n);
    else
        Join(ports, jacobian, residual, n);
    CloseLine(open, free, jacobian, residual, n);
    return true;
}

void StoreFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob, const KxCutAway& cutAway,
                         const FlowValveState& state) {
    // The direction goes after the common record, and LoadFlowValveState must read in the same
    // order.
    StoreKnobValveState<2>(archive, version, knob, cutAway, {state.pressures, state.lastSetting});
    archive.WriteInt(state.direction);
}

FlowValveState LoadFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob,
                                  KxCutAway& cutAway) {
    const KnobValveState<2> common = LoadKnobValveState<2>(archive, version, knob, cutAway);
    FlowValveState state{common.pressures, common.lastSetting, 0};
    archive.ReadInt(state.direction);
    if (state.direction != 0 && state.direction != 1) throw "Unknown file format!";
    return state;
}

// For the line at port 0 pass port 1, and the reverse, to match the reporter given to CloseLine.
int BlockedState(const KxTerminalHyd& other) {
    return other.IsClosed() ? kxClosedState : kxOpenState;
}

} // namespace kxvalve
