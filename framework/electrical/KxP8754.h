// The name plate under the pushbutton and pilot-lamp stations: five boxes, 70 wide.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

class KxP8754 : public KxTablePart<KxPlate> {
public:
    KxP8754(KxGraphicObject* owner, int drawFlags);
};
