// What the load device's tests share: the device and a 3.81-cm cylinder inside real module COM
// objects, the drop of the cylinder on the device as the workbench view makes it, the views the
// drawing tests and the render tool look from, and private folders for the run.
#pragma once

#include "KxH486.h"

#include "framework/graphics/tests/GLScene.h"
#include "framework/module/tests/InProcess.h"
#include "modules/power/KxH447/KxH447.h"

namespace loadtest {

using comtest::InProcess;
using comtest::Make;

// The device, with a look at whether its display lists are to be rebuilt.
class Device : public KxH486 {
public:
    using KxH486::KxH486;
    bool IsGraphicModified() const { return m_graphicModified.GetValue(); }
    void ClearGraphicModified() { m_graphicModified.SetValue(false); }
};

inline InProcess<Device> MakeDevice() {
    return Make<Device>(nullptr, 1);
}

inline InProcess<KxH447> MakeCylinder() {
    return Make<KxH447>(nullptr, 1);
}

// The cylinder dropped on the device's body as the view drops it: snapped to the coupling while it
// follows the mouse, attached where it was let go, its move ended. False when the device refused it.
bool Drop(InProcess<KxH447>& cylinder, InProcess<Device>& device);

// The device with a cylinder on it from the side (its front, where the scale faces), from above, and
// at an angle; eye, target and up in the device's frame.
inline constexpr OrthoView kFrontView{{40, -3000, 60}, {40, 0, 60}, {0, 0, 1}, 160, 1.0, 10000.0};
inline constexpr OrthoView kTopView{{-20, 0, 3000}, {-20, 0, 0}, {0, 1, 0}, 180, 1.0, 10000.0};
inline constexpr OrthoView kAngledView{{-1500, -2200, 2000}, {-20, 0, 50}, {0, 0, 1}, 200, 1.0, 10000.0};

} // namespace loadtest
