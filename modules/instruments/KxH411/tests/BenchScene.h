// Where the drawing tests and the render tool look at the work bench from: straight down on its top
// (orthographic), or through its close-up record as the workbench's close-up window does
// (perspective, the workbench's up being +z), lit from above, over the viewer's shoulder.
#pragma once

#include "framework/graphics/tests/GLScene.h"
#include "framework/meter/KxMeterView.h"

namespace benchtest {

// The whole top of a table at the origin, seen from above.
inline constexpr OrthoView kTopView{
    {22.0, -15.0, 2000.0}, {22.0, -15.0, 0.0}, {0.0, 1.0, 0.0}, 480.0, 1.0, 5000.0};
inline constexpr CloseUpLens kCloseUpLens{60.0, 10.0, 5000.0};
inline constexpr std::array<GLfloat, 3> kLight{-300.0f, -800.0f, 2500.0f};

} // namespace benchtest
