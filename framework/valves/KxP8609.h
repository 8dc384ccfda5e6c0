// The mounting bracket of the pressure reducing and sequence valves: five boxes, 120 wide.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

class KxP8609 : public KxTablePart<KxPlate> {
public:
    KxP8609(KxGraphicObject* owner, int drawFlags);
};
