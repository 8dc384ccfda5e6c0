/*
 * Describes the valve to the shared single-stage base through kDesign, which carries its titles,
 * port places and the functions that make its knob and plate, and adds a factory for the cut-away
 * window. GetScrewSetting asks the knob each time, while m_lastSetting remembers the value last
 * acted on. StoreState and LoadState walk the same fields in the same order behind a version
 * number, so a change to one needs the same change in the other.
 */
#include "KxH423.h"
#include "KxCutViewH423.h"
#include "KxH423Ids.h"
#include "KxReliefValve.h"
#include "framework/fittings/KxP8612.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

constexpr int32_t kStateVersion = 2;
constexpr int kPortNames[] = {IDS_VENT_PORT, IDS_PRESSURE_PORT, IDS_TANK_PORT};

// By port: V, P, T.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{27, 46.25, 40.75, 270}, {27, 46.25, 27.25, 270}, {27, 46.25, 36.25, 0}},
    {{-13, 46.25, 40.75, 270}, {-13, 46.25, 27.25, 270}, {-13, 46.25, 36.25, 0}},
    {{11, -30.75, 40.75, 270}, {11, -30.75, 27.25, 270}, {11, -30.75, 36.25, 180}},
};

// Pick name 4 follows the ports' 1 to 3, which keeps the screw distinct from them.
const KxSingleStageValveDesign kDesign{
    .declaration = {.modelName = "KxH423",
                    .commandBase = ID_RELIEF_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-63, 68, 57, -52}},
    .ids = {IDB_CATALOGUE, IDS_SCREW, IDS_KNOB_TITLE, IDS_KNOB_CAPTION},
    .closeUp = KxCloseParam::Looking(KxPoint3D(-0.615, -0.615, 0.5, 0.0), KxPoint3D(0.0, 0.0, 50.0, 1.0), 200),
    .portNames = kPortNames,
    .portPlaces = kPortPlaces,
    .knobPickName = 4,
    .knobPlace = {-25, -8.5, 10.5, 270},
    .platePlace = {47, 58, 0, 180},
    .portMountHeight = 40.0,
    .makeKnob = KxMakePart<KxReliefValve, KxGenericAdjustKnob>,
    .makePlate = KxMakePart<KxP8612>,
};

} // namespace

// The base has built the screw by the time the members are set, so both settings start at its 95
// psi and the first Integrate sees no change.
KxH423::KxH423(KxEquipment* owner, int drawFlags)
    : KxSingleStageValve(owner, drawFlags, kDesign, [] { return std::make_unique<KxCutViewH423>(); }),
      m_ports(Ports<portCount>()), m_lastSetting(GetScrewSetting()), m_evaluationSetting(GetScrewSetting()) {}

KxH423::~KxH423() = default;

KxReliefValve& KxH423::GetScrew() const {
    return KnobAs<KxReliefValve>();
}

double KxH423::GetScrewSetting() const {
    return GetScrew().GetSetting();
}

void KxH423::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    GetScrew().SerializeState(archive, true);
    for (double pressure : m_storedPressures)
        archive.WriteDouble(pressure);
    archive.WriteDouble(m_lastSetting);
}

// The version is checked before anything changes. m_lastSetting is atomic, so its value is read
// through a local double.
void KxH423::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_cutAway.Load(archive);
    GetScrew().SerializeState(archive, false);
    std::array<double, portCount> pressures{};
    for (double& pressure : pressures)
        archive.ReadDouble(pressure);
    double lastSetting = 0.0;
    archive.ReadDouble(lastSetting);
    m_storedPressures = pressures;
    m_lastSetting = lastSetting;
}
