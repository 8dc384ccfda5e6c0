// The load device drawn in a headless OpenGL context with a 3.81-cm cylinder on it: the spring shows
// as the NURBS tube, makes way where the rod pushes the coupling in, and the scale shows its picture.
#include "LoadDeviceTestSupport.h"

#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/graphics/tests/RenderTool.h"
#include "modules/power/cylinder/KxShaft.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace loadtest {
namespace {

constexpr int kSize = 500;

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("load-draw").On(quortest::Platform::None));

class LoadDeviceDrawing : public testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        ASSERT_TRUE(Drop(m_cylinder, m_device));
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        m_device.model->DetachChildren();
        m_cylinder.component.DisconnectAll();
    }

    // The device drawn through the view with the rod at the position.
    void Render(const OrthoView& view, double rod) {
        m_cylinder.model->GetRod().SetValue(kxRodPositionValue, rod);
        m_picture = rendertool::Render(kSize, view, [&] { m_device.component.Draw(0); });
    }

    // The pixels that show the region between two points of the device's frame and pass the test.
    int Count(const KxPoint3D& from, const KxPoint3D& to, const std::function<bool(QRgb)>& test) const {
        const auto [x0, y0] = ProjectToWindow(from);
        const auto [x1, y1] = ProjectToWindow(to);
        int count = 0;
        for (int y = static_cast<int>(std::min(y0, y1)); y <= static_cast<int>(std::max(y0, y1)); ++y)
            for (int x = static_cast<int>(std::min(x0, x1)); x <= static_cast<int>(std::max(x0, x1)); ++x)
                if (x >= 0 && y >= 0 && x < kSize && y < kSize && test(m_picture.pixel(x, kSize - 1 - y)))
                    ++count;
        return count;
    }

    static bool Blue(QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 20; }
    // Ink on the scale: dark and grey, not the blue of the spring.
    static bool Ink(QRgb p) {
        return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90 && qBlue(p) < qRed(p) + 30;
    }
    static bool Light(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }
    static bool Red(QRgb p) { return qRed(p) > 120 && qGreen(p) < 90 && qBlue(p) < 90; }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    InProcess<Device> m_device = MakeDevice();
    InProcess<KxH447> m_cylinder = MakeCylinder();
    QImage m_picture;
};

// From the front: the free spring reaches to the coupling's collar; pushed in by 61.2 mm it has left
// the first half of its length and still stands against the end block.
TEST_F(LoadDeviceDrawing, TheSpringMakesWayForTheRod) {
    const KxPoint3D vacatedLow(-12.0, 0.0, 28.0, 1.0);
    const KxPoint3D vacatedHigh(25.0, 0.0, 72.0, 1.0);
    const KxPoint3D keptLow(75.0, 0.0, 28.0, 1.0);
    const KxPoint3D keptHigh(100.0, 0.0, 72.0, 1.0);
    Render(kFrontView, 0.0);
    EXPECT_GT(Count(vacatedLow, vacatedHigh, Blue), 200) << "the free spring's first coils";
    EXPECT_GT(Count(keptLow, keptHigh, Blue), 200);
    Render(kFrontView, 61.2);
    EXPECT_EQ(Count(vacatedLow, vacatedHigh, Blue), 0) << "the spring is compressed";
    EXPECT_GT(Count(keptLow, keptHigh, Blue), 200) << "against the end block";
    Render(kFrontView, 0.0);
    EXPECT_GT(Count(vacatedLow, vacatedHigh, Blue), 200) << "and free again";
}

// From above the scale beside the spring shows its graduations, ink and paper, and reads upright in
// either unit system: its red unit name stands by the zero at the coupling's end, away from the spring.
// A picture turned half a turn puts the name at the far end.
TEST_F(LoadDeviceDrawing, TheScaleReadsUprightInEitherUnitSystem) {
    // The slab's edge away from the spring, and which way the slab runs from it to the spring.
    static constexpr struct {
        int units;
        double y;
        double towardsSpring;
    } kFaces[] = {{0, -27.0, 1.0}, {1, 33.65, -1.0}};
    for (const auto& face : kFaces) {
        m_device.component.SetUnits(face.units);
        Render(kTopView, 0.0);
        const KxPoint3D low(-20.0, face.y - 8.0, 80.0, 1.0);
        const KxPoint3D high(85.0, face.y + 8.0, 80.0, 1.0);
        EXPECT_GT(Count(low, high, Ink), 80) << "graduations, units " << face.units;
        EXPECT_GT(Count(low, high, Light), 2000) << "paper, units " << face.units;
        // The slab's half away from the spring; the slab hides the coupling's red disc below it.
        const double edge = face.y + face.towardsSpring;
        const double middle = face.y + face.towardsSpring * 13.0;
        EXPECT_GT(Count({-30.0, edge, 80.0, 1.0}, {0.0, middle, 80.0, 1.0}, Red), 10)
            << "the unit's name by the zero, units " << face.units;
        EXPECT_EQ(Count({30.0, edge, 80.0, 1.0}, {97.0, middle, 80.0, 1.0}, Red), 0)
            << "red at the scale's far end: upside down, units " << face.units;
    }
}

} // namespace
} // namespace loadtest
