// The pilot-lamp station drawn in a headless OpenGL context, seen from above: its jacks picked by
// their names, the lamps not picked, and a lit lamp glowing beside a dark one.
#include "KxH474.h"
#include "KxLamp2.h"

#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The top of a lens, and the top of its ring beside it.
constexpr double kLensTop = 51.49 + 8.0;
constexpr double kRingTop = 51.49 + 1.5;

using KxH474Drawing = electest::DeviceDrawing<KxH474, 100>;

TEST_F(KxH474Drawing, TheJacksArePickedByTheirNamesTheLampsAreNot) {
    const struct {
        double x, y;
        GLuint name;
    } jacks[] = {{-16, 10, 1}, {14, 10, 2}, {-16, -30, 3}, {14, -30, 4}};
    for (const auto& jack : jacks)
        EXPECT_EQ(m_view.Pick(m_device, jack.x, jack.y), Names{jack.name}) << jack.name;
    EXPECT_EQ(m_view.Pick(m_device, -1.0, 30.0), Names{}) << "a lamp is the station itself";
}

// The upper lamp lit, the lower dark: under the bench's light the lit lens glows bright yellow where
// the dark one is a dull amber, far darker, and its ring turns from the metal's white to the same
// yellow.
TEST_F(KxH474Drawing, ALitLampGlows) {
    m_device.GetLamp(KxH474::upperLamp).SetState(1);
    m_view.Render(m_device);
    const auto litLens = electest::TopView::ColorAt(-1.0, 30.0, kLensTop);
    const auto darkLens = electest::TopView::ColorAt(-1.0, -10.0, kLensTop);
    EXPECT_GT(litLens[1], darkLens[1] + 40);
    const auto grey = [](const auto& c) { return (c[0] * 11 + c[1] * 16 + c[2] * 5) / 32; };
    EXPECT_GT(grey(litLens), 200) << "lit";
    EXPECT_GT(grey(litLens), grey(darkLens) + 120) << "lit " << grey(litLens) << ", dark " << grey(darkLens);
    const auto litRing = electest::TopView::ColorAt(3.3, 30.0, kRingTop);
    const auto darkRing = electest::TopView::ColorAt(3.3, -10.0, kRingTop);
    EXPECT_LT(litRing[2], darkRing[2] - 100);
    EXPECT_EQ(litRing, litLens);
}

} // namespace
