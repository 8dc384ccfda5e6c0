/*
 * Describes the valve as constant data, from the ports joined in each spool position to the
 * factories for its label, body and cut-away window, and hands it to the shared base class, which
 * supplies the behaviour.
 */
#include "KxH432.h"
#include "KxH432Ids.h"

#include "KxCutViewH432.h"
#include "framework/valves/KxValveBodyParts.h"

// Renumbering one of these ids so that it no longer fits the base class stops the build here.
static_assert(KxSolenoidValve::UsesValveIds(IDS_PLUS_TERMINAL, IDS_PORT_B, IDS_TITLE, IDB_CATALOGUE,
                                            IDR_EQUIPMENT_MENU, IDR_CONTEXT_MENU));

namespace {

using D = KxSolenoidValveDesign;

// Partners and path guards of T, P, A, B, and where the cut-away window shows the spool (percent).
constexpr D::Position kPositions[] = {
    {{D::portB, D::portA, D::pressure, D::tank}, {0, 1, 1, 0}, 100},
    {{D::portA, D::portB, D::tank, D::pressure}, {0, 1, 0, 1}, 0},
};

// A solved pressure of 0.0005 is kept as 0, while 0.001 stays. With keepsPrevious off, the state
// record ends at the position.
constexpr D kDesign{
    .declaration = {.modelName = "KxH432",
                    .commandBase = ID_SOLENOID_VALVE,
                    .titleId = IDS_TITLE,
                    .equipmentMenu = IDR_EQUIPMENT_MENU,
                    .contextMenu = IDR_CONTEXT_MENU,
                    .footprint = {-65, 60, 55, -60}},
    .solenoids = 1,
    .positions = kPositions,
    // Resting, energised; there is no second solenoid.
    .positionFor = {1, 0, 1, 0},
    .negligible = 0.001,
    .keepsPrevious = false,
    .closeUpTarget = {-16.392, 19.116, 4.806},
    .labelBitmap = IDB_LABEL,
    .makeLabel = KxMakePart<KxP8325, KxFrontPanel>,
    .makeCutView = KxMakeCutView<KxCutViewH432>,
    .makeBody = KxMakePart<KxDirectionalValve5>,
};

} // namespace

// kDesign has static storage, so it outlives every valve built on it.
KxH432::KxH432(KxEquipment* owner, int drawFlags) : KxSolenoidValve(owner, drawFlags, kDesign) {}
