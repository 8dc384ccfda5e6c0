#include "KxCutViewH429.h"
#include "KxH429Ids.h"

static_assert(IDD_CUTAWAY == KxSolenoidCutView::kDialog && IDS_TITLE == KxSolenoidCutView::kTitle &&
              IDS_LABEL_P == KxSolenoidCutView::kLabelP && IDS_LABEL_T == KxSolenoidCutView::kLabelT &&
              IDS_LABEL_A == KxSolenoidCutView::kLabelA && IDS_LABEL_B == KxSolenoidCutView::kLabelB);

namespace {

// The spool at 0 %. Shifted left (0 %) a drilling takes A up to T and a groove joins P to B; centred
// (50 %) a drilling straight through joins T and P; shifted right (100 %) the other drilling takes B
// up to T and the other groove joins P to A.
constexpr KxSpoolHole kUpperHoles[] = {{126, 133, 133, 140}, {170, 178, 170, 178}, {218, 225, 209, 216}};
constexpr KxSpoolHole kLowerHoles[] = {{106, 135, 106, 135},
                                       {143, 150, 137, 144},
                                       {170, 178, 170, 178},
                                       {195, 202, 204, 211},
                                       {213, 240, 213, 240}};
constexpr int kPercents[] = {0, 50, 100};

constexpr KxSolenoidCutLayout kLayout{
    .backgroundId = IDB_CUTAWAY,
    .origin = {0, 0},
    .redraw = {0, 0, 500, 500},
    .initialPercent = 50,
    .percents = kPercents,
    .spoolLeft = 98,
    .spoolRight = 250,
    .upperHoles = kUpperHoles,
    .lowerHoles = kLowerHoles,
    .spoolAt100 = {185, 116},
    .rodLeft = 66,
    .left = {{67, 118}, {97, 137}, {67, 118}, {184, 137}, 4},
    .right = {{250, 118}, {366, 137}, {337, 118}, {366, 137}, 4},
};

} // namespace

KxCutViewH429::KxCutViewH429() : KxSolenoidCutView(kLayout) {}
