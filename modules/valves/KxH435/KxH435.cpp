#include "KxH435.h"
#include "KxCutViewH435.h"
#include "KxH435Ids.h"
#include "KxSequenceValve.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxKnobValveState.h"
#include "framework/valves/KxP8609.h"
#include "framework/valves/KxValveBody.h"

#include <GL/gl.h>

namespace {

constexpr char kModelName[] = "KxH435";
constexpr int32_t kStateVersion = 1;
constexpr GLuint kKnobName = 4;
constexpr int kPortNames[] = {IDS_SEQUENCE_PORT, IDS_DRAIN_PORT, IDS_INLET_PORT};

// By port: S, D, P; the fittings at z 30 and the body pieces at 37.75 under each port.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-15, 47, 44.75, 0}, {-15, 47, 30, 0}, {-15, 47, 37.75, 0}},
    {{-15, -47.99, 44.75, 180}, {-15, -47.99, 30, 180}, {-15, -47.99, 37.75, 180}},
    {{48.75, -0.49, 44.75, 270}, {48.75, -0.49, 30, 270}, {48.75, -0.49, 37.75, 270}},
};
constexpr KxPlace kKnobPlace{20, 25, 10.49, 270};
constexpr KxPlace kPlatePlace{50, 50, 0, 180};

} // namespace

KxH435::KxH435(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH435>(); }) {
    m_drawFlags = drawFlags;
    m_typeName = kModelName;
    m_toolTipTitle = IDS_TITLE;
    m_commandBase = ID_SEQUENCE_VALVE;
    SetMenuId(kxEquipmentMenu, IDR_EQUIPMENT_MENU);
    SetMenuId(kxContextMenu, IDR_CONTEXT_MENU);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(0.0138, -1.3126, 0.6881, 0.0),
                                                            KxPoint3D(-9.914, 12.291, 21.809, 1.0), 160));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_knob = std::make_unique<KxSequenceValve>(this, drawFlags);
    m_plate = std::make_unique<KxP8609>(this, drawFlags);
    m_body->AttachKnob(*m_knob, IDS_KNOB, IDS_KNOB_TITLE, IDS_KNOB_CAPTION);
    LayOut();
}

KxH435::~KxH435() = default;

void KxH435::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    KxPut(*m_knob, kKnobPlace);
    KxPut(*m_plate, kPlatePlace);
}

KxTerminalHydM& KxH435::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH435::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_knob->SetTitle(name);
    m_cutAway.SetInstanceName(name);
}

void KxH435::OnCommand(int command, std::string& result) {
    // A command for a component hanging on one of its parts is that component's.
    if (IsChildPart(GetActivePart()) || !m_cutAway.OnCommand(command, m_instanceName))
        KxModelHyd::OnCommand(command, result);
}

void KxH435::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH435::GetFootprint(RECT& rect) {
    rect = RECT{-60, 60, 60, -60};
}

void KxH435::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    glPushName(kKnobName);
    m_knob->Draw(mode);
    glPopName();
    m_body->DrawPieces(mode);
    m_plate->Draw(mode);
}

void KxH435::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH435::StoreState(KxMemoryArchive& archive) {
    kxvalve::StoreKnobValveState<portCount>(archive, kStateVersion, *m_knob, m_cutAway,
                                            {m_storedPressures, m_lastSetting});
}

void KxH435::LoadState(KxMemoryArchive& archive) {
    const auto state = kxvalve::LoadKnobValveState<portCount>(archive, kStateVersion, *m_knob, m_cutAway);
    m_storedPressures = state.pressures;
    m_lastSetting = state.lastSetting;
}
