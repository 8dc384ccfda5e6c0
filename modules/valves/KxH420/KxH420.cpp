/*
 * Describes the valve to its single-stage base through one design table and saves and restores its
 * state. The constructor passes the table and a maker for the cut-away window to the base, then
 * picks up the ports and knob from it.
 */
#include "KxH420.h"
#include "KxCutViewH420.h"
#include "KxFlowValve.h"
#include "KxH420Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8605.h"
#include "framework/valves/KxSingleStageValve.h"
#include "framework/valves/KxTwoPortValve.h"

namespace {

constexpr int32_t kStateVersion = 2;
// In the order of the Port enum, outlet first, as is kPortPlaces; the resource ids run the other
// way.
constexpr int kPortNames[] = {IDS_OUTLET_PORT, IDS_INLET_PORT};

// By port: outlet, inlet.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{45.5, 0, 35.25, 0}, {45.5, 0, 21.75, 0}, {45.5, 0, 30.75, 270}},
    {{-45.5, 0, 35.25, 0}, {-45.5, 0, 21.75, 0}, {-45.5, 0, 30.75, 90}},
};

const KxSingleStageValveDesign kDesign{
    .declaration = {.modelName = "KxH420",
                    .commandBase = ID_FLOW_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-35, 49, 35, -71}},
    .ids = {IDB_CATALOGUE, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION},
    .closeUp = KxCloseParam::Looking(KxPoint3D(0.0, -0.87, 0.5, 0.0), KxPoint3D(0.0, 0.0, 25.0, 1.0), 200),
    .portNames = kPortNames,
    .portPlaces = kPortPlaces,
    .knobPickName = 3,
    .knobPlace = {33.25, 0, 19.5, 270, -1, 0, 0},
    .platePlace = {-25, -61, 0, 0},
    .portMountHeight = 40.0,
    .makeKnob = KxMakePart<KxFlowValve, KxGenericAdjustKnob>,
    .makePlate = KxMakePart<KxP8605>,
};

} // namespace

// The last opening starts at the knob's own value, so the first integration step sees no change
// unless the knob has moved.
KxH420::KxH420(KxEquipment* owner, int drawFlags)
    : KxSingleStageValve(owner, drawFlags, kDesign, [] { return std::make_unique<KxCutViewH420>(); }),
      m_ports(Ports<portCount>()), m_lastOpening(GetKnob().GetValue(0)) {}

KxH420::~KxH420() = default;

KxFlowValve& KxH420::GetKnob() const {
    return KnobAs<KxFlowValve>();
}

void KxH420::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreFlowValveState(archive, kStateVersion, GetKnob(), m_cutAway,
                                 {m_storedPressures, m_lastOpening, m_forward});
}

void KxH420::LoadState(KxMemoryArchive& archive) {
    // The helper is handed the knob and the cut-away directly; only the remaining values come
    // back. The version must match the one StoreState writes.
    const kxvalve::FlowValveState state =
        kxvalve::LoadFlowValveState(archive, kStateVersion, GetKnob(), m_cutAway);
    m_storedPressures = state.pressures;
    // Taken from the record, not from the knob, so that a setting not yet integrated when the
    // state was saved still asks for a new solution.
    m_lastOpening = state.lastSetting;
    m_forward = state.direction;
}
