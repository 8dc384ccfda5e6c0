#include "KxH438.h"
#include "KxCutViewH438.h"
#include "KxFlowValveHyd2.h"
#include "KxH438Ids.h"
#include "KxP8616.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxTwoPortValve.h"
#include "framework/valves/KxValveBody.h"

#include <GL/gl.h>

namespace {

constexpr char kModelName[] = "KxH438";
constexpr int32_t kStateVersion = 1;
constexpr GLuint kKnobName = 3;
constexpr int kPortNames[] = {IDS_INLET_PORT, IDS_OUTLET_PORT};

// By port: inlet, outlet. The outlet port and its fitting stand at y -0.01, its body piece at 0.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-68.25, 0, 46.25, 90}, {-68.25, 0, 30.75, 90}, {-68.25, 0, 37.75, 90}},
    {{54.75, -0.01, 46.25, 270}, {54.75, -0.01, 30.75, 270}, {54.75, 0, 37.75, 270}},
};
constexpr KxPlace kKnobPlace{-52.5, 0, 26.5, 0};
constexpr KxPlace kPlatePlace{50, -25, 0, 90};

} // namespace

KxH438::KxH438(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH438>(); }) {
    m_drawFlags = drawFlags;
    m_typeName = kModelName;
    m_toolTipTitle = IDS_TITLE;
    m_commandBase = ID_COMPENSATED_VALVE;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(0.0, -1.1897, 0.7745, 0.0),
                                                            KxPoint3D(-5.0, 21.823, 33.522, 1.0), 160));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_knob = std::make_unique<KxFlowValveHyd2>(this, drawFlags);
    m_plate = std::make_unique<KxP8616>(this, drawFlags);
    m_body->AttachKnob(*m_knob, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION);

    // In turns of the knob, as the design has it: a first integration with the knob opened asks
    // for a new solution either way.
    m_lastSetting = m_knob->GetScaledValue(0);
    LayOut();
}

KxH438::~KxH438() = default;

void KxH438::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    KxPut(*m_knob, kKnobPlace);
    KxPut(*m_plate, kPlatePlace);
}

KxTerminalHydM& KxH438::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH438::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_knob->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxH438::OnCommand(int command, std::string& result) {
    // A command for a component hanging on one of its parts is that component's.
    if (IsChildPart(GetActivePart()) || !m_cutAway.OnCommand(command, m_instanceName))
        KxModelHyd::OnCommand(command, result);
}

void KxH438::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH438::GetFootprint(RECT& rect) {
    rect = RECT{-60, 35, 60, -35};
}

void KxH438::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    glPushName(kKnobName);
    m_knob->Draw(mode);
    glPopName();
    m_body->DrawPieces(mode);
    m_plate->Draw(mode);
}

void KxH438::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH438::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreFlowValveState(archive, kStateVersion, *m_knob, m_cutAway,
                                 {m_savedPressures, m_lastSetting, m_direction});
}

void KxH438::LoadState(KxMemoryArchive& archive) {
    const kxvalve::FlowValveState state =
        kxvalve::LoadFlowValveState(archive, kStateVersion, *m_knob, m_cutAway);
    m_savedPressures = state.pressures;
    m_lastSetting = state.lastSetting;
    m_direction = state.direction;
}
