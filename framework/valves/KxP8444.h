// The valve body piece under a port of the single-stage valves and the flowmeter: a block with two
// short cylinders. The module places it under each port.
#pragma once

#include "framework/graphics/KxPrimitives.h"

class KxP8444 : public KxTablePart<KxGraphicObject> {
public:
    KxP8444(KxGraphicObject* owner, int drawFlags);
};
