// The fixed 3-D parts of the DC power supply: its front panel and its name plate.
#pragma once

#include "framework/electrical/KxFrontPanel.h"
#include "framework/fittings/KxPlate.h"

// The housing: one box whose top carries the panel's picture around the switch and the jacks.
class KxP8332 final : public KxFrontPanel {
public:
    KxP8332(KxGraphicObject* owner, int drawFlags);
};

class KxP8761 final : public KxTablePart<KxPlate> {
public:
    KxP8761(KxGraphicObject* owner, int drawFlags);
};
