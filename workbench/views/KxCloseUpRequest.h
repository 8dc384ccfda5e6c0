// The request with which the views ask the main frame for a close-up window or view.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"

struct KxCloseUpRequest {
    KxPoint3D eye;
    KxPoint3D target;
    double zoom = 1.0;
    // Client size in pixels.
    int width = 0;
    int height = 0;
    // 2 meter view, 3 front-panel view (their shape is locked), 4 the dynamic close-up.
    int kind = 0;
    // May be empty.
    KxCOMObject component;
    // Handed to a new close-up window: width and height are its client size and its frame is added.
    int framed = 0;
};
