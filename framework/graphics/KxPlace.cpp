#include "framework/graphics/KxPlace.h"

#include "framework/graphics/KxGraphicObject.h"

void KxPut(KxGraphicObject& part, const KxPlace& place) {
    part.SetPositionXYZ(place.x, place.y, place.z);
    part.SetDirectionXYZ(place.dx, place.dy, place.dz);
    part.SetAngle(place.angle);
}
