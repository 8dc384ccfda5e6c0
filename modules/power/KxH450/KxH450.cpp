/*
 * Assembles the motor from its 3-D parts and four terminals, and handles attaching, naming, menu
 * commands and the saved state. The constructor registers the terminals under their enum indexes,
 * places everything through LayOut and then declares the resource ids. SerializeState writes with
 * StoreState and reads with LoadState. The flywheel holds its own copies of speed and turn, so
 * layout and loading pass them on to it.
 */
#include "KxH450.h"
#include "KxCutViewH450.h"
#include "KxFlyWheel.h"
#include "KxH450Ids.h"
#include "KxH450Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutView.h"
#include "framework/graphics/KxMakeEach.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/parts/KxTerminalVirtual.h"
#include "framework/valves/KxValveBodyParts.h"

#include <cmath>

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH450",
    .commandBase = ID_HYDRAULIC_MOTOR,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-57, 52, 63, -68},
};

constexpr int32_t kStateVersion = 2;
// Terminal numbers start at 1, so index 3 gives number 4 here and the sensor zone's index 2 gives
// number 3.
constexpr int kFlywheelNumber = KxH450::flywheel + 1;
constexpr int kSensorZoneNumber = KxH450::sensorZone + 1;
// The angle the motor keeps lies strictly within one turn either way.
constexpr double kFullTurn = 360.0;

// Where the parts sit in the motor's frame.
constexpr KxPlace kFlywheel{8, -37.5, 95.5, 270, 0, -1, 0};
constexpr KxPlace kBody{8, -37.5, 95.5, 360, 0, -1, 0};
// Ports, fittings and bosses come in pairs mirrored about x = 8, the shaft's x: (-17.24 + 33.24) /
// 2 = 8. Each pair leans outwards by about 15 degrees, so moving one side means moving its twin.
constexpr KxPlace kPorts[2] = {{-17.24, 57.75, 120.56, 90, -0.26, 0, 0.965926},
                               {33.24, 57.75, 120.56, 90, 0.26, 0, 0.965926}};
constexpr KxPlace kFittings[2] = {{-12.45, 57.75, 102.69, 90, -0.26, 0, 0.965926},
                                  {28.45, 57.75, 102.69, 90, 0.26, 0, 0.965926}};
constexpr KxPlace kBosses[2] = {{-14.65, 57.75, 110.901, 90, -0.26, 0, 0.965926},
                                {30.65, 57.75, 110.901, 90, 0.26, 0, 0.965926}};
constexpr KxPlace kPlate{58, -47, 0, 90, 0, 0, 1};
constexpr KxPlace kBracket{33.5, -24, 10.5, 90, 0, 0, 1};
// The zone matches the wheel: its size is the wheel's diameter and width, and y = -89.5 is the
// wheel's outer end, -37.5 - 52. Change it together with the flywheel's place or dimensions.
constexpr KxPlace kSensorZone{-54.5, -89.5, 33.5, 0, 0, 0, 1};
constexpr double kSensorZoneSize[3] = {124.0, 25.0, 124.0};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.60492, -0.504, 0.62169, 0.0), KxPoint3D(0.0, 0.0, 43.0, 0.0), 350,
                            1.0, 250, 250);
}

} // namespace

