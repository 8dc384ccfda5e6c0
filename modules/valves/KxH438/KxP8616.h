// The pressure-compensated flow control valve's mounting bracket: five boxes, 70 wide.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

class KxP8616 : public KxTablePart<KxPlate> {
public:
    KxP8616(KxGraphicObject* owner, int drawFlags);
};
