/*
 * Sets the state outright, 1 on press and 0 on release, so a repeated press cannot flip it.
 */
#include "framework/parts/KxMomentarySwitch.h"

void KxMomentarySwitch::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&,
                                     std::string& action, int) {
    SetState(1);
    UpdateAppearance();
    action = kxPushingPart;
}

void KxMomentarySwitch::OnButtonUp(int flags, const KxPoint3D&, std::string& action) {
    // Returning here also leaves the action word untouched.
    if (flags & kxControlKeyFlag) return;
    SetState(0);
    UpdateAppearance();
    action = kxGraphicAndValuesModified;
}
