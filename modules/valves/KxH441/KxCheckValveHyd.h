// The check valve's central body block.
#pragma once

#include "framework/graphics/KxPrimitives.h"

class KxCheckValveHyd : public KxTablePart<KxGraphicObject> {
public:
    KxCheckValveHyd(KxGraphicObject* owner, int drawFlags);
};
