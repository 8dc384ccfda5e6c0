// The pushbutton station drawn in a headless OpenGL context, seen from above: its jacks and buttons
// picked by their names, and the panel's picture with the buttons' names from the first draw.
#include "KxH462.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/graphics/tests/GLTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    testing::AddGlobalTestEnvironment(new PrivateCacheEnvironment("quor-station-draw"));

constexpr double kTop = 51.49;

class KxH462Drawing : public testing::Test {
protected:
    electest::TopView m_view{100.0};
    KxH462 m_station{nullptr, 1};
};

TEST_F(KxH462Drawing, TheJacksAndTheButtonsArePickedByTheirNames) {
    const struct {
        double x, y;
        GLuint name;
    } parts[] = {{-16, -30, 1}, {-16, 10, 2}, {14, -30, 3}, {14, 10, 4}, {-1, 30, 5}, {-1, -10, 6}};
    for (const auto& part : parts)
        EXPECT_EQ(m_view.Pick(m_station, part.x, part.y), Names{part.name}) << part.name;
    EXPECT_EQ(m_view.Pick(m_station, 20.0, 40.0), Names{}) << "the panel is the station itself";
}

// "NO" stands white on the grey panel left of the upper button, "NC" left of the lower; nothing is
// printed right of them.
TEST_F(KxH462Drawing, ThePanelNamesTheButtons) {
    m_view.Render(m_station);
    const auto brightest = [](double from, double y) {
        int found = 0;
        for (double x = from; x <= from + 8.0; x += 0.5)
            found = std::max(found, electest::TopView::ColorAt(x, y, kTop)[2]);
        return found;
    };
    for (double y : {30.0, -10.0}) {
        EXPECT_GE(brightest(-25.0, y), 250) << y;
        EXPECT_LT(brightest(17.0, y), 240) << y;
    }
}

} // namespace
