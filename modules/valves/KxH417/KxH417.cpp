/*
 * Assembles the directional valve from its pieces and connects the hand lever, four hydraulic
 * ports, cut-away window and saved state. The constructor creates the pieces, which m_pieces owns,
 * keeps plain pointers to the lever and ports for direct use, and finally lays everything out.
 * Drawing gives the ports and the lever pick names, and mouse events reach the lever only while it
 * is the active part. The lever's position decides which ports are joined, and it is saved with
 * the last pressures in a versioned record.
 */
#include "KxH417.h"
#include "KxCutViewH417.h"
#include "KxDirectionalValve.h"
#include "KxH417Ids.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxValveBodyParts.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH417",
    .commandBase = ID_DIRECTIONAL_VALVE,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 68, 60, -52},
};

constexpr int32_t kStateVersion = 2;
// The ports are drawn under names 1 to 4, so 5 cannot be taken for one of them.
constexpr GLuint kLeverName = 5;
constexpr int kLeverPart = 5;
// Indexed by port number: 0 pressure, 1 tank, 2 B, 3 A, the same order as kPortPieces. The
// cut-away's Port enum has A before B, so an index cannot be passed from one to the other
// unchanged.
constexpr int kPortNames[] = {IDS_PRESSURE_PORT, IDS_TANK_PORT, IDS_PORT_B, IDS_PORT_A};
// Mounting heights over P and T, and over B and A.
constexpr double kUpperPortHeight = 60.0;
constexpr double kLowerPortHeight = 50.0;

struct Placement {
    KxH417::Piece piece;
    double x, y, z;
    double dx, dy, dz;
    double angle;
};

// The sine and cosine of 15 degrees: (0, kFy, kFz) is a unit vector leaning 15 degrees from the
// vertical, and a negative kFy leans it the other way.
constexpr double kFy = 0.258819;
constexpr double kFz = 0.965926;

// clang-format off
constexpr Placement kLayout[] = {
    {KxH417::plate, -50, 58, 0, 0, 0, 1, 270},
    {KxH417::body, -25, -13, 10.5, 0, 0, 1, 90},
    {KxH417::lever, -16.75, 35.25, 48, 0, 0, 1, 270},
    {KxH417::boss1, -49.75, 50.6529, 45.4007, 0, kFy, kFz, 180},
    {KxH417::boss2, -49.75, 10.8471, 45.4007, 0, -kFy, kFz, 180},
    {KxH417::boss3, 50.75, -0.6529, 31.9007, 0, -kFy, kFz, 0},
    {KxH417::portP, -49.75, 56.0881, 65.6852, 0, kFy, kFz, 360},
    {KxH417::portT, -49.75, 5.4119, 65.6852, 0, -kFy, kFz, 0},
    {KxH417::portBPiece, 50.75, 33.8116, 49.2874, 0, kFy, kFz, 360},
    {KxH417::portAPiece, 50.75, -6.0881, 52.1852, 0, -kFy, kFz, 0},
    {KxH417::fitting1, -49.75, 11.8824, 41.537, 0, -kFy, kFz, 0},
    {KxH417::fitting2, -49.75, 49.61762, 41.537, 0, kFy, kFz, 360},
    {KxH417::fitting3, 50.75, 27.3412, 25.1393, 0, kFy, kFz, 360},
    {KxH417::fitting4, 50.75, 0.3824, 28.037, 0, -kFy, kFz, 0},
    {KxH417::lowBoss, 50.75, 29.1529, 31.9007, 0, kFy, kFz, 360},
};
// clang-format on

constexpr KxH417::Piece kPortPieces[] = {KxH417::portP, KxH417::portT, KxH417::portBPiece,
                                         KxH417::portAPiece};
// Together with the ports and kStaticAfter this covers every piece in kLayout except the lever,
// which DrawDynamicParts draws. A new piece needs an entry in one of these lists to appear, one in
// kLayout to be placed, and an object made in the constructor.
constexpr KxH417::Piece kStaticBefore[] = {KxH417::plate, KxH417::body, KxH417::boss1, KxH417::boss2,
                                           KxH417::boss3};
constexpr KxH417::Piece kStaticAfter[] = {KxH417::fitting1, KxH417::fitting2, KxH417::fitting3,
                                          KxH417::fitting4, KxH417::lowBoss};

KxCloseParam CloseUpView() {
    KxCloseParam view;
    view.direction = KxPoint3D(0.8, -0.34, 0.5, 0.0);
    view.target = KxPoint3D(0.0, 0.0, 62.0, 1.0);
    view.eyeDistance = 250;
    view.param1 = 250;
    view.param2 = 250;
    return view;
}

} // namespace

KxH417::KxH417(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_cutAway([] { return std::make_unique<KxCutViewH417>(); }) {
    m_drawFlags = drawFlags;
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());

    m_pieces[plate] = std::make_unique<KxPlate0>(this, drawFlags);
    m_pieces[body] = std::make_unique<KxP8185>(this, drawFlags);
    auto leverPart = std::make_unique<KxDirectionalValve>(this, drawFlags);
    // The pointer is taken before the move, which leaves leverPart empty. It stays valid as long
    // as the slot in m_pieces keeps this object; the same goes for m_ports.
    m_lever = leverPart.get();
    m_pieces[lever] = std::move(leverPart);
    for (Piece boss : {boss1, boss2, boss3})
        m_pieces[boss] = std::make_unique<KxP8220>(this, drawFlags);
    for (int port = 0; port < portCount; ++port) {
        auto terminal = std::make_unique<KxTerminalHydM>(this, drawFlags);
        m_ports[port] = terminal.get();
        m_pieces[kPortPieces[port]] = std::move(terminal);
    }
    for (Piece fitting : {fitting1, fitting2, fitting3, fitting4})
        m_pieces[fitting] = std::make_unique<KxP8290>(this, drawFlags);
    m_pieces[lowBoss] = std::make_unique<KxP8602>(this, drawFlags);

    for (int port = 0; port < portCount; ++port) {
        m_ports[port]->SetNameId(kPortNames[port]);
        SetTerminal(port, m_ports[port]);
    }
    m_lever->SetNameId(IDS_LEVER);
    SetSubPart(0, m_lever);
    m_lastPosition = static_cast<int>(m_lever->GetPosition());
    // Must come after all pieces exist, because LayOut dereferences the slot of every entry in
    // kLayout.
    LayOut();
}

