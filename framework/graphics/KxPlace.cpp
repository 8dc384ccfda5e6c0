/*
 * Lays a part out from a table row through its virtual setters, so a part's own overrides take
 * effect.
 */
#include "framework/graphics/KxPlace.h"

#include "framework/graphics/KxGraphicObject.h"

void KxPut(KxGraphicObject& part, const KxPlace& place) {
    part.SetPositionXYZ(place.x, place.y, place.z);
    part.SetDirectionXYZ(place.dx, place.dy, place.dz);
    part.SetAngle(place.angle);
}

void KxPutPose(KxGraphicObject& part, const KxPose& pose) {
    part.SetPositionXYZ(pose.position[0], pose.position[1], pose.position[2]);
    part.SetDirectionXYZ(pose.direction[0], pose.direction[1], pose.direction[2]);
}

void KxPut(KxGraphicObject& part, const KxPlace& place, double sx, double sy, double sz) {
    part.SetSizeXYZ(sx, sy, sz);
    // Goes through the two-argument overload, so both forms place a part alike.
    KxPut(part, place);
}
