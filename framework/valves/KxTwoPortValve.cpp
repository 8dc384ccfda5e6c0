#include "framework/valves/KxTwoPortValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutView.h"
#include "framework/parts/KxSubPart.h"
#include "framework/parts/KxTerminalHyd.h"

using namespace kxhyd;

namespace kxvalve {

namespace {

void Hold(const Port& port, KxMatrix* jacobian, KxVector& residual, size_t n) {
    AppendRow(jacobian, residual, n, port.at.pressure - port.held, {{port.at.pressureNode, 1.0}});
}

void Join(const std::array<Port, 2>& ports, KxMatrix* jacobian, KxVector& residual, size_t n) {
    AppendRow(jacobian, residual, n, ports[0].at.pressure - ports[1].at.pressure,
              {{ports[0].at.pressureNode, 1.0}, {ports[1].at.pressureNode, -1.0}});
}

void CloseLine(const Port& port, const Port& reporter, KxMatrix* jacobian, KxVector& residual, size_t n) {
    AppendClosedLineRow(*port.terminal, port.at, port.held, *reporter.terminal, jacobian, residual, n);
}

} // namespace

bool AppendPortRows(const std::array<Port, 2>& ports, int first, bool blocked, KxMatrix* jacobian,
                    KxVector& residual, size_t n) {
    const bool linked[2] = {ports[0].terminal->IsLinked(), ports[1].terminal->IsLinked()};
    if (linked[0] && linked[1]) {
        if (!blocked) return false;
        const Port& head = ports[first];
        const Port& other = ports[1 - first];
        CloseLine(other, head, jacobian, residual, n);
        CloseLine(head, other, jacobian, residual, n);
        return true;
    }
    if (!linked[0] && !linked[1]) {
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

void StoreFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob,
                         const FlowValveState& state) {
    archive.WriteInt(version);
    knob.SerializeState(archive, true);
    archive.WriteInt(0);
    archive.WriteDouble(state.pressures[0]).WriteDouble(state.pressures[1]);
    archive.WriteDouble(state.lastSetting).WriteInt(state.direction);
}

FlowValveState LoadFlowValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob) {
    KxReadVersion(archive, version);
    knob.SerializeState(archive, false);
    KxCutView::SkipShownState(archive);
    FlowValveState state;
    archive.ReadDouble(state.pressures[0]).ReadDouble(state.pressures[1]);
    archive.ReadDouble(state.lastSetting).ReadInt(state.direction);
    if (state.direction != 0 && state.direction != 1) throw "Unknown file format!";
    return state;
}

int BlockedState(const KxTerminalHyd& other) {
    return other.IsClosed() ? kxClosedState : kxOpenState;
}

} // namespace kxvalve
