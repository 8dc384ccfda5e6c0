/*
 * Assembles the gauge from its parts, lays them out, and saves and restores its reading. The
 * constructor hands the ports to the junction and registers them as terminals, then places the
 * parts and declares the menus and views. The last pressure is the only state saved; loading does
 * not move the needle, which takes the restored pressure at the next Integrate in the fluid
 * domain.
 */
#include "KxH453.h"
#include "KxH453Ids.h"
#include "KxH453Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxMakeEach.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH453",
    .commandBase = ID_PRESSURE_GAUGE,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-63, 60, 57, -60},
};

constexpr int32_t kStateVersion = 2;
constexpr int32_t kOlderStateVersion = 1;
constexpr double kPortMountHeight = 45.0;

// Where the members sit in the gauge's frame, all facing up.
constexpr KxPlace kBodyPlacement{19.5, -33.0, 10.5, 180.0};
constexpr KxPlace kFittingPlacements[KxH453::portCount] = {
    {-3.0, -44.5, 33.5, 0.0}, {43.5, -44.5, 33.5, 0.0}, {-49.5, -44.5, 33.5, 0.0}};
// Index for index the x and y of the fittings, 13.5 higher, so both tables must keep the same
// order. The index is also the terminal number.
constexpr KxPlace kPortPlacements[KxH453::portCount] = {
    {-3.0, -44.5, 47.0, 0.0}, {43.5, -44.5, 47.0, 0.0}, {-49.5, -44.5, 47.0, 0.0}};
constexpr KxPlace kPlatePlacement{47.0, 0.0, 0.0, 90.0};
constexpr KxPlace kDialPlacement{-3.0, 52.5, 12.75, 0.0};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(-0.7082, -0.5984, 1.2213, 0.0), KxPoint3D(56.97, 48.17, -95.91, 1.0),
                            300, 1.5, 250, 250);
}

// Looks straight down at the dial face.
KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.0001, 1.0, 0.0), KxPoint3D(0.0, 50.0, -125.0, 1.0), 300, 1.0,
                            250, 250);
}

} // namespace

// m_junction is built from m_ports and must stay declared after it, since members are constructed
// in declaration order.
KxH453::KxH453(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_body(std::make_unique<KxP8726>(this, drawFlags)),
      m_fittings(KxMakeEach<KxP8297, portCount>(this, drawFlags)),
      m_ports(KxMakeEach<KxTerminalHydM, portCount>(this, drawFlags)),
      m_plate(std::make_unique<KxP8733>(this, drawFlags)),
      m_dial(std::make_unique<KxGauge0>(this, drawFlags)), m_junction(m_ports) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < portCount; ++i) {
        m_ports[static_cast<size_t>(i)]->SetNameId(IDS_GAUGE_PORT);
        SetTerminal(i, m_ports[static_cast<size_t>(i)].get());
    }
    LayOut();
    Declare(kDeclaration);
    KxSetMeterViews(*this, CloseUpView(), MeterView());
}

// Defaulted here because the unique_ptr members need the complete part types, which the header
// only forward-declares.
KxH453::~KxH453() = default;

void KxH453::LayOut() {
    KxPut(*m_body, kBodyPlacement);
    for (size_t i = 0; i < portCount; ++i) {
        KxPut(*m_fittings[i], kFittingPlacements[i]);
        KxPut(*m_ports[i], kPortPlacements[i]);
    }
    KxPut(*m_plate, kPlatePlacement);
    KxPut(*m_dial, kDialPlacement);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    // Stores just the id; the upload has to wait for a current GL context.
    m_dial->SetBitmapId(IDB_DIAL);
}

void KxH453::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

// The path's first entry counts ports from 1, so 1 to 3 give 45, while 0, 4 or an empty path give
// 0.
double KxH453::GetMountHeight(KxUIntArray& path) {
    if (path.empty() || path[0] < 1 || path[0] > portCount) return 0.0;
    return kPortMountHeight;
}

void KxH453::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion).WriteDouble(m_lastPressure.load());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version == kStateVersion) {
        double pressure = 0.0;
        archive.ReadDouble(pressure);
        m_lastPressure.store(pressure);
        return;
    }
    // Reading past the old record leaves the archive at whatever follows it; the pressure keeps
    // its present value.
    if (version == kOlderStateVersion) KxSkipOlderMeterWindow(archive);
}
