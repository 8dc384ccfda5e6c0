// One close-up viewpoint of an equipment, in the equipment's frame. Main program and modules pass
// arrays of whole records to each other inside one process, so the field order is fixed.
#pragma once

#include "framework/core/KxPoint3D.h"

class KxCloseParam {
public:
    // A viewpoint that looks at target from direction at eyeDistance, in a close-up window of
    // width × height.
    static KxCloseParam Looking(const KxPoint3D& direction, const KxPoint3D& target, int eyeDistance,
                                int width = 250, int height = 250) {
        KxCloseParam view;
        view.direction = direction;
        view.target = target;
        view.eyeDistance = eyeDistance;
        view.param1 = width;
        view.param2 = height;
        return view;
    }

    void CopyValues(const KxCloseParam& other) { *this = other; }

    KxPoint3D direction; // from the target towards the eye
    KxPoint3D target;
    int eyeDistance = 0; // each module sets its own
    double scale = 1.0;
    int param1 = 0;
    int param2 = 0;
};
