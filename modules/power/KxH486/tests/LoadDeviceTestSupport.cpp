#include "LoadDeviceTestSupport.h"

#include "framework/core/KxUIntArray.h"

namespace loadtest {

bool Drop(InProcess<KxH447>& cylinder, InProcess<Device>& device) {
    // The view's pick on the device's body: the document index, then no part.
    KxUIntArray path;
    path.assign({0, 0});
    const KxPoint3D hit(0.0, 0.0, 50.0, 1.0);
    if (device.component.SnapToTerminal(cylinder.component, path, hit) != 1) return false;
    std::string word;
    device.component.AttachTo(cylinder.component, hit, path, word);
    cylinder.component.OnMoveEnd();
    return word == kxAttached;
}

} // namespace loadtest
