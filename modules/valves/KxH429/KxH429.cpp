#include "KxH429.h"
#include "KxH429Ids.h"

#include "framework/valves/KxSolenoidCutView.h"
#include "framework/valves/KxValveBodyParts.h"

static_assert(KxSolenoidValve::UsesValveIds(IDS_PLUS_TERMINAL, IDS_PORT_B, IDS_TITLE, IDB_CATALOGUE,
                                            IDR_EQUIPMENT_MENU, IDR_CONTEXT_MENU));
static_assert(IDD_CUTAWAY == KxSolenoidCutView::kDialog && IDB_CUTAWAY == KxSolenoidCutView::kBackground &&
              IDS_LABEL_P == KxSolenoidCutView::kLabelP && IDS_LABEL_B == KxSolenoidCutView::kLabelB);

namespace {

using D = KxSolenoidValveDesign;

// Partners and path guards of T, P, A, B, and the section the cut-away window shows.
constexpr D::Position kPositions[] = {
    {{D::portB, D::portA, D::pressure, D::tank}, {0, 1, 1, 0}, KxSolenoidCutView::shiftedLeft},
    {{D::pressure, D::tank, D::portA, D::portB}, {0, 0, 0, 1}, KxSolenoidCutView::centred},
    {{D::portA, D::portB, D::tank, D::pressure}, {0, 1, 0, 1}, KxSolenoidCutView::shiftedRight},
};

constexpr D kDesign{
    .modelName = "KxH429",
    .command = ID_SOLENOID_VALVE,
    .solenoids = 2,
    .positions = kPositions,
    // Neither, solenoid 1, solenoid 2, both.
    .positionFor = {1, 0, 2, 1},
    .negligible = 0.00001,
    .keepsPrevious = true,
    .closeUpTarget = {-23.214, 20.471, 6.078},
    .footprint = {-55, 60, 65, -60},
    .labelBitmap = IDB_LABEL,
    .makeLabel = KxMakePart<KxP8318, KxFrontPanel>,
    .makeBody = KxMakePart<KxDirectionalValve4>,
};

} // namespace

KxH429::KxH429(KxEquipment* owner, int drawFlags) : KxSolenoidValve(owner, drawFlags, kDesign) {}
