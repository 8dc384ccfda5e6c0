/*
 * Builds the manifold from its ports, fittings, block and plate, and answers the framework's calls
 * for its picture, mount height, name, commands and saved state. The constructor makes the parts,
 * enters the ports as terminals, then places everything and declares the equipment. Index 0 is the
 * side port in the port array, the place tables and the terminals alike, so their order must
 * change together. Naming, commands and state all reach the cut-away window through one holder.
 */
#include "KxH489.h"
#include "KxH489Ids.h"
#include "KxH489Parts.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/fittings/KxP8297.h"
#include "framework/graphics/KxMakeEach.h"
#include "framework/graphics/KxPlace.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH489",
    .commandBase = ID_FIVE_PORT_MANIFOLD,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-52, 63, 68, -57},
};

constexpr double kSidePortMountHeight = 25.0;
constexpr double kTopPortMountHeight = 40.0;

// Where the members sit in the manifold's frame: the side port first, then the four on top.
constexpr KxPlace kPortPlaces[KxH489::portCount] = {{-23, 2.5, 26.5, 0, -1, 0, 0},
                                                    {-2.5, 71.5, 47, 0},
                                                    {-2.5, 25.5, 47, 0},
                                                    {-2.5, -20.5, 47, 0},
                                                    {-2.5, -66.5, 47, 0}};
// Each fitting sits 13.5 from its port along the port's axis: a top port at z 47 has its fitting
// at 33.5, the side port at x -23 has it at -9.5. Shift a port and its fitting together.
constexpr KxPlace kFittingPlaces[KxH489::portCount] = {{-9.5, 2.5, 26.5, 0, -1, 0, 0},
                                                       {-2.5, 71.5, 33.5, 0},
                                                       {-2.5, 25.5, 33.5, 0},
                                                       {-2.5, -20.5, 33.5, 0},
                                                       {-2.5, -66.5, 33.5, 0}};
constexpr KxPlace kBodyPlace{-14, 47.5, 10.5, 270};
constexpr KxPlace kPlatePlace{58, -47, 0, 90};

} // namespace

// The junction is built from m_ports, so the class must declare m_ports before it: members
// initialise in declaration order.
KxH489::KxH489(KxEquipment* owner, int drawFlags)
    : KxModelHyd(owner), m_ports(KxMakeEach<KxTerminalHydM, portCount>(this, drawFlags)),
      m_fittings(KxMakeEach<KxP8297, portCount>(this, drawFlags)),
      m_body(std::make_unique<KxP8654>(this, drawFlags)), m_plate(std::make_unique<KxP8626>(this, drawFlags)),
      m_junction(m_ports) {
    m_drawFlags = drawFlags;
    for (int i = 0; i < portCount; ++i) {
        m_ports[static_cast<size_t>(i)]->SetNameId(IDS_MANIFOLD_PORT);
        SetTerminal(i, m_ports[static_cast<size_t>(i)].get());
    }
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, KxMakeCloseParam(KxPoint3D(-1.0, 0.0, 0.5, 0.0),
                                                       KxPoint3D(0.0, 0.0, 34.0, 1.0), 275, 1.0, 250, 250));
}

// Defined here because the header only forward-declares the part types, and destroying the
// unique_ptrs needs them complete.
KxH489::~KxH489() = default;

void KxH489::LayOut() {
    for (size_t i = 0; i < portCount; ++i) {
        KxPut(*m_ports[i], kPortPlaces[i]);
        KxPut(*m_fittings[i], kFittingPlaces[i]);
    }
    KxPut(*m_body, kBodyPlace);
    KxPut(*m_plate, kPlatePlace);
    SetDirectionXYZ(0.0, 0.0, 1.0);
    m_rotation = 0.0;
}

void KxH489::GetBitmap(KxBitmap& bitmap) {
    bitmap.LoadBitmap(IDB_CATALOGUE);
}

double KxH489::GetMountHeight(KxUIntArray& path) {
    // The path starts with the port's pick name, which is its index plus 1: 1 is the side port, 2
    // to 5 the top ones. An empty path, 0 or 6 gives 0.0.
    if (path.empty() || path[0] < 1 || path[0] > portCount) return 0.0;
    return path[0] == 1 ? kSidePortMountHeight : kTopPortMountHeight;
}

void KxH489::SetName(const std::string& name) {
    KxModelHyd::SetName(name);
    m_cutView.Rename(name);
}

void KxH489::OnCommand(int command, std::string& result) {
    KxModelHyd::OnCommand(command, result);
    // With a child part active the command is the child's, so the manifold's own window stays as
    // it is.
    if (IsChildPart(GetActivePart())) return;
    if (command == kxCutawayViewCommand) m_cutView.Show(m_instanceName);
}

void KxH489::SerializeState(KxMemoryArchive& archive, bool storing) {
    KxSerializeJunctionState(archive, storing, m_cutView, m_lastPressure, m_instanceName);
}
