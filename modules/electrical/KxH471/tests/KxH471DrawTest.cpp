// The time-delay relay/counter drawn in a headless OpenGL context, seen from above: its ten jacks and
// its display picked by their names, and the display's face showing the picture the device renders.
#include "KxDisplay1.h"
#include "KxH471.h"

#include "framework/electrical/tests/ElecTestSupport.h"
#include "framework/parts/KxJackMiniF.h"

#include <gtest/gtest.h>

namespace {

// The top of the display's face.
constexpr double kFaceTop = 107.94;
constexpr GLuint kDisplayName = 11;

using KxH471Drawing = electest::DeviceDrawing<KxH471, 80>;

TEST_F(KxH471Drawing, EachJackAndTheDisplayArePickedByTheirNames) {
    for (int jack = 1; jack <= KxH471::jackCount; ++jack) {
        const KxPoint3D at = m_device.GetJack(jack).GetPosition();
        EXPECT_EQ(m_view.Pick(m_device, at.x, at.y), Names{static_cast<GLuint>(jack)}) << jack;
    }
    EXPECT_EQ(m_view.Pick(m_device, 0.0, 0.0), Names{kDisplayName});
    EXPECT_EQ(m_view.Pick(m_device, 10.0, -15.0), Names{kDisplayName});
    EXPECT_EQ(m_view.Pick(m_device, 0.0, -50.0), Names{}) << "the housing is the device itself";
}

// Across the middle of the face, where the digits stand: powered with "127", the face shows dark
// segments it does not show blank; the frame after a change of the value shows the new picture.
TEST_F(KxH471Drawing, TheFaceShowsTheRenderedPictureEveryFrame) {
    KxDisplay1& display = m_device.GetDisplay();
    const auto darkest = [&] {
        m_view.Render(m_device);
        int dark = 255;
        for (double x = -20.0; x <= 5.0; x += 0.5)
            for (double y = -2.0; y <= 10.0; y += 0.5)
                dark = std::min(dark, electest::TopView::ColorAt(x, y, kFaceTop)[1]);
        return dark;
    };
    const int blank = darkest();
    display.SetValue(127.0);
    display.SetPowered(1);
    const int digits = darkest();
    EXPECT_LT(digits + 40, blank);
    display.SetPowered(0);
    EXPECT_EQ(darkest(), blank);
}

} // namespace
