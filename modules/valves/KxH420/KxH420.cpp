#include "KxH420.h"
#include "KxCutViewH420.h"
#include "KxFlowValve.h"
#include "KxH420Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8605.h"
#include "framework/valves/KxTwoPortValve.h"
#include "framework/valves/KxValveBody.h"

#include <GL/gl.h>

namespace {

constexpr char kModelName[] = "KxH420";
constexpr int32_t kStateVersion = 2;
constexpr double kPortMountHeight = 40.0;
constexpr GLuint kKnobName = 3;
constexpr int kPortNames[] = {IDS_OUTLET_PORT, IDS_INLET_PORT};

// By port: outlet, inlet.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{45.5, 0, 35.25, 0}, {45.5, 0, 21.75, 0}, {45.5, 0, 30.75, 270}},
    {{-45.5, 0, 35.25, 0}, {-45.5, 0, 21.75, 0}, {-45.5, 0, 30.75, 90}},
};
constexpr KxPlace kKnobPlace{33.25, 0, 19.5, 270, -1, 0, 0};
constexpr KxPlace kNamePlatePlace{-25, -61, 0, 0};

} // namespace

KxH420::KxH420(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH420>(); }) {
    m_drawFlags = drawFlags;
    m_typeName = kModelName;
    m_toolTipTitle = IDS_TITLE;
    m_commandBase = ID_FLOW_VALVE;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(0.0, -0.87, 0.5, 0.0),
                                                            KxPoint3D(0.0, 0.0, 25.0, 1.0), 200));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_knob = std::make_unique<KxFlowValve>(this, drawFlags);
    m_namePlate = std::make_unique<KxP8605>(this, drawFlags);
    m_body->AttachKnob(*m_knob, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION);

    m_lastOpening = m_knob->GetValue(0);
    LayOut();
}

KxH420::~KxH420() = default;

void KxH420::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    m_knob->BuildGeometry();
    KxPut(*m_knob, kKnobPlace);
    m_namePlate->BuildGeometry();
    KxPut(*m_namePlate, kNamePlatePlace);
}

KxTerminalHydM& KxH420::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH420::SetName(const std::string& name) {
    m_knob->SetTitle(name);
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxH420::OnCommand(int command, std::string& result) {
    // A command for a component hanging on one of its parts is that component's.
    if (IsChildPart(GetActivePart()) || !m_cutAway.OnCommand(command, m_instanceName))
        KxModelHyd::OnCommand(command, result);
}

void KxH420::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH420::GetFootprint(RECT& rect) {
    rect = RECT{-35, 49, 35, -71};
}

double KxH420::GetMountHeight(KxUIntArray& path) {
    return m_body->GetMountHeight(path, kPortMountHeight);
}

void KxH420::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    glPushName(kKnobName);
    m_knob->Draw(mode);
    glPopName();
    m_body->DrawPieces(mode);
    m_namePlate->Draw(mode);
}

void KxH420::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH420::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreFlowValveState(archive, kStateVersion, *m_knob, m_cutAway,
                                 {m_storedPressures, m_lastOpening, m_forward});
}

void KxH420::LoadState(KxMemoryArchive& archive) {
    const kxvalve::FlowValveState state =
        kxvalve::LoadFlowValveState(archive, kStateVersion, *m_knob, m_cutAway);
    m_storedPressures = state.pressures;
    m_lastOpening = state.lastSetting;
    m_forward = state.direction;
}
