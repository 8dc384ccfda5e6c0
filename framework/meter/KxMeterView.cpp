#include "framework/meter/KxMeterView.h"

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
    const KxCloseParam views[] = {closeUp, meterView};
    instrument.SetCloseUpViews(2, kinds, views);
}
