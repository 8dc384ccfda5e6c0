// The valve drawn in a headless OpenGL context, seen from above: its jacks and ports picked by their
// numbers, and the label plate showing the model code from the first draw.
#include "KxH429.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxTerminalHydM.h"

namespace {

// The top of the label plate, and where its model code stands in the valve's frame: along y = 2.5
// from x = -36 to 3, clear of it at x = -54.
constexpr double kLabelTop = 141.5;

using Drawing = electest::DeviceDrawing<KxH429, 130>;

TEST_F(Drawing, EachJackAndPortIsPickedByItsNumber) {
    for (int terminal = 1; terminal <= 8; ++terminal) {
        const KxPoint3D at = m_device.GetTerminal(terminal - 1)->GetPosition();
        EXPECT_EQ(m_view.Pick(m_device, at.x, at.y), Names{static_cast<GLuint>(terminal)}) << terminal;
    }
    EXPECT_EQ(m_view.Pick(m_device, 0.0, 0.0), Names{}) << "the label is the valve itself";
}

TEST_F(Drawing, TheLabelShowsTheModelCodeFromTheFirstDraw) {
    m_view.Render(m_device);
    int brightest = 0;
    for (double x = -36.0; x <= 3.0; x += 0.5)
        brightest = std::max(brightest, electest::TopView::ColorAt(x, 2.5, kLabelTop)[1]);
    const int plate = electest::TopView::ColorAt(-54.0, 2.5, kLabelTop)[1];
    EXPECT_GT(brightest, plate + 60);
}

} // namespace
