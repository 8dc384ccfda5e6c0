/*
 * Builds the valve from one constant design, handed to the base class with a factory for the
 * cut-away window, and saves and restores its state. Storing and loading share the state version
 * and port count, and carry the saved pressures and last setting beside the knob and the window.
 */
#include "KxH426.h"
#include "KxCutViewH426.h"
#include "KxH426Ids.h"
#include "KxReducingValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxKnobValveState.h"
#include "framework/valves/KxP8609.h"
#include "framework/valves/KxSingleStageValve.h"

namespace {

constexpr int32_t kStateVersion = 2;
// Same order as KxH426::Port and kPortPlaces; change them together.
constexpr int kPortNames[] = {IDS_INLET_PORT, IDS_TANK_PORT, IDS_REGULATED_PORT};

// By port: P, T, R; the fittings at z 30 and the body pieces at 37.75 under each port.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-7.102, 45.1504, 44.75, 0}, {-7.102, 45.1504, 30, 0}, {-7.102, 45.1504, 37.75, 0}},
    {{-7.102, -49.8496, 44.75, 180}, {-7.102, -49.8496, 30, 180}, {-7.102, -49.8496, 37.75, 180}},
    {{56.648, -2.34957, 44.75, 270}, {56.648, -2.34957, 30, 270}, {56.648, -2.34957, 37.75, 270}},
};

const KxSingleStageValveDesign kDesign{
    .declaration = {.modelName = "KxH426",
                    .commandBase = ID_REDUCING_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-52, 58, 68, -62}},
    .ids = {IDB_CATALOGUE, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION},
    .closeUp = KxCloseParam::Looking(KxPoint3D(0.0, -0.87, 0.5, 0.0), KxPoint3D(0.0, 0.0, 28.0, 1.0), 225),
    .portNames = kPortNames,
    .portPlaces = kPortPlaces,
    .knobPickName = 4,
    .knobPlace = {27.898, 23.1504, 10.5, 270},
    .platePlace = {57.898, 48.1504, 0, 180},
    .portMountHeight = 40.0,
    .makeKnob = KxMakePart<KxReducingValve, KxGenericAdjustKnob>,
    .makePlate = KxMakePart<KxP8609>,
};

} // namespace

// The base is constructed first, so the ports and knob can be asked for here. Starting from the
// knob's own turns keeps the first Integrate from requesting a solve unless the knob has moved.
KxH426::KxH426(KxEquipment* owner, int drawFlags)
    : KxSingleStageValve(owner, drawFlags, kDesign, [] { return std::make_unique<KxCutViewH426>(); }),
      m_ports(Ports<portCount>()), m_lastSetting(GetKnob().GetScaledValue(0)) {}

KxH426::~KxH426() = default;

// The type named here must stay the one that kDesign.makeKnob builds.
KxReducingValve& KxH426::GetKnob() const {
    return KnobAs<KxReducingValve>();
}

// The regulating flag lives for one solve and is not kept.
void KxH426::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreKnobValveState<portCount>(archive, kStateVersion, GetKnob(), m_cutAway,
                                            {m_savedPressures, m_lastSetting});
}

void KxH426::LoadState(KxMemoryArchive& archive) {
    const auto state = kxvalve::LoadKnobValveState<portCount>(archive, kStateVersion, GetKnob(), m_cutAway);
    m_savedPressures = state.pressures;
    // Taken from the record, not from the knob: a setting changed after the last integration
    // before saving still differs at the next Integrate, which then raises kxSolve.
    m_lastSetting = state.lastSetting;
}
