/*
 * Assembles the check valve as a component and keeps its saved state. The constructor declares it,
 * builds its body, name plate and block, and lets LayOut put them at the fixed places in the
 * tables. Names and commands are passed on to the cut-away window as well. The closed flag and
 * last pressures in the state record are those that Evaluate and Integrate work with.
 */
#include "KxH441.h"
#include "KxCheckValveHyd.h"
#include "KxCutViewH441.h"
#include "KxH441Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/valves/KxP8605.h"
#include "framework/valves/KxValveBody.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH441",
    .commandBase = ID_CHECK_VALVE,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-35, 60, 35, -60},
};

constexpr int32_t kStateVersion = 1;
constexpr int kPortNames[] = {IDS_OUTLET_PORT, IDS_INLET_PORT};

// By port: outlet, inlet. The inlet port and its fitting stand at y 10.99, its body piece at 11.
constexpr KxValveBody::PortPlaces kPortPlaces[] = {
    {{-48, 11, 39.5, 90}, {-48, 11, 24, 90}, {-48, 11, 31, 90}},
    {{48, 10.99, 39.5, 270}, {48, 10.99, 24, 270}, {48, 11, 31, 270}},
};
constexpr KxPlace kNamePlatePlace{-25, -50, 0, 0};
// Half the block's length of 66.5 to the left, which centres it between the ports.
constexpr KxPlace kBlockPlace{-33.25, 11, 19.75, 0};

} // namespace

KxH441::KxH441(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH441>(); }) {
    m_drawFlags = drawFlags;
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, KxCloseParam::Looking(KxPoint3D(0.0, -1.0326, 0.6722, 0.0),
                                                            KxPoint3D(0.0, 13.639, 20.951, 1.0), 160));

    m_body = std::make_unique<KxValveBody>(*this, drawFlags, kPortNames);
    m_ports = m_body->GetPorts<portCount>();
    m_namePlate = std::make_unique<KxP8605>(this, drawFlags);
    m_block = std::make_unique<KxCheckValveHyd>(this, drawFlags);
    // Comes last because it dereferences the body, the name plate and the block.
    LayOut();
}

// Defaulted here, where the part classes are complete; the header only declares them, and
// unique_ptr needs the full types to delete them.
KxH441::~KxH441() = default;

void KxH441::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    m_body->LayOut(kPortPlaces);
    m_namePlate->BuildGeometry();
    KxPut(*m_namePlate, kNamePlatePlace);
    KxPut(*m_block, kBlockPlace);
}

KxTerminalHydM& KxH441::GetPort(Port port) const {
    return *m_ports.at(port);
}

void KxH441::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH441::DrawStaticParts(int mode) {
    m_body->DrawPorts(mode);
    m_body->DrawPieces(mode);
    m_namePlate->Draw(mode);
    m_block->Draw(mode);
}

void KxH441::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeState(
        archive, storing, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

void KxH441::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxH441::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

// LoadState reads in this same order, so a change to either must be made in both.
void KxH441::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    for (double pressure : m_lastPressure)
        archive.WriteDouble(pressure);
    // The flag cannot always be worked out again from the pressures: Evaluate leaves it alone when
    // they differ by less than 0.001 psi.
    archive.WriteInt(m_closed);
}

void KxH441::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_cutAway.Load(archive);
    // Read into locals, so that a closed value other than 0 or 1 throws before the valve's own
    // pressures and flag change.
    std::array<double, portCount> pressures{};
    for (double& pressure : pressures)
        archive.ReadDouble(pressure);
    int32_t closed = 0;
    archive.ReadInt(closed);
    if (closed != 0 && closed != 1) throw "Unknown file format!";
    m_lastPressure = pressures;
    m_closed = closed;
}
