// Where the drawing tests and the render tool look at the unit from: an orthographic camera on one
// side of it (lit over the viewer's shoulder for pictures, SetShoulderLight).
#pragma once

#include "framework/graphics/tests/GLScene.h"

namespace powertest {

// The whole unit from the front (the side of the switch and the panel), from above, at an angle,
// and a close-up of the front panel; eye, target and up in the unit's frame.
inline constexpr OrthoView kFrontView{{100, -3000, 470}, {100, 0, 470}, {0, 0, 1}, 560, 1.0, 10000.0};
inline constexpr OrthoView kTopView{{100, 30, 3000}, {100, 30, 0}, {0, 1, 0}, 350, 1.0, 10000.0};
inline constexpr OrthoView kAngledView{{-1800, -2600, 2400}, {100, 30, 430}, {0, 0, 1}, 640, 1.0, 10000.0};
inline constexpr OrthoView kPanelView{{65.25, -3000, 553.5}, {65.25, 0, 553.5}, {0, 0, 1}, 30, 1.0, 10000.0};

} // namespace powertest
