#include "KxCutViewH432.h"
#include "KxH432Ids.h"

static_assert(IDD_CUTAWAY == KxSolenoidCutView::kDialog && IDS_TITLE == KxSolenoidCutView::kTitle &&
              IDS_LABEL_P == KxSolenoidCutView::kLabelP && IDS_LABEL_T == KxSolenoidCutView::kLabelT &&
              IDS_LABEL_A == KxSolenoidCutView::kLabelA && IDS_LABEL_B == KxSolenoidCutView::kLabelB);

namespace {

// The spool at 0 %, in the tables' coordinates. At rest (0 %) a drilling takes A up to T and a groove
// joins P to B; energised (100 %) the other drilling, which meets the first at the spool's outside,
// takes B up to T and the other groove joins P to A.
constexpr KxSpoolHole kUpperHoles[] = {{170, 177, 177, 184}, {218, 225, 209, 216}};
constexpr KxSpoolHole kLowerHoles[] = {
    {150, 179, 150, 179}, {188, 194, 181, 187}, {195, 202, 204, 211}, {213, 240, 213, 240}};
constexpr int kPercents[] = {0, 100};

constexpr KxSolenoidCutLayout kLayout{
    .backgroundId = IDB_CUTAWAY,
    .origin = {-40, 0},
    .redraw = {0, 0, 380, 240},
    .initialPercent = 100,
    .percents = kPercents,
    .spoolLeft = 142,
    .spoolRight = 250,
    .upperHoles = kUpperHoles,
    .lowerHoles = kLowerHoles,
    .spoolAt100 = {185, 116},
    .rodLeft = 118,
    .left = {{119, 118}, {151, 137}, {119, 118}, {196, 137}, 3},
    .right = {{250, 118}, {366, 137}, {294, 118}, {366, 137}, 4},
};

} // namespace

KxCutViewH432::KxCutViewH432() : KxSolenoidCutView(kLayout) {}
