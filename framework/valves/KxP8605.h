// The name plate of the flow control valve and the check valve: five boxes, 70 wide.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

class KxP8605 : public KxTablePart<KxPlate> {
public:
    KxP8605(KxGraphicObject* owner, int drawFlags);
};
