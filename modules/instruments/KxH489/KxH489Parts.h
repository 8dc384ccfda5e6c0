// The five-port manifold's fixed parts: the block and its mounting plate. The fittings under the
// ports are the shared port fitting.
#pragma once

#include "framework/fittings/KxPlate.h"
#include "framework/graphics/KxPrimitives.h"

// The manifold block.
class KxP8654 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8654(KxGraphicObject* owner, int drawFlags);
};

// The mounting plate: a flat foot, a bent web and the upright.
class KxP8626 final : public KxTablePart<KxPlate> {
public:
    KxP8626(KxGraphicObject* owner, int drawFlags);
};
