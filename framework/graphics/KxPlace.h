// Where a module puts one of its parts in its own frame: a position and an angle in degrees about
// the part's direction, upright unless the table says otherwise. The modules keep their layouts as
// tables of these.
#pragma once

class KxGraphicObject;

struct KxPlace {
    double x, y, z, angle;
    double dx = 0.0, dy = 0.0, dz = 1.0;
};

// A position and a direction only: the part keeps the angle it has (KxPutPose).
struct KxPose {
    double position[3];
    double direction[3];
};

void KxPut(KxGraphicObject& part, const KxPlace& place);
void KxPutPose(KxGraphicObject& part, const KxPose& pose);
// A part laid out with its size: sets the size, then the place.
void KxPut(KxGraphicObject& part, const KxPlace& place, double sx, double sy, double sz);
