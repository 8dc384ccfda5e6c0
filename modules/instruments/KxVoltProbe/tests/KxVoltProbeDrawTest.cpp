// The voltage probe drawn in a headless OpenGL context, seen from above: its jacks and its selector
// picked by their names, the body by none, and the LED dark until the pass that lights it.
#include "KxVoltProbe.h"

#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The LED's dome, above its base on the sloping front.
constexpr double kLedX = 0.0;
constexpr double kLedY = 7.0;
constexpr double kLedZ = 75.0;

using KxVoltProbeDrawing = electest::DeviceDrawing<KxVoltProbe, 100>;

TEST_F(KxVoltProbeDrawing, TheJacksTheSelectorAndTheLedArePickedByTheirNames) {
    EXPECT_EQ(m_view.Pick(m_device, -10.0, -40.0), Names{1});
    EXPECT_EQ(m_view.Pick(m_device, 10.0, -40.0), Names{2});
    EXPECT_EQ(m_view.Pick(m_device, 0.0, -20.0), Names{3});
    EXPECT_EQ(m_view.Pick(m_device, 20.0, 0.0), Names{}) << "the body is the probe itself";
    EXPECT_EQ(m_view.Pick(m_device, kLedX, kLedY), Names{4}) << "the LED, which has a tip of its own";
}

TEST_F(KxVoltProbeDrawing, TheLedLightsAtThePassThatSeesTheSupply) {
    m_view.Render(m_device);
    const auto dark = electest::TopView::ColorAt(kLedX, kLedY, kLedZ);
    const auto plus = electest::Plug(m_device, 1, kxSupplyPlus);
    const auto minus = electest::Plug(m_device, 2, kxSupplyMinus);
    m_view.Render(m_device);
    EXPECT_EQ(electest::TopView::ColorAt(kLedX, kLedY, kLedZ), dark) << "not before the pass";
    int flags = 0;
    bool changed = false;
    m_device.UpdateStates(kxStateUpdateCode, flags, changed);
    m_view.Render(m_device);
    const auto lit = electest::TopView::ColorAt(kLedX, kLedY, kLedZ);
    int difference = 0;
    for (size_t i = 0; i < 3; ++i)
        difference += std::abs(lit[i] - dark[i]);
    EXPECT_GT(difference, 60) << "dark " << dark[0] << "," << dark[1] << "," << dark[2] << "; lit " << lit[0]
                              << "," << lit[1] << "," << lit[2];
}

} // namespace
