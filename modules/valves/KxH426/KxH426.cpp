#include "KxH426.h"
#include "KxCutViewH426.h"
#include "KxH426Ids.h"
#include "KxReducingValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxKnobValveState.h"
#include "framework/valves/KxP8609.h"
#include "framework/valves/KxValveBody.h"

#include <GL/gl.h>

namespace {

constexpr char kModelName[] = "KxH426";
constexpr int32_t kStateVersion = 2;
constexpr double kPortMountHeight = 40.0;
constexpr GLuint kKnobName = 4;
constexpr int kPortNames[] = {IDS_INLET_PORT, IDS_TANK_PORT, IDS_REGULATED_PORT};

// By port: P, T, R; the fittings at z 30 and the body pieces at 37.75 under each port.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-7.102, 45.1504, 44.75, 0}, {-7.102, 45.1504, 30, 0}, {-7.102, 45.1504, 37.75, 0}},
    {{-7.102, -49.8496, 44.75, 180}, {-7.102, -49.8496, 30, 180}, {-7.102, -49.8496, 37.75, 180}},
    {{56.648, -2.34957, 44.75, 270}, {56.648, -2.34957, 30, 270}, {56.648, -2.34957, 37.75, 270}},
};
constexpr KxPlace kKnobPlace{27.898, 23.1504, 10.5, 270};
constexpr KxPlace kPlatePlace{57.898, 48.1504, 0, 180};

} // namespace

KxH426::KxH426(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH426>(); }) {
    m_drawFlags = drawFlags;
    m_typeName = kModelName;
    m_toolTipTitle = IDS_TITLE;
    m_commandBase = ID_REDUCING_VALVE;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(0.0, -0.87, 0.5, 0.0),
                                                            KxPoint3D(0.0, 0.0, 28.0, 1.0), 225));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_knob = std::make_unique<KxReducingValve>(this, drawFlags);
    m_plate = std::make_unique<KxP8609>(this, drawFlags);
    m_body->AttachKnob(*m_knob, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION);

    m_lastSetting = m_knob->GetScaledValue(0);
    LayOut();
}

KxH426::~KxH426() = default;

void KxH426::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    KxPut(*m_knob, kKnobPlace);
    KxPut(*m_plate, kPlatePlace);
}

KxTerminalHydM& KxH426::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH426::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_knob->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxH426::OnCommand(int command, std::string& result) {
    // A command for a component hanging on one of its parts is that component's.
    if (IsChildPart(GetActivePart()) || !m_cutAway.OnCommand(command, m_instanceName))
        KxModelHyd::OnCommand(command, result);
}

void KxH426::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH426::GetFootprint(RECT& rect) {
    rect = RECT{-52, 58, 68, -62};
}

double KxH426::GetMountHeight(KxUIntArray& path) {
    return m_body->GetMountHeight(path, kPortMountHeight);
}

void KxH426::DrawStaticParts(int mode) {
    glPushName(kKnobName);
    m_knob->Draw(mode);
    glPopName();
    m_body->DrawPorts(mode);
    m_body->DrawPieces(mode);
    m_plate->Draw(mode);
}

void KxH426::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// The regulating flag lives for one solve and is not kept.
void KxH426::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreKnobValveState<portCount>(archive, kStateVersion, *m_knob, m_cutAway,
                                            {m_savedPressures, m_lastSetting});
}

void KxH426::LoadState(KxMemoryArchive& archive) {
    const auto state = kxvalve::LoadKnobValveState<portCount>(archive, kStateVersion, *m_knob, m_cutAway);
    m_savedPressures = state.pressures;
    m_lastSetting = state.lastSetting;
}