KxH450::KxH450(KxEquipment* owner, int drawFlags)
    : KxTerminalsNamedApart(owner), m_ports(KxMakeEach<KxTerminalHydM, 2>(this, drawFlags)),
      m_sensorZone(std::make_unique<KxTerminalVirtualF>(this, drawFlags)),
      m_flywheel(std::make_unique<KxFlyWheel>(this, drawFlags)),
      m_fittings(KxMakeEach<KxP8290, 2>(this, drawFlags)), m_bosses(KxMakeEach<KxP8220, 2>(this, drawFlags)),
      m_plate(std::make_unique<KxP8633>(this, drawFlags)),
      m_bracket(std::make_unique<KxP8304>(this, drawFlags)),
      m_body(std::make_unique<KxHydraulicMotor>(this, drawFlags)),
      m_cutAway([] { return std::make_unique<KxCutViewH450>(); }) {
    m_drawFlags = drawFlags;
    SetTerminal(portA, m_ports[portA].get());
    SetTerminal(portB, m_ports[portB].get());
    SetTerminal(sensorZone, m_sensorZone.get());
    SetTerminal(flywheel, m_flywheel.get());
    LayOut();
    m_flywheel->SetTextureId(IDB_FLYWHEEL_FACE);
    for (auto& port : m_ports)
        port->SetNameId(IDS_MOTOR_PORT);
    m_flywheel->SetNameId(IDS_FLY_WHEEL);
    Declare(kDeclaration);
    m_mountingTerminal = kSensorZoneNumber;
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
KxH450::~KxH450() = default;

void KxH450::LayOut() {
    SetPositionXYZ(0.0, 0.0, 0.0);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    m_rotation = 0.0;
    KxPut(*m_flywheel, kFlywheel);
    // Draw overwrites the wheel's angle with the stored rotation, so without this line the first
    // drawing would show it at 0 instead of 270 degrees.
    m_flywheel->SetRotation(kFlywheel.angle);
    for (size_t i = 0; i < 2; ++i) {
        KxPut(*m_ports[i], kPorts[i]);
        KxPut(*m_fittings[i], kFittings[i]);
        KxPut(*m_bosses[i], kBosses[i]);
    }
    KxPut(*m_plate, kPlate);
    KxPut(*m_bracket, kBracket);
    KxPut(*m_body, kBody);
    KxPut(*m_sensorZone, kSensorZone);
    m_sensorZone->SetSizeXYZ(kSensorZoneSize[0], kSensorZoneSize[1], kSensorZoneSize[2]);
}

void KxH450::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

void KxH450::AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) {
    // Comes first because the base class receives the same path, which this call can alter.
    ChooseDropPart(other, hit, path);
    KxModelHyd::AttachTo(other, hit, path, result);
}

// The drop point is ignored: wherever the other component lands, the flywheel is the terminal
// offered.
int KxH450::CanAttachComponent(KxCOMObject& other, const KxPoint3D&, int& part) {
    return CanAttachAtTerminal(kFlywheelNumber, other, part);
}

void KxH450::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxH450::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

// A record that cannot be read leaves the motor as it was.
void KxH450::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        StoreState(archive);
        return;
    }
    // Loading can throw partway, so the helper gets the writer as well as the reader.
    KxLoadOrRestore(
        archive, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// The order and types here must match LoadState field by field. LoadState accepts only an equal
// version number, so a changed layout needs a new one.
void KxH450::StoreState(KxMemoryArchive& archive) const {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    archive.WriteInt(0);
    archive.WriteDouble(m_storedPressure[portA]).WriteDouble(m_storedPressure[portB]);
    archive.WriteDouble(m_speed).WriteDouble(m_flywheelAngle).WriteDouble(m_stepRevolutions);
}

// Everything is read before anything changes. Numbers the motor never writes (not finite, an angle of
// a full turn or more, negative revolutions) and a window flag other than 0 or 1 are damaged data.
void KxH450::LoadState(KxMemoryArchive& archive) {
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    m_cutAway.Load(archive);
    // Read only to step over the reserved word; its value is not checked.
    int32_t reserved = 0;
    double pressureA = 0.0;
    double pressureB = 0.0;
    double speed = 0.0;
    double angle = 0.0;
    double revolutions = 0.0;
    archive.ReadInt(reserved).ReadDouble(pressureA).ReadDouble(pressureB);
    archive.ReadDouble(speed).ReadDouble(angle).ReadDouble(revolutions);
    // This has to precede the range test: every comparison with NaN is false, so a NaN angle would
    // slip through it.
    for (double value : {pressureA, pressureB, speed, angle, revolutions})
        if (!std::isfinite(value)) throw "Unknown file format!";
    // Integrate reduces the angle with fmod, which keeps the sign, so -359.5 is valid while 360 is
    // not; revolutions are stored as a magnitude.
    if (std::fabs(angle) >= kFullTurn || revolutions < 0.0) throw "Unknown file format!";
    m_storedPressure[portA] = pressureA;
    m_storedPressure[portB] = pressureB;
    m_speed = speed;
    m_flywheelAngle = angle;
    m_stepRevolutions = revolutions;
    // Refreshes the flywheel's copies; otherwise a coupled partner and the drawing would show the
    // old speed and turn until the next integration step.
    m_flywheel->SetValue(kxShaftSpeedValue, speed);
    m_flywheel->SetRotation(angle);
}

// Takes the 1-based number: 1 gives A, 2 gives B, and the sensor zone and flywheel get an empty
// suffix.
std::string KxH450::TerminalSuffix(int terminal) const {
    if (terminal == portA + 1) return "A";
    if (terminal == portB + 1) return "B";
    return {};
}
