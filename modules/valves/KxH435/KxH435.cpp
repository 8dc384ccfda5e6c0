/*
 * Describes the valve to its single-stage base class through one constant design table, and saves
 * and restores its state record. The constructor hands over the table and a factory for the
 * cut-away view, then takes the ports from the base. The calculation uses those ports and the knob
 * that GetKnob returns.
 */
#include "KxH435.h"
#include "KxCutViewH435.h"
#include "KxH435Ids.h"
#include "KxSequenceValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxKnobValveState.h"
#include "framework/valves/KxP8609.h"
#include "framework/valves/KxSingleStageValve.h"

namespace {

constexpr int32_t kStateVersion = 1;
// Indexed by the valve's Port: S, D, P. The places below follow the same order.
constexpr int kPortNames[] = {IDS_SEQUENCE_PORT, IDS_DRAIN_PORT, IDS_INLET_PORT};

// By port: S, D, P; the fittings at z 30 and the body pieces at 37.75 under each port.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-15, 47, 44.75, 0}, {-15, 47, 30, 0}, {-15, 47, 37.75, 0}},
    {{-15, -47.99, 44.75, 180}, {-15, -47.99, 30, 180}, {-15, -47.99, 37.75, 180}},
    {{48.75, -0.49, 44.75, 270}, {48.75, -0.49, 30, 270}, {48.75, -0.49, 37.75, 270}},
};

const KxSingleStageValveDesign kDesign{
    .declaration = {.modelName = "KxH435",
                    .commandBase = ID_SEQUENCE_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-60, 60, 60, -60}},
    .ids = {IDB_CATALOGUE, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION},
    .closeUp = KxCloseParam::Looking(KxPoint3D(0.0138, -1.3126, 0.6881, 0.0),
                                     KxPoint3D(-9.914, 12.291, 21.809, 1.0), 160),
    .portNames = kPortNames,
    .portPlaces = kPortPlaces,
    .knobPickName = 4,
    .knobPlace = {20, 25, 10.49, 270},
    .platePlace = {50, 50, 0, 180},
    .portMountHeight = 0.0,
    .makeKnob = KxMakePart<KxSequenceValve, KxGenericAdjustKnob>,
    .makePlate = KxMakePart<KxP8609>,
};

} // namespace

KxH435::KxH435(KxEquipment* owner, int drawFlags)
    : KxSingleStageValve(owner, drawFlags, kDesign, [] { return std::make_unique<KxCutViewH435>(); }),
      m_ports(Ports<portCount>()) {}

KxH435::~KxH435() = default;

// The cast fits because makeKnob in the design names KxSequenceValve as the knob's type; the two
// must change together.
KxSequenceValve& KxH435::GetKnob() const {
    return KnobAs<KxSequenceValve>();
}

// The version and port count must match those in LoadState. The valve state is not handed over,
// only the held pressures and the last setting.
void KxH435::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreKnobValveState<portCount>(archive, kStateVersion, GetKnob(), m_cutAway,
                                            {m_storedPressures, m_lastSetting});
}

void KxH435::LoadState(KxMemoryArchive& archive) {
    const auto state = kxvalve::LoadKnobValveState<portCount>(archive, kStateVersion, GetKnob(), m_cutAway);
    m_storedPressures = state.pressures;
    // Integrate compares the knob's setting with this value, so a restored knob that still gives
    // the same setting does not ask for a new solve.
    m_lastSetting = state.lastSetting;
}
