// The four-port manifold's block. The stem from the coupling up to the block is the shared
// two-cylinder fitting, the fittings under the side ports the shared port fitting.
#pragma once

#include "framework/graphics/KxPrimitives.h"

class KxP8661 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8661(KxGraphicObject* owner, int drawFlags);
};
