// The DC power supply drawn in a headless OpenGL context, seen from above: its jacks and its switch
// picked by their names, the rocker dark red while off and glowing while on, and the panel's
// picture on the housing's top from the first draw.
#include "KxH459.h"
#include "KxSwitch1.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/graphics/tests/GLTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment("quor-supply-draw"));

constexpr double kTop = 92.5;
// The front half of the rocker, which lies flat while the supply is off, and the red "+" under the
// "+" jack.
constexpr double kRockerX = -1.5;
constexpr double kRockerY = 43.0;
constexpr double kPlusLabelX = -20.0;
constexpr double kPlusLabelY = -3.5;

class KxH459Drawing : public testing::Test {
protected:
    electest::TopView m_view{130.0};
    KxH459 m_supply{nullptr, 1};
};

TEST_F(KxH459Drawing, TheJacksAndTheSwitchArePickedByTheirNames) {
    EXPECT_EQ(m_view.Pick(m_supply, -20.0, 12.0), Names{1});
    EXPECT_EQ(m_view.Pick(m_supply, 20.0, 12.0), Names{2});
    EXPECT_EQ(m_view.Pick(m_supply, kRockerX, kRockerY), Names{3});
    EXPECT_EQ(m_view.Pick(m_supply, 0.0, -50.0), Names{}) << "the housing is the supply itself";
}

TEST_F(KxH459Drawing, TheRockerIsDarkRedWhileOffAndGlowsWhileOn) {
    m_view.Render(m_supply);
    const auto off = electest::TopView::ColorAt(kRockerX, kRockerY, kTop + 8.0);
    EXPECT_GT(off[0], off[1] + 30) << "red";
    m_supply.GetPowerSwitch().SetState(1);
    m_supply.GetPowerSwitch().UpdateAppearance();
    m_supply.SetGraphicModified();
    m_view.Render(m_supply);
    // On, the front half is tipped up.
    const auto on = electest::TopView::ColorAt(kRockerX, kRockerY + 4.0, kTop + 4.0);
    EXPECT_GT(on[0], off[0] + 40) << "glowing";
}

TEST_F(KxH459Drawing, ThePanelsPictureShowsOnTheHousingFromTheFirstDraw) {
    m_view.Render(m_supply);
    const auto label = electest::TopView::ColorAt(kPlusLabelX, kPlusLabelY, kTop);
    const auto panel = electest::TopView::ColorAt(kPlusLabelX - 8.0, kPlusLabelY, kTop);
    EXPECT_GT(label[0], panel[0] + 60) << "the red \"+\" under its jack";
}

} // namespace
