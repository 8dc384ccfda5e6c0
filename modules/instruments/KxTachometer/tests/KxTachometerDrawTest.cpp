// The tachometer drawn in a headless OpenGL context, seen from above: the display showing its image
// on the readout's top, the image drawn again only for a new value or in the texture pass, and two
// tachometers each showing their own reading.
#include "KxP8101.h"
#include "KxTachometer.h"

#include "framework/electrical/tests/ElecTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The middle of the display's top face, in the tachometer's frame.
constexpr double kDisplayX = 0.0;
constexpr double kDisplayY = -67.5;
constexpr double kDisplayTop = 18.5;
constexpr int kTextureMode = 3;

using KxTachometerDrawing = electest::DeviceDrawing<KxTachometer, 200>;

TEST_F(KxTachometerDrawing, TheDisplayShowsItsPictureOnTheReadoutsTop) {
    m_view.Render(m_device);
    const auto display = electest::TopView::ColorAt(kDisplayX, kDisplayY, kDisplayTop);
    EXPECT_GT(display[1], display[0] + 10) << "the display's green";
    EXPECT_GT(display[1], display[2] + 20);
}

// The same value leaves the image as it is; a new one has it drawn again; the texture pass draws it
// again whatever the value.
TEST_F(KxTachometerDrawing, TheImageIsDrawnAgainForANewValueAndInTheTexturePass) {
    KxP8101& readout = m_device.GetReadout();
    m_view.Render(m_device);
    EXPECT_FALSE(readout.IsDirty());
    const KxP8101::Image zero = readout.GetImage();
    readout.SetValue(0.0);
    EXPECT_FALSE(readout.IsDirty()) << "the same value";

    readout.RenderReading(250.0);
    const KxP8101::Image other = readout.GetImage();
    ASSERT_NE(other, zero);
    m_view.Render(m_device);
    EXPECT_EQ(readout.GetImage(), other) << "not drawn again for the same value";
    m_device.Draw(kTextureMode);
    EXPECT_EQ(readout.GetImage(), zero) << "the texture pass draws the reading again";

    readout.SetValue(-250.0);
    EXPECT_TRUE(readout.IsDirty());
    readout.Draw(0);
    EXPECT_FALSE(readout.IsDirty());
    KxP8101 expected(nullptr, 1);
    expected.RenderReading(-250.0);
    EXPECT_EQ(readout.GetImage(), expected.GetImage());
}

// Two readouts share the glyphs but each keeps its own image.
TEST_F(KxTachometerDrawing, TwoTachometersEachShowTheirOwnReading) {
    KxTachometer second(nullptr, 1);
    m_view.Render(m_device);
    m_view.Render(second);
    m_device.GetReadout().SetValue(1933.0);
    second.GetReadout().SetValue(-12.5);
    m_device.GetReadout().Draw(0);
    second.GetReadout().Draw(0);
    KxP8101 expected(nullptr, 1);
    expected.RenderReading(1933.0);
    EXPECT_EQ(m_device.GetReadout().GetImage(), expected.GetImage());
    expected.RenderReading(-12.5);
    EXPECT_EQ(second.GetReadout().GetImage(), expected.GetImage());
}

} // namespace
