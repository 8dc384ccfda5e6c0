// The limit switch assembly drawn from above: the pick names of its jacks, switches and arms where
// they stand, the arms' names following a drag, and the mounting terminal left undrawn.
#include "KxH465.h"

#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

using KxH465Drawing = electest::DeviceDrawing<KxH465, 70>;

TEST_F(KxH465Drawing, JacksSwitchesAndArmsAnswerTheirPickNames) {
    struct Case {
        double x;
        double y;
        GLuint name;
    };
    // Jacks from above at y 39; the arms reach out past the plates to y -15.
    const Case cases[] = {{48.5, 39.0, 1},  {33.5, 39.0, 2},  {18.5, 39.0, 3},    {-33.5, 39.0, 4},
                          {-48.5, 39.0, 5}, {-18.5, 39.0, 6}, {-21.5, -15.0, 10}, {21.5, -15.0, 11}};
    for (const Case& c : cases) {
        const Names names = m_view.Pick(m_device, c.x, c.y);
        ASSERT_FALSE(names.empty()) << c.name;
        EXPECT_EQ(names.back(), c.name) << c.x << ", " << c.y;
    }
}

TEST_F(KxH465Drawing, ADraggedArmIsPickedWhereItWasDraggedTo) {
    KxUIntArray path;
    path.assign({0, 10});
    std::string action;
    m_device.OnButtonDown(0, POINT{0, 0}, KxPoint3D(0.0, 0.0, 0.0, 1.0), path, action, kxWorkbenchWindow);
    m_device.OnMouseMove(0, POINT{0, 0}, KxPoint3D(-20.0, 0.0, 0.0, 1.0));
    const Names moved = m_view.Pick(m_device, -41.5, -15.0);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), 10u);
    const Names jack = m_view.Pick(m_device, -68.5, 39.0);
    ASSERT_FALSE(jack.empty());
    EXPECT_EQ(jack.back(), 5u);
}

} // namespace
