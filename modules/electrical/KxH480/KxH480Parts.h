// The fixed 3-D parts of the magnetic proximity switch: the sensor block that lies against the
// cylinder, the front panel that carries the jacks, and the clamp screw.
#pragma once

#include "framework/electrical/KxFrontPanel.h"

// The sensor block.
class KxP8395 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8395(KxGraphicObject* owner, int drawFlags);
};

// The front panel: the upright back and the face, which carries the panel's picture.
class KxP8388 final : public KxFrontPanel {
public:
    KxP8388(KxGraphicObject* owner, int drawFlags);
};

// The clamp screw: head, collar and shank.
class KxP8122 final : public KxTablePart<KxGraphicObject> {
public:
    KxP8122(KxGraphicObject* owner, int drawFlags);
};
