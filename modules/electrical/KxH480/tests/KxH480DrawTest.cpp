// The magnetic proximity switch drawn in a headless OpenGL context, seen from above: its five jacks
// picked by their names, and nothing picked where the slot terminal lies.
#include "KxH480.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"

#include <gtest/gtest.h>

namespace {

using KxH480Drawing = electest::DeviceDrawing<KxH480, 80>;

TEST_F(KxH480Drawing, EachJackIsPickedByItsName) {
    for (int jack = 1; jack <= KxH480::jackCount; ++jack) {
        const KxPoint3D at = m_device.GetJack(jack).GetPosition();
        EXPECT_EQ(m_view.Pick(m_device, at.x, at.y), Names{static_cast<GLuint>(jack)}) << jack;
    }
    EXPECT_EQ(m_view.Pick(m_device, 0.0, 0.0), Names{}) << "the panel is the switch itself";
}

} // namespace
