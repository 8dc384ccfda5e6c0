// The fixed 3-D parts of the pressure switch: the block under the pressure port, the name plate and
// the housing of the snap switch, whose top shows the switch's picture.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/fittings/KxPlate.h"

class KxP8381 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8381(KxGraphicObject* owner, int drawFlags);
};

class KxP8623 final : public KxTablePart<KxPlate> {
public:
    KxP8623(KxGraphicObject* owner, int drawFlags);
};

// Two walls and the top, which carries the picture.
class KxP8374 final : public KxFrontPanel {
public:
    KxP8374(KxGraphicObject* owner, int drawFlags);
};
