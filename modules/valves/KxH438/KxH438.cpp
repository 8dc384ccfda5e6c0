/*
 * Describes the valve to the framework and saves and restores its record. One constant design
 * gathers the texts, menus, places and part factories, and the constructor passes it on with a
 * factory for the cut-away view. StoreState and LoadState mirror each other, so a value added to
 * one must be added to the other.
 */
#include "KxH438.h"
#include "KxCutViewH438.h"
#include "KxFlowValveHyd2.h"
#include "KxH438Ids.h"
#include "KxP8616.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxSingleStageValve.h"
#include "framework/valves/KxTwoPortValve.h"

namespace {

// Shared by both state functions; a record that carries another version, such as 0 or 2, is
// refused with an exception.
constexpr int32_t kStateVersion = 1;
// In the order of KxH438::Port, inlet first, like kPortPlaces below.
constexpr int kPortNames[] = {IDS_INLET_PORT, IDS_OUTLET_PORT};

// By port: inlet, outlet. The outlet port and its fitting stand at y -0.01, its body piece at 0.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-68.25, 0, 46.25, 90}, {-68.25, 0, 30.75, 90}, {-68.25, 0, 37.75, 90}},
    {{54.75, -0.01, 46.25, 270}, {54.75, -0.01, 30.75, 270}, {54.75, 0, 37.75, 270}},
};

const KxSingleStageValveDesign kDesign{
    .declaration = {.modelName = "KxH438",
                    .commandBase = ID_COMPENSATED_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-60, 35, 60, -35}},
    .ids = {IDB_CATALOGUE, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION},
    .closeUp = KxCloseParam::Looking(KxPoint3D(0.0, -1.1897, 0.7745, 0.0),
                                     KxPoint3D(-5.0, 21.823, 33.522, 1.0), 160),
    .portNames = kPortNames,
    .portPlaces = kPortPlaces,
    .knobPickName = 3,
    .knobPlace = {-52.5, 0, 26.5, 0},
    .platePlace = {50, -25, 0, 90},
    .portMountHeight = 0.0,
    .makeKnob = KxMakePart<KxFlowValveHyd2, KxGenericAdjustKnob>,
    .makePlate = KxMakePart<KxP8616>,
};

} // namespace

// In turns of the knob, as the design has it: a first integration with the knob opened asks for a
// new solution either way.
KxH438::KxH438(KxEquipment* owner, int drawFlags)
    : KxSingleStageValve(owner, drawFlags, kDesign, [] { return std::make_unique<KxCutViewH438>(); }),
      m_ports(Ports<portCount>()), m_lastSetting(GetKnob().GetScaledValue(0)) {}

KxH438::~KxH438() = default;

// The type asked for here must match the one that kDesign.makeKnob builds.
KxFlowValveHyd2& KxH438::GetKnob() const {
    return KnobAs<KxFlowValveHyd2>();
}

// The compensating flag stays out of the record because it lasts for one solve only.
void KxH438::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreFlowValveState(archive, kStateVersion, GetKnob(), m_cutAway,
                                 {m_savedPressures, m_lastSetting, m_direction});
}

void KxH438::LoadState(KxMemoryArchive& archive) {
    // Read into a local first: a refused record throws here, before the three members below are
    // touched.
    const kxvalve::FlowValveState state =
        kxvalve::LoadFlowValveState(archive, kStateVersion, GetKnob(), m_cutAway);
    m_savedPressures = state.pressures;
    m_lastSetting = state.lastSetting;
    m_direction = state.direction;
}
