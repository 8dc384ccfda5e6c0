/*
 * Builds close-up camera records, hands an instrument its pair of them, and steps over window data
 * left in older state records.
 */
#include "framework/meter/KxMeterView.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxEquipment.h"

KxCloseParam KxMakeCloseParam(const KxPoint3D& direction, const KxPoint3D& target, int distance,
                              double factor, int width, int height) {
    KxCloseParam view;
    view.direction = direction;
    view.target = target;
    view.eyeDistance = distance;
    view.scale = factor;
    view.param1 = width;
    view.param2 = height;
    return view;
}

void KxSetMeterViews(KxEquipment& instrument, const KxCloseParam& closeUp, const KxCloseParam& meterView) {
    const int kinds[] = {kxCloseUpViewKind, kxMeterViewKind};
    // Matched to kinds by index, so both arrays must keep the same order and the count of 2.
    const KxCloseParam views[] = {closeUp, meterView};
    instrument.SetCloseUpViews(2, kinds, views);
}

void KxSkipOlderMeterWindow(KxMemoryArchive& archive) {
    constexpr int kPlacementInts = 11;
    int32_t placementStored = 0;
    archive.ReadInt(placementStored);
    if (placementStored == 0) return;
    // The values are dropped, but all eleven must be read so that the archive stands at whatever
    // follows.
    for (int i = 0; i < kPlacementInts; ++i) {
        int32_t unused = 0;
        archive.ReadInt(unused);
    }
}
