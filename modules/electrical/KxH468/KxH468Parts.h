// The fixed 3-D parts of the relay: the cover that carries the jacks, the base block, the name plate
// and the relay's body under the cover.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/fittings/KxPlate.h"

// The cover: two feet, two walls and the top, which carries the panel's picture.
class KxP8353 final : public KxFrontPanel {
public:
    KxP8353(KxGraphicObject* owner, int drawFlags);
};

// The base block.
class KxP8479 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8479(KxGraphicObject* owner, int drawFlags);
};

class KxP8740 final : public KxTablePart<KxPlate> {
public:
    KxP8740(KxGraphicObject* owner, int drawFlags);
};

// The relay's body.
class KxP8360 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8360(KxGraphicObject* owner, int drawFlags);
};
