// The hydraulic motor's fixed 3-D parts, each one table of boxes and cylinders: the motor body with
// its shaft stub, the bracket it stands in and the mounting plate.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

// The motor body: the gear housing and the shaft stub that carries the flywheel.
class KxHydraulicMotor : public KxTablePart<KxGraphicObject> {
public:
    KxHydraulicMotor(KxGraphicObject* owner, int drawFlags);
};

// The bracket: two cheeks and a foot.
class KxP8304 : public KxTablePart<KxGraphicObject> {
public:
    KxP8304(KxGraphicObject* owner, int drawFlags);
};

// The mounting plate, 120 wide.
class KxP8633 : public KxTablePart<KxPlate> {
public:
    KxP8633(KxGraphicObject* owner, int drawFlags);
};
