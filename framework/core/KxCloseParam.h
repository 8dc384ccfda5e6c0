// One close-up viewpoint of an equipment, in the equipment's frame. Main program and modules pass
// arrays of whole records to each other inside one process, so the field order is fixed.
#pragma once

#include "framework/core/KxPoint3D.h"

class KxCloseParam {
public:
    void CopyValues(const KxCloseParam& other) { *this = other; }

    KxPoint3D direction; // from the target towards the eye
    KxPoint3D target;
    int eyeDistance = 0; // each module sets its own
    double scale = 1.0;
    int param1 = 0;
    int param2 = 0;
};
