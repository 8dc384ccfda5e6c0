// The pilot-lamp station drawn in a headless OpenGL context, seen from above: its jacks picked by
// their names, the lamps not picked, and a lit lamp glowing beside a dark one.
#include "KxH474.h"
#include "KxLamp2.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/graphics/tests/GLTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment("quor-lamps-draw"));

// The top of a lens, and the top of its ring beside it.
constexpr double kLensTop = 51.49 + 8.0;
constexpr double kRingTop = 51.49 + 1.5;

class KxH474Drawing : public testing::Test {
protected:
    electest::TopView m_view{100.0};
    KxH474 m_station{nullptr, 1};
};

TEST_F(KxH474Drawing, TheJacksArePickedByTheirNamesTheLampsAreNot) {
    const struct {
        double x, y;
        GLuint name;
    } jacks[] = {{-16, 10, 1}, {14, 10, 2}, {-16, -30, 3}, {14, -30, 4}};
    for (const auto& jack : jacks)
        EXPECT_EQ(m_view.Pick(m_station, jack.x, jack.y), Names{jack.name}) << jack.name;
    EXPECT_EQ(m_view.Pick(m_station, -1.0, 30.0), Names{}) << "a lamp is the station itself";
}

// The upper lamp lit, the lower dark: under the bench's light the lit lens shines yellow where the
// dark one is orange, and its ring turns from the metal's white to the same yellow.
TEST_F(KxH474Drawing, ALitLampGlows) {
    m_station.GetLamp(KxH474::upperLamp).SetState(1);
    m_view.Render(m_station);
    const auto litLens = electest::TopView::ColorAt(-1.0, 30.0, kLensTop);
    const auto darkLens = electest::TopView::ColorAt(-1.0, -10.0, kLensTop);
    EXPECT_GT(litLens[1], darkLens[1] + 40);
    const auto litRing = electest::TopView::ColorAt(3.3, 30.0, kRingTop);
    const auto darkRing = electest::TopView::ColorAt(3.3, -10.0, kRingTop);
    EXPECT_LT(litRing[2], darkRing[2] - 100);
    EXPECT_EQ(litRing, litLens);
}

} // namespace
