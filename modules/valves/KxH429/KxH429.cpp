/*
 * Describes the valve in constant tables and hands them to KxSolenoidValve through the
 * constructor. The solenoids' state selects an entry of positionFor, which is an index into
 * kPositions; that row gives each port's partner, its path guard and the spool's place in the
 * cut-away window.
 */
#include "KxH429.h"
#include "KxH429Ids.h"

#include "KxCutViewH429.h"
#include "framework/valves/KxValveBodyParts.h"

// Stops the build if this module's resource ids don't match the shared solenoid valve's numbering.
static_assert(KxSolenoidValve::UsesValveIds(IDS_PLUS_TERMINAL, IDS_PORT_B, IDS_TITLE, IDB_CATALOGUE,
                                            IDR_EQUIPMENT_MENU, IDR_CONTEXT_MENU));

namespace {

using D = KxSolenoidValveDesign;

// Partners and path guards of T, P, A, B, and where the cut-away window shows the spool (percent).
constexpr D::Position kPositions[] = {
    {{D::portB, D::portA, D::pressure, D::tank}, {0, 1, 1, 0}, 100},
    {{D::pressure, D::tank, D::portA, D::portB}, {0, 0, 0, 1}, 50},
    {{D::portA, D::portB, D::tank, D::pressure}, {0, 1, 0, 1}, 0},
};

// Solenoid 2 alone takes entry 2 of positionFor, hence row 2, where P pairs with B and T with A.
// Reordering kPositions requires changing positionFor too.
constexpr D kDesign{
    .declaration = {.modelName = "KxH429",
                    .commandBase = ID_SOLENOID_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-55, 60, 65, -60}},
    .solenoids = 2,
    .positions = kPositions,
    // Neither, solenoid 1, solenoid 2, both.
    .positionFor = {1, 0, 2, 1},
    .negligible = 0.00001,
    .keepsPrevious = true,
    .closeUpTarget = {-23.214, 20.471, 6.078},
    .labelBitmap = IDB_LABEL,
    .makeLabel = KxMakePart<KxP8318, KxFrontPanel>,
    .makeCutView = KxMakeCutView<KxCutViewH429>,
    .makeBody = KxMakePart<KxDirectionalValve4>,
};

} // namespace

KxH429::KxH429(KxEquipment* owner, int drawFlags) : KxSolenoidValve(owner, drawFlags, kDesign) {}
