// The fixed 3-D parts of the time-delay relay/counter: the housing, whose front carries the jacks'
// names, the name plate under it and the block inside.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/fittings/KxPlate.h"

// Two side blocks and the front box, which shows the panel's picture.
class KxP8367 final : public KxFrontPanel {
public:
    KxP8367(KxGraphicObject* owner, int drawFlags);
};

class KxP8647 final : public KxTablePart<KxPlate> {
public:
    KxP8647(KxGraphicObject* owner, int drawFlags);
};

// The block under the display.
class KxP8472 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8472(KxGraphicObject* owner, int drawFlags);
};
