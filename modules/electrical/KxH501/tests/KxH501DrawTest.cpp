// The pressure switch drawn in a headless OpenGL context, seen from above: its jacks, port and knob
// picked by their names, and the housing's picture on its top from the first draw.
#include "KxH477.h"
#include "KxPressureSwitch2.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The knob's dialog is a widget.
testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH501_draw_test"));

constexpr double kHousingTop = 73.49;

using KxH477Drawing = electest::DeviceDrawing<KxH477, 80>;

TEST_F(KxH477Drawing, TheJacksThePortAndTheKnobArePickedByTheirNames) {
    for (int jack = KxH477::nc; jack <= KxH477::no; ++jack) {
        const KxPoint3D at = m_device.GetJack(jack).GetPosition();
        EXPECT_EQ(m_view.Pick(m_device, at.x, at.y), Names{static_cast<GLuint>(jack)}) << jack;
    }
    const KxPoint3D port = m_device.GetPort().GetPosition();
    EXPECT_EQ(m_view.Pick(m_device, port.x, port.y), Names{4});
    EXPECT_EQ(m_view.Pick(m_device, -29.8 + 20.0, 9.5), Names{5}) << "the knob's head";
    EXPECT_EQ(m_view.Pick(m_device, 40.0, -30.0), Names{}) << "the housing is the switch itself";
}

// The housing's top shows white letters on its grey.
TEST_F(KxH477Drawing, TheHousingShowsItsPictureFromTheFirstDraw) {
    m_view.Render(m_device);
    int brightest = 0;
    int darkest = 255;
    for (double x = 40.0; x <= 75.0; x += 0.5)
        for (double y = -29.0; y <= 29.0; y += 1.0) {
            const int green = electest::TopView::ColorAt(x, y, kHousingTop)[1];
            brightest = std::max(brightest, green);
            darkest = std::min(darkest, green);
        }
    EXPECT_GT(brightest, darkest + 60);
}

} // namespace
