#include "KxH423.h"
#include "KxCutViewH423.h"
#include "KxH423Ids.h"
#include "KxReliefValve.h"
#include "framework/fittings/KxP8612.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBody.h"

#include <GL/gl.h>

namespace {

constexpr char kModelName[] = "KxH423";
constexpr int32_t kStateVersion = 2;
constexpr double kPortMountHeight = 40.0;
constexpr GLuint kScrewName = 4;
constexpr int kPortNames[] = {IDS_VENT_PORT, IDS_PRESSURE_PORT, IDS_TANK_PORT};

// By port: V, P, T.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{27, 46.25, 40.75, 270}, {27, 46.25, 27.25, 270}, {27, 46.25, 36.25, 0}},
    {{-13, 46.25, 40.75, 270}, {-13, 46.25, 27.25, 270}, {-13, 46.25, 36.25, 0}},
    {{11, -30.75, 40.75, 270}, {11, -30.75, 27.25, 270}, {11, -30.75, 36.25, 180}},
};
constexpr KxPlace kScrewPlace{-25, -8.5, 10.5, 270};
constexpr KxPlace kNamePlatePlace{47, 58, 0, 180};

} // namespace

KxH423::KxH423(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH423>(); }) {
    m_drawFlags = drawFlags;
    m_typeName = kModelName;
    m_toolTipTitle = IDS_TITLE;
    m_commandBase = ID_RELIEF_VALVE;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(-0.615, -0.615, 0.5, 0.0),
                                                            KxPoint3D(0.0, 0.0, 50.0, 1.0), 200));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_screw = std::make_unique<KxReliefValve>(this, drawFlags);
    m_namePlate = std::make_unique<KxP8612>(this, drawFlags);

    m_body->AttachKnob(*m_screw, IDS_SCREW, IDS_KNOB_TITLE, IDS_KNOB_CAPTION);

    m_lastSetting = GetScrewSetting();
    m_evaluationSetting = GetScrewSetting();
    LayOut();
}

KxH423::~KxH423() = default;

void KxH423::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    KxPut(*m_screw, kScrewPlace);
    KxPut(*m_namePlate, kNamePlatePlace);
}

double KxH423::GetScrewSetting() const {
    return m_screw->GetSetting();
}

KxTerminalHydM& KxH423::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH423::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_screw->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxH423::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

void KxH423::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH423::GetFootprint(RECT& rect) {
    rect = RECT{-63, 68, 57, -52};
}

double KxH423::GetMountHeight(KxUIntArray& path) {
    return m_body->GetMountHeight(path, kPortMountHeight);
}

void KxH423::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    m_body->DrawPieces(mode);
    glPushName(kScrewName);
    m_screw->Draw(mode);
    glPopName();
    m_namePlate->Draw(mode);
}

// A record that cannot be read leaves the valve as it was: the state before the read is kept aside
// and put back, so that a knob read early is not left half-restored.
void KxH423::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH423::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    m_screw->SerializeState(archive, true);
    for (double pressure : m_storedPressures)
        archive.WriteDouble(pressure);
    archive.WriteDouble(m_lastSetting);
}

void KxH423::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_cutAway.Load(archive);
    m_screw->SerializeState(archive, false);
    std::array<double, portCount> pressures{};
    for (double& pressure : pressures)
        archive.ReadDouble(pressure);
    double lastSetting = 0.0;
    archive.ReadDouble(lastSetting);
    m_storedPressures = pressures;
    m_lastSetting = lastSetting;
}
