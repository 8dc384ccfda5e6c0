// The relay drawn in a headless OpenGL context, seen from above: its eleven jacks picked by their
// names, and the cover's picture naming them from the first draw.
#include "KxH468.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/parts/KxJackMiniF.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment("quor-relay-draw"));

constexpr double kTop = 85.49;

class KxH468Drawing : public testing::Test {
protected:
    electest::TopView m_view{80.0};
    KxH468 m_relay{nullptr, 1};
};

TEST_F(KxH468Drawing, EachJackIsPickedByItsName) {
    for (int jack = 1; jack <= KxH468::jackCount; ++jack) {
        const KxPoint3D at = m_relay.GetJack(jack).GetPosition();
        EXPECT_EQ(m_view.Pick(m_relay, at.x, at.y), Names{static_cast<GLuint>(jack)}) << jack;
    }
    EXPECT_EQ(m_view.Pick(m_relay, 0.0, -45.0), Names{}) << "the cover is the relay itself";
}

// "RELAY" stands white in the middle of the grey cover.
TEST_F(KxH468Drawing, TheCoverShowsItsPictureFromTheFirstDraw) {
    m_view.Render(m_relay);
    int brightest = 0;
    for (double x = -10.0; x <= 10.0; x += 0.5)
        brightest = std::max(brightest, electest::TopView::ColorAt(x, 0.0, kTop)[1]);
    const int cover = electest::TopView::ColorAt(0.0, -8.0, kTop)[1];
    EXPECT_GT(brightest, cover + 60);
}

} // namespace
