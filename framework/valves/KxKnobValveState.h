// The state record the valves with a knob share: its version, the knob's state, the window flag with
// the cut-away view's window state, the pressures the valve keeps by port, and the last setting. A
// valve with more to keep writes it after these.
#pragma once

#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutAway.h"
#include "framework/equipment/KxSubPart.h"

#include <array>

namespace kxvalve {

template <size_t N> struct KnobValveState {
    std::array<double, N> pressures{};
    double lastSetting = 0.0;
};

template <size_t N>
void StoreKnobValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob, const KxCutAway& cutAway,
                         const KnobValveState<N>& state) {
    archive.WriteInt(version);
    knob.SerializeState(archive, true);
    cutAway.Store(archive);
    for (double pressure : state.pressures)
        archive.WriteDouble(pressure);
    archive.WriteDouble(state.lastSetting);
}

// Reads the knob's state into the knob and answers the rest. Another version throws the text
// "Unknown file format!" (KxSerializeState then puts the knob back).
template <size_t N>
KnobValveState<N> LoadKnobValveState(KxMemoryArchive& archive, int32_t version, KxSubPart& knob,
                                     KxCutAway& cutAway) {
    KxReadVersion(archive, version);
    knob.SerializeState(archive, false);
    cutAway.Load(archive);
    KnobValveState<N> state;
    for (double& pressure : state.pressures)
        archive.ReadDouble(pressure);
    archive.ReadDouble(state.lastSetting);
    return state;
}

} // namespace kxvalve
