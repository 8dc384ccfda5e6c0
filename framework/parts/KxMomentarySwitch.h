// A switch held in by the mouse: pressed while the button is held on it; a release with the control
// key held leaves it pressed until the next plain click. The pushbuttons and the roller levers.
#pragma once

#include "framework/parts/KxSwitch.h"

class KxMomentarySwitch : public KxSwitch {
public:
    using KxSwitch::KxSwitch;

    // Pressed; the view keeps the switch in hand and sends it the release.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Released, unless the control key is held.
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
};
