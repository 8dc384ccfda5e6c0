// Where the drawing tests and the render tool look at the gauge from: straight down on the bench
// (orthographic), or through the gauge's own meter-view record as the workbench's close-up window
// does (perspective, 90 degrees, the workbench's up being +z), lit from above, over the viewer's
// shoulder.
#pragma once

#include "framework/graphics/tests/GLScene.h"
#include "framework/meter/KxMeterView.h"

namespace gaugetest {

// The whole gauge, ports to dial, seen from above.
inline constexpr OrthoView kBenchView{
    {0.0, 20.0, 1000.0}, {0.0, 20.0, 0.0}, {0.0, 1.0, 0.0}, 100.0, 1.0, 3000.0};
inline constexpr CloseUpLens kMeterLens{90.0, 1.0, 1000.0};
inline constexpr std::array<GLfloat, 3> kLight{-300.0f, -400.0f, 1500.0f};

} // namespace gaugetest