KxH417::~KxH417() = default;

void KxH417::LayOut() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    SetAngle(0.0);
    for (const Placement& place : kLayout) {
        KxGraphicObject& piece = *m_pieces[place.piece];
        piece.SetPositionXYZ(place.x, place.y, place.z);
        piece.SetDirectionXYZ(place.dx, place.dy, place.dz);
        piece.SetAngle(place.angle);
    }
}

// Gives the port joined to this one, or the port itself when it is blocked. At position 0 pressure
// answers A and A answers pressure; at the centre each port answers itself. The table is
// symmetric, so asking twice leads back to the start. The position must be 0 to 2 and the port 0
// to 3, as neither is checked.
int KxH417::PartnerOf(unsigned position, int port) {
    // clang-format off
    static constexpr int kPartners[KxDirectionalValve::positionCount][portCount] = {
        {portA, portB, tank, pressure},
        {pressure, tank, portB, portA},
        {portB, portA, pressure, tank},
    };
    // clang-format on
    return kPartners[position][port];
}

void KxH417::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutAway.SetInstanceName(name);
}

void KxH417::OnCommand(int command, std::string& result) {
    OnCommandWithCutAway(m_cutAway, command, result);
}

void KxH417::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

double KxH417::GetMountHeight(KxUIntArray& path) {
    if (path.empty()) return 0.0;
    // The first path item is the pick name given in DrawStaticParts, port number plus one: 1 and 2
    // are P and T, 3 and 4 are B and A. An empty path or another part gives 0.
    switch (path[0]) {
    case 1:
    case 2:
        return kUpperPortHeight;
    case 3:
    case 4:
        return kLowerPortHeight;
    default:
        return 0.0;
    }
}

bool KxH417::IsLeverActive() const {
    return GetActivePart() == kLeverPart;
}

void KxH417::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    if (IsLeverActive()) {
        m_lever->Release(flags, hit);
        action = "";
    }
    // Runs after a lever release too, with the action already cleared, so the base class can
    // finish its own handling of the button.
    KxModelHyd::OnButtonUp(flags, hit, action);
}

void KxH417::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    if (!IsLeverActive()) {
        KxModelHyd::OnMouseMove(flags, screen, hit);
        return;
    }
    // The base class does not see this move, so dragging the lever is not also handled as a move
    // of the valve.
    m_lever->OnMouseMove(flags, screen, hit);
    SetGraphicModified();
}

void KxH417::DrawDynamicParts(int mode) {
    glPushName(kLeverName);
    m_lever->Draw(mode);
    glPopName();
}

void KxH417::DrawStaticParts(int mode) {
    for (Piece piece : kStaticBefore)
        m_pieces[piece]->Draw(mode);
    for (GLuint port = 0; port < portCount; ++port) {
        // One more than the port index, so that no port is named 0; GetMountHeight relies on these
        // numbers.
        glPushName(port + 1);
        m_ports[port]->Draw(mode);
        glPopName();
    }
    for (Piece piece : kStaticAfter)
        m_pieces[piece]->Draw(mode);
}

// A record that cannot be read leaves the valve as it was.
void KxH417::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        StoreState(archive);
        return;
    }
    // Both functions use the same record layout, so a record written by StoreState can be read
    // back by LoadState.
    KxLoadOrRestore(
        archive, [this](KxMemoryArchive& to) { StoreState(to); },
        [this](KxMemoryArchive& from) { LoadState(from); });
}

// LoadState must read the same fields in the same order and types: version, cut-away, lever
// position as a double, four pressures, last position. A change here needs one there and a new
// kStateVersion.
void KxH417::StoreState(KxMemoryArchive& archive) {
    archive.WriteInt(kStateVersion);
    m_cutAway.Store(archive);
    archive.WriteDouble(static_cast<double>(m_lever->GetPosition()));
    for (double pressure : m_lastPressure)
        archive.WriteDouble(pressure);
    archive.WriteInt(m_lastPosition);
}

// Everything is read before anything changes; a lever position outside 0..2 is damaged data.
void KxH417::LoadState(KxMemoryArchive& archive) {
    KxReadVersion(archive, kStateVersion);
    m_cutAway.Load(archive);
    double storedPosition = 0.0;
    archive.ReadDouble(storedPosition);
    // Read into locals, so an archive that ends early throws before the lever or the stored
    // pressures are touched.
    std::array<double, portCount> pressures{};
    for (double& pressure : pressures)
        archive.ReadDouble(pressure);
    int32_t lastPosition = 0;
    archive.ReadInt(lastPosition);
    const double position = std::trunc(storedPosition);
    // The fraction is dropped first, so 2.9 loads as 2 while 3.0 is refused. Written as a negated
    // range test, it also refuses NaN, for which both comparisons are false; converting that to
    // int would be undefined.
    if (!(position >= 0.0 && position < KxDirectionalValve::positionCount)) throw "Unknown file format!";
    m_lever->SetPosition(static_cast<int>(position));
    m_lastPressure = pressures;
    m_lastPosition = lastPosition;
    SetGraphicModified();
}
