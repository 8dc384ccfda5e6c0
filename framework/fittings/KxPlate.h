// The base of every module's mounting and name plate. Each module's plate class adds its own boxes
// in its constructor and draws them; the base only marks the part as a plate.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

class KxPlate : public KxGraphicObject {
public:
    explicit KxPlate(KxGraphicObject* owner) : KxGraphicObject(owner) {}
};
