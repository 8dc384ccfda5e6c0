// The name plate of the relief valve and the limit switch assembly: five boxes, 120 wide.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

class KxP8612 : public KxTablePart<KxPlate> {
public:
    KxP8612(KxGraphicObject* owner, int drawFlags);
};
