/*
 * Builds the flowmeter from its parts, sets them in the meter's frame, and reads or writes its
 * saved state. The constructor creates the parts, registers the ports as terminals and calls
 * LayOut, which takes positions from the tables below. Those tables and the part arrays share the
 * Port index, outlet first, so their order must stay in step. Solving later updates only the
 * atomics, and drawing turns them into the marker's position and the scale picture.
 */
#include "KxH456.h"
#include "KxH456Ids.h"
#include "KxH456Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/fittings/KxP8297.h"
#include "framework/graphics/KxMakeEach.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"
#include "framework/valves/KxP8444.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH456",
    .commandBase = ID_FLOWMETER,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-60, 60, 60, -60},
};

constexpr int32_t kStateVersion = 2;
constexpr int32_t kOlderStateVersion = 1;
constexpr double kPortMountHeight = 45.0;
constexpr int kMarkerColor = 53;

// Where the members sit in the flowmeter's frame, by port (outlet, inlet).
constexpr KxPlace kPortPlaces[KxH456::portCount] = {{78, 17.75, 46.25, 90}, {-78, 17.75, 46.25, 90}};
// Each fitting shares its port's x and y and sits 46.25 - 32.75 = 13.5 below it.
constexpr KxPlace kFittingPlaces[KxH456::portCount] = {{78, 17.75, 32.75, 90}, {-78, 17.75, 32.75, 90}};
constexpr KxPlace kValveBodyPlaces[KxH456::portCount] = {{78, 17.75, 41.75, 270}, {-78, 17.75, 41.75, 90}};
constexpr KxPlace kBracketPlaces[KxH456::portCount] = {{65, 10, 10.5, 90}, {-65, 10, 10.5, 90}};
// The tube lies along the x axis.
constexpr KxPlace kDisplayPlace{-61.75, 17.75, 30.5, 0, 1, 0, 0};
constexpr KxPlace kPlatePlace{-50, -50, 0, 0};
constexpr double kMarkerY = 17.75;
constexpr double kMarkerZ = 30.5;
// Only y and z last: DrawDynamicParts replaces x with the published marker place before drawing
// and keeps the other two, which must match kDisplayPlace to hold the ring on the tube's axis.
constexpr KxPlace kMarkerPlace{-30, kMarkerY, kMarkerZ, 90, 1, 0, 0};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(-0.934, -1.052, 0.7969, 0.0), KxPoint3D(-9.52, 15.38, 10.55, 1.0), 130,
                            1.0, 350, 250);
}

// Looks at the tube from the front, the whole scale from 0 to 3.4 l/min in view.
KxCloseParam MeterView() {
    return KxMakeCloseParam(KxPoint3D(0.0, -0.92615, 0.3805, 0.0), KxPoint3D(-11.5, 7.63, 34.5, 1.0), 130,
                            2.0, 350, 125);
}

} // namespace

KxH456::KxH456(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_ports(KxMakeEach<KxTerminalHydM, portCount>(this, drawFlags)),
      m_fittings(KxMakeEach<KxP8297, portCount>(this, drawFlags)),
      m_valveBodies(KxMakeEach<KxP8444, portCount>(this, drawFlags)),
      m_brackets(KxMakeEach<KxP8248, portCount>(this, drawFlags)),
      m_display(std::make_unique<KxFlowMeter0>(this, drawFlags)),
      m_plate(std::make_unique<KxP8747>(this, drawFlags)),
      m_marker(std::make_unique<KxCyl>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    // Indexes start at 0 here, while GetTerminalState, GetMountHeight and the pick names count the
    // same ports from 1.
    for (int i = 0; i < portCount; ++i)
        SetTerminal(i, m_ports[static_cast<size_t>(i)].get());
    m_marker->SetColor(kMarkerColor);
    // Slightly wider than the tube's 30.0, so that the ring lies outside the tube's surface.
    m_marker->SetSizeXYZ(30.5, 30.5, 1.0);
    m_marker->AddFlags(KxCyl::noTopCap | KxCyl::noBottomCap);
    LayOut();
    Declare(kDeclaration);
    m_ports[outlet]->SetNameId(IDS_OUTLET_PORT);
    m_ports[inlet]->SetNameId(IDS_INLET_PORT);
    KxSetMeterViews(*this, CloseUpView(), MeterView());
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
KxH456::~KxH456() = default;

void KxH456::LayOut() {
    for (size_t i = 0; i < portCount; ++i) {
        KxPut(*m_ports[i], kPortPlaces[i]);
        KxPut(*m_fittings[i], kFittingPlaces[i]);
        KxPut(*m_valveBodies[i], kValveBodyPlaces[i]);
        KxPut(*m_brackets[i], kBracketPlaces[i]);
    }
    KxPut(*m_display, kDisplayPlace);
    KxPut(*m_plate, kPlatePlace);
    KxPut(*m_marker, kMarkerPlace);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
    m_display->SetBitmapId(IDB_SCALE);
}

void KxH456::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

// The path starts with a port number counted from 1; an empty path, 0 or 3 gives height 0.
double KxH456::GetMountHeight(KxUIntArray& path) {
    if (path.empty() || path[0] < 1 || path[0] > portCount) return 0.0;
    return kPortMountHeight;
}

void KxH456::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        for (const auto& pressure : m_pressures)
            archive.WriteDouble(pressure.load());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version == kStateVersion) {
        SetStateChanged();
        // Read into a local array first: a short record throws in ReadDouble, and the stored
        // pressures then stay as they were instead of half replaced.
        std::array<double, portCount> pressures{};
        for (double& pressure : pressures)
            archive.ReadDouble(pressure);
        for (size_t i = 0; i < portCount; ++i)
            m_pressures[i].store(pressures[i]);
        return;
    }
    if (version == kOlderStateVersion) KxSkipOlderMeterWindow(archive);
}
