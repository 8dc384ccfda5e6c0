// The pressure gauge drawn in a headless OpenGL context: its ports picked by name, its dial picture,
// and the needle seen through the meter view at the angle of the pressure.
#include "GaugeScene.h"
#include "GaugeTestSupport.h"

#include "framework/graphics/tests/GLTestSupport.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gaugetest {
namespace {

constexpr int kSize = 500;
// The document index the view pushes before it draws a top-level component.
constexpr GLuint kDocumentIndex = 4;
constexpr double kPi = 3.141592653589793;
// The face's centre in the gauge's frame: the dial's place plus the housing's depth.
constexpr double kFaceX = -3.0;
constexpr double kFaceY = 52.5;
constexpr double kFaceZ = 12.75 + 35.0;

using Names = std::vector<GLuint>;

testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("gauge").On(quortest::Platform::None));

class GaugeDrawing : public testing::Test {
protected:
    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // The name stack of the nearest hit at a point of the bench, as the view picks.
    Names Pick(double x, double y, int mode) {
        return PickNearest(
            KxPoint3D(x, y, 0.0, 1.0), kDocumentIndex,
            [](const double* pick) { SetOrthoCamera(kBenchView, kSize, kSize, pick); },
            [&] { m_gauge.component.Draw(mode); });
    }

    // The gauge through its meter view, the needle at the reading.
    void RenderMeterView(double reading) {
        m_gauge.model->GetDial().SetValue(reading);
        SetCloseUpCamera(*m_gauge.model, kxMeterViewKind, kMeterLens, kSize, kSize);
        SetRoomLight(kLight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_gauge.component.Draw(0);
        glFinish();
    }

    // The darkest brightness within a pixel of where a point of the face shows, r units from its
    // centre at the needle's angle for the value.
    static int DarkestOnFace(double value, double r) {
        const double a = (30.0 + 0.3 * value) * kPi / 180.0;
        const auto [x, y] =
            ProjectToWindow(KxPoint3D(kFaceX - r * std::sin(a), kFaceY - r * std::cos(a), kFaceZ, 1.0));
        int darkest = 3 * 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                std::array<GLubyte, 4> p{};
                glReadPixels(static_cast<GLint>(x) + dx, static_cast<GLint>(y) + dy, 1, 1, GL_RGBA,
                             GL_UNSIGNED_BYTE, p.data());
                darkest = std::min(darkest, p[0] + p[1] + p[2]);
            }
        return darkest;
    }

    std::unique_ptr<pf::HeadlessGL> m_gl;
    Gauge m_gauge;
};

// From above, each port answers its own name in every picking pass; the block and the dial answer
// the gauge itself.
TEST_F(GaugeDrawing, EachPortIsPickedByItsName) {
    for (int mode : {1, 2, 3}) {
        for (int port = 1; port <= 3; ++port) {
            const KxPoint3D at = m_gauge.model->GetPort(port - 1).GetPosition();
            EXPECT_EQ(Pick(at.x, at.y, mode), (Names{kDocumentIndex, static_cast<GLuint>(port)}))
                << "port " << port << " mode " << mode;
        }
        EXPECT_EQ(Pick(60.0, -45.0, mode), Names{kDocumentIndex}) << "the block, mode " << mode;
        EXPECT_EQ(Pick(kFaceX, kFaceY + 30.0, mode), Names{kDocumentIndex}) << "the dial, mode " << mode;
    }
}

// The needle, 7 units out from the face's centre, is dark wherever the reading puts it, and gone
// from there at another reading.
TEST_F(GaugeDrawing, TheMeterViewShowsTheNeedleAtTheReadingsAngle) {
    constexpr double kNeedleProbe = 7.0;
    constexpr int kDark = 120;
    const std::pair<double, double> readings[] = {
        {0.0, 1000.0}, {500.0, 0.0}, {1000.0, 500.0}, {250.0, 750.0}};
    for (const auto& [reading, other] : readings) {
        RenderMeterView(reading);
        EXPECT_LT(DarkestOnFace(reading, kNeedleProbe), kDark) << reading;
        RenderMeterView(other);
        EXPECT_GT(DarkestOnFace(reading, kNeedleProbe), 3 * kDark)
            << reading << " with the needle at " << other;
    }
}

// The picture lies on the face from the first draw on, upright: the scale's major ticks at 0, 500
// and 1000 psi lie where the needle points for those readings.
TEST_F(GaugeDrawing, TheDialPictureIsOnTheFaceFromTheFirstDraw) {
    constexpr double kTickRadius = 43.0;
    RenderMeterView(250.0);
    EXPECT_TRUE(m_gauge.model->GetDial().GetDial().IsTextured());
    for (double value : {0.0, 500.0, 1000.0})
        EXPECT_LT(DarkestOnFace(value, kTickRadius), 150) << value;
    EXPECT_GT(DarkestOnFace(450.0, kTickRadius - 5.0), 450) << "white face between the ticks";
}

} // namespace
} // namespace gaugetest
