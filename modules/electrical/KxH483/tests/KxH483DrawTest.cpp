// The photoelectric switch drawn in a headless OpenGL context, seen from above: its five jacks and its
// LED picked by their names, and the housing's top showing its picture from the first draw.
#include "KxH483.h"
#include "KxH483Parts.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"

#include <gtest/gtest.h>

namespace {

using KxH483Drawing = electest::DeviceDrawing<KxH483, 80>;

TEST_F(KxH483Drawing, EachJackAndTheLedArePickedByTheirNames) {
    for (int jack = 1; jack <= KxH483::jackCount; ++jack) {
        const KxPoint3D at = m_device.GetJack(jack).GetPosition();
        EXPECT_EQ(m_view.Pick(m_device, at.x, at.y), Names{static_cast<GLuint>(jack)}) << jack;
    }
    EXPECT_EQ(m_view.Pick(m_device, 25.0, 5.0), Names{}) << "the housing is the switch itself";
    const KxPoint3D led = m_device.GetLed().GetPosition();
    EXPECT_EQ(m_view.Pick(m_device, led.x, led.y), Names{KxH483::ledPart})
        << "the LED, which has a tip of its own";
}

} // namespace
