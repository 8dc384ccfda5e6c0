// Where a part of an electrical device stands in the device's frame: the devices' parts all face up
// and are only turned about the vertical.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

struct KxPlacement {
    double x, y, z;
    double angle;

    void Apply(KxGraphicObject& part) const {
        part.SetPositionXYZ(x, y, z);
        part.SetDirectionXYZ(0.0, 0.0, 1.0);
        part.SetAngle(angle);
    }
};
